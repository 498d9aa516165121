// Small GL fixtures shared by the rendering tests: textures of known
// content under fixed slots, pixel read-back, and the catalogue built once.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "render/gl.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "tests/support/gl_context.h"
#include "tests/support/message_log.h"

struct Rgba {
  uint8_t r, g, b, a;
};

// An RGBA8 texture under `slot` filled from fill(x, y), nearest filtering
// and clamp-to-edge, so every texel reads back exactly at its centre.
inline void UploadSlot(int slot, int width, int height, const std::function<Rgba(int x, int y)>& fill) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba c = fill(x, y);
      uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  gl.ActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, slot);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

inline void UploadSolid(int slot, Rgba colour) {
  UploadSlot(slot, 4, 4, [&](int, int) { return colour; });
}

// RGBA of the bound framebuffer's read buffer, rows bottom first.
inline std::vector<uint8_t> ReadPixelsRgba(int x, int y, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

inline Rgba PixelAt(int x, int y) {
  const std::vector<uint8_t> p = ReadPixelsRgba(x, y, 1, 1);
  return {p[0], p[1], p[2], p[3]};
}

// Within `tolerance` on every channel of RGB.
inline ::testing::AssertionResult RgbNear(Rgba got, Rgba want, int tolerance = 1) {
  const int d[3] = {got.r - want.r, got.g - want.g, got.b - want.b};
  for (int v : d)
    if (v > tolerance || v < -tolerance)
      return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                           << "), want (" << int(want.r) << ", " << int(want.g) << ", "
                                           << int(want.b) << ")";
  return ::testing::AssertionSuccess();
}

// With VELTRANE_TEST_PICTURES set to a folder, saves the bound
// framebuffer's picture there as render_<name>.png, for a look.
inline void SavePicture(const std::string& name, int width, int height) {
  const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
  if (!folder) return;
  std::vector<uint8_t> rgb = ReadPixelsRgb(0, 0, width, height);
  std::vector<uint8_t> flipped(rgb.size());
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    std::copy(rgb.begin() + y * row, rgb.begin() + (y + 1) * row, flipped.begin() + (height - 1 - y) * row);
  std::string error;
  EXPECT_TRUE(WritePng(std::string(folder) + "/render_" + name + ".png", width, height, 3, flipped.data(), &error))
      << error;
}

// Every program and every target, once per test process, with the build's
// message boxes recorded instead of shown.
inline bool BuildRenderingOnce(std::vector<std::string>* messages = nullptr) {
  static bool built = false;
  static std::vector<std::string> log;
  if (!built) {
    MessageLog recorder;
    BuildLoadingPrograms();
    BuildScenePrograms();
    CreateLoadingTargets();
    CreateSmallTargets();
    CreateSceneTargets();
    CreateStructureTargets();
    log = recorder.Lines();
    built = true;
  }
  if (messages) *messages = log;
  return built;
}
