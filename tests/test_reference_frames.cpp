// The show's frames against reference pictures (tests/reference_frames,
// drawn by tools/reference_frames.sh from a chosen build): however passes
// are arranged for speed, every listed frame must stay what it was. Each
// is the last 60 fps grid frame at or before its listed time, drawn right
// after the grid frame before it, as the live show and capture draw it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/display_state.h"
#include "core/show_clock.h"
#include "platform/image_file.h"
#include "render/gl.h"
#include "scenes/scenes.h"
#include "shell/demo_loop.h"
#include "shell/frame_grid.h"
#include "shell/precalc.h"
#include "tests/support/gl_context.h"

namespace {

constexpr double kFps = 60.0;
// Channel values further than one level off: at most 0.5 %; further than
// 24 levels: at most 0.05 %.
constexpr int kNearLevels = 1, kFarLevels = 24;
constexpr double kNearShare = 0.005, kFarShare = 0.0005;

std::string ReferenceFolder() {
  const std::string here = __FILE__;  // .../tests/test_reference_frames.cpp
  return here.substr(0, here.rfind("/tests/")) + "/tests/reference_frames";
}

struct Reference {
  std::string time;  // as written in the list and in the picture's name
  std::string what;
};

std::vector<Reference> ReadReferenceList() {
  std::vector<Reference> list;
  std::ifstream in(ReferenceFolder() + "/times.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Reference r;
    if (!(words >> r.time) || r.time[0] == '#') continue;
    std::getline(words >> std::ws, r.what);
    list.push_back(r);
  }
  return list;
}

// The window's picture, rows top first.
std::vector<uint8_t> WindowPicture() {
  const std::vector<unsigned char> bottomUp = ReadPixelsRgb(0, 0, windowWidth, windowHeight);
  std::vector<uint8_t> picture(bottomUp.size());
  const size_t row = size_t(windowWidth) * 3;
  for (int y = 0; y < windowHeight; ++y)
    std::copy(bottomUp.begin() + y * row, bottomUp.begin() + (y + 1) * row, picture.begin() + (windowHeight - 1 - y) * row);
  return picture;
}

// The show's frame at grid time t, drawn after the frame before it (the
// frames further back change a picture by a level or two at most).
std::vector<uint8_t> DrawFrameAt(double t) {
  const int scene = ReplayShowWithLeadIn(t, kFps, 1);
  if (scene >= 0) RunScene(*kSceneWindows[scene].scene);
  glFinish();
  return WindowPicture();
}

struct Difference {
  double near = 0, far = 0;  // shares of channel values off by more than 1 and by more than 24
  int largest = 0;
};

Difference Compare(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  Difference d;
  long near = 0, far = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    const int off = std::abs(int(got[i]) - int(want[i]));
    near += off > kNearLevels;
    far += off > kFarLevels;
    d.largest = std::max(d.largest, off);
  }
  d.near = double(near) / double(got.size());
  d.far = double(far) / double(got.size());
  return d;
}

// With VELTRANE_TEST_PICTURES set, a failing frame is saved there beside its
// reference, for a look.
void SaveForALook(const std::string& name, const std::vector<uint8_t>& got) {
  const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
  if (!folder) return;
  std::string error;
  WritePng(std::string(folder) + "/reference_" + name + ".png", windowWidth, windowHeight, 3, got.data(), &error);
}

::testing::AssertionResult WithinTolerance(const Difference& d) {
  if (d.near <= kNearShare && d.far <= kFarShare) return ::testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text, "%.3f %% of channel values off by more than %d, %.4f %% by more than %d (largest %d)",
                100 * d.near, kNearLevels, 100 * d.far, kFarLevels, d.largest);
  return ::testing::AssertionFailure() << text;
}

TEST(ReferenceFrames, EveryListedFrameLooksAsItsPicture) {
  ASSERT_TRUE(OpenTestGlContext(renderWidth, renderHeight));
  stopRequested = false;
  BuildAllContent();
  const std::vector<Reference> list = ReadReferenceList();
  ASSERT_GE(list.size(), 20u) << "no reference list in " << ReferenceFolder();

  for (const Reference& r : list) {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> want;
    std::string error;
    ASSERT_TRUE(ReadPng(ReferenceFolder() + "/frame-" + r.time + ".png", &width, &height, &channels, &want, &error))
        << error;
    ASSERT_EQ(width, windowWidth);
    ASSERT_EQ(height, windowHeight);
    ASSERT_EQ(channels, 3);
    const double t = GridTimeAtOrBefore(std::strtod(r.time.c_str(), nullptr), kFps);

    const std::vector<uint8_t> got = DrawFrameAt(t);
    const Difference d = Compare(got, want);
    std::printf("%-8s off by more than %d: %.4f %%, by more than %d: %.4f %%, largest %d\n", r.time.c_str(),
                kNearLevels, 100 * d.near, kFarLevels, 100 * d.far, d.largest);
    const ::testing::AssertionResult near = WithinTolerance(d);
    EXPECT_TRUE(near) << "t = " << r.time << " (" << r.what << ")";
    if (!near) SaveForALook(r.time, got);
  }
}

}  // namespace
