// The processor's screen blur halves against the drawn ones, byte for byte,
// on the software rasteriser the tests run on.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/display_state.h"
#include "render/cpu_blur.h"
#include "render/cpu_blur_gl.h"
#include "render/passes.h"
#include "render/post.h"
#include "tests/test_render_fixtures.h"

namespace {

constexpr int W = renderWidth, H = renderHeight;

class CpuBlurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The processor's blur is used with few rasteriser threads only; the
    // context the tests share is opened with four.
    if (RasteriserThreads() > 4) setenv("LP_NUM_THREADS", "4", 1);
    ASSERT_TRUE(OpenTestGlContext(640, 480));
    ASSERT_TRUE(BuildRenderingOnce());
    ResetFrameState();
  }
  void TearDown() override {
    UseNoProgram();
    UnbindTarget();
    BindTextureUnit(GL_TEXTURE0_ARB, 0);
  }
};

// Noise, single-pixel checks near every border and a hard diagonal edge
// into the scene picture (slot 81); what it then holds.
std::vector<uint8_t> FillScenePicture() {
  std::vector<uint8_t> p(size_t(W) * H * 4);
  uint32_t state = 777u;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int c = 0; c < 4; ++c) {
        state = state * 1103515245u + 12345u;
        const bool border = x < 24 || x >= W - 24 || y < 24 || y >= H - 24;
        uint8_t& q = p[(size_t(y) * W + x) * 4 + c];
        q = border ? uint8_t(((x + y + c) & 1) * 255) : x > y + 300 ? uint8_t(40 * c) : uint8_t(state >> 23);
      }
  BindTextureUnit(GL_TEXTURE0_ARB, kSceneSlot);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return ReadRenderSizePicture(kSceneSlot);
}

// The first pixel whose colour differs, or -1.
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (i % 4 != 3 && a[i] != b[i]) return long(i / 4);
  return -1;
}

TEST_F(CpuBlurTest, BothHalvesMatchTheDrawnOnesAtEveryBlurness) {
  ASSERT_TRUE(CpuBlursAgree()) << "the start-up check turned the processor's blur off";
  std::vector<float> u, v;
  ASSERT_TRUE(ReadBlurCentres(&u, &v));
  const std::vector<uint8_t> source = FillScenePicture();
  std::vector<uint8_t> mine(source.size());
  for (float blurness : {0.0f, 0.05f, 0.1f, 0.4f, 1.1f, 2.9f, 6.0f, 40.0f}) {
    for (bool horizontal : {true, false}) {
      BindTarget(horizontal ? BlurTargetX : BlurTargetY);
      if (horizontal)
        BlurHorizontal(kSceneSlot, blurness);
      else
        BlurVertical(kSceneSlot, blurness);
      UnbindTarget();
      if (horizontal)
        CpuBlurHorizontal(source.data(), mine.data(), W, H, u.data(), blurness);
      else
        CpuBlurVertical(source.data(), mine.data(), W, H, v.data(), blurness);
      const long at = FirstDifference(mine, ReadRenderSizePicture(horizontal ? kBlurXSlot : kBlurYSlot));
      EXPECT_EQ(at, -1) << (horizontal ? "horizontal" : "vertical") << " blurness " << blurness << ": pixel ("
                        << at % W << ", " << at / W << ")";
    }
  }
}

TEST_F(CpuBlurTest, Blur2DLeavesTheDrawnPictureAndState) {
  FillScenePicture();
  // Chained as the scenes chain them: the second blur reads the first's result.
  struct Step {
    int slot;
    float x, y;
  } const steps[] = {{kSceneSlot, 0.4f, 2.3f}, {kBlurYSlot, 0.2f, 0.6f}};
  for (const Step& s : steps) Blur2D(s.slot, s.slot == kSceneSlot, s.x, s.y);
  const std::vector<uint8_t> processor = ReadRenderSizePicture(kBlurYSlot);
  for (const Step& s : steps) {
    BindTarget(BlurTargetX);
    BlurHorizontal(s.slot, s.x);
    BindTarget(BlurTargetY);
    BlurVertical(kBlurXSlot, s.y);
    UnbindTarget();
  }
  const long at = FirstDifference(processor, ReadRenderSizePicture(kBlurYSlot));
  EXPECT_EQ(at, -1) << "pixel (" << at % W << ", " << at / W << ")";

  Blur2D(kSceneSlot, false, 1.0f, 1.0f);
  GLint framebuffer = -1, program = -1, unit = 0, bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(framebuffer, 0);
  EXPECT_EQ(program, 0);
  EXPECT_EQ(unit, GL_TEXTURE0_ARB);
  EXPECT_EQ(bound, kBlurXSlot);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
