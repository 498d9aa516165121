// Uploading generated textures under their fixed slot names, read back
// from a headless GL context.
#include <gtest/gtest.h>

#include <vector>

#include "render/gl.h"
#include "tests/support/gl_context.h"
#include "texgen/catalogue.h"
#include "texgen/generate.h"
#include "texgen/interpreter.h"
#include "texgen/script_encoding.h"
#include "texgen/upload.h"

namespace {

std::vector<uint8_t> ReadTexture(int slot, int level, int* width) {
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(slot));
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!rgb.empty()) glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  *width = w;
  return rgb;
}

TEST(TexGenUpload, GeneratedTextureReadsBackUnderItsSlot) {
  ASSERT_TRUE(OpenTestGlContext(64, 64));
  using namespace op;
  constexpr auto script = Script(64, LatticeNoise(0, 4, 77, 7), RadialGradient(1, 200, 2), Invert(2));
  RunTextureScript(script);
  const std::vector<uint8_t> buffer0 = texGen.buffers[0], buffer1 = texGen.buffers[1];
  UploadWorkBuffer(16, 0);
  UploadWorkBuffer(21, 1);  // binding a later slot must not disturb the earlier one
  UploadWorkBuffer(11, 3);  // a buffer the script never wrote uploads black
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0) << "the upload unbinds its texture";

  int width = 0;
  EXPECT_EQ(ReadTexture(16, 0, &width), buffer0);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(ReadTexture(21, 0, &width), buffer1);
  EXPECT_EQ(ReadTexture(11, 0, &width), std::vector<uint8_t>(64 * 64 * 3, 0));

  // The whole mipmap chain exists, down to 1 x 1.
  ReadTexture(16, 6, &width);
  EXPECT_EQ(width, 1);

  glBindTexture(GL_TEXTURE_2D, 16);
  GLint minFilter = 0, magFilter = 0, wrapS = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
  EXPECT_EQ(magFilter, GL_LINEAR);
  EXPECT_EQ(wrapS, GL_REPEAT);
}

// The staged build uploads the same pixels as the CPU generation, in
// catalogue order, and leaves the cube-map entries to the callback.
TEST(TexGenUpload, LoadingStageUploadsEveryTextureOfItsEntries) {
  ASSERT_TRUE(OpenTestGlContext(64, 64));
  static std::vector<int> cubeSlots;
  BuildTextureStage(TextureStage::Loading, [](int slot, int) { cubeSlots.push_back(slot); }, 2);
  EXPECT_TRUE(cubeSlots.empty());
  const std::vector<GeneratedTexture> expected = GenerateTextures(CatalogueEntries(TextureStage::Loading), 1);
  ASSERT_EQ(expected.size(), 8u);
  for (const GeneratedTexture& t : expected) {
    int width = 0;
    EXPECT_EQ(ReadTexture(t.slot, 0, &width), t.pixels) << "slot " << t.slot;
    EXPECT_EQ(width, static_cast<int>(t.size)) << "slot " << t.slot;
  }

  BuildTextureStage(TextureStage::Scene, [](int slot, int size) { cubeSlots.push_back(slot * 10000 + size); }, 0);
  EXPECT_EQ(cubeSlots, (std::vector<int>{3 * 10000 + 512, 46 * 10000 + 512})) << "cube maps in their places";
}

}  // namespace
