// The same show at any frame rate: what a frame reads (its camera, its
// objects and every value carried from earlier frames) replayed on the 30,
// 120 and 144 fps grids agrees with the 60 fps one. A value advanced by a
// fixed amount per frame instead of per frame step would differ by the
// ratio of the rates. No GL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/show_clock.h"
#include "render/camera.h"
#include "scenes/carried_state.h"
#include "scenes/scenes.h"
#include "shell/demo_loop.h"
#include "shell/frame_grid.h"

namespace {

// What the frame at t reads on the grid of the given rate, as "state" prints it.
std::vector<std::string> StateLines(double t, double fps) {
  const int scene = ReplayShowTo(t, fps);
  EXPECT_GE(scene, 0) << t;
  if (scene < 0) return {};
  kSceneWindows[scene].scene->step();
  StateReport report;
  report.Line("eye", {cameraEye.x, cameraEye.y, cameraEye.z});
  report.Line("target", {cameraTarget.x, cameraTarget.y, cameraTarget.z});
  kSceneWindows[scene].scene->report(report);
  ReportCarriedState(report);
  std::vector<std::string> lines;
  std::istringstream text(report.Text());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool IsNumber(const std::string& word, double* value) {
  char* end = nullptr;
  *value = std::strtod(word.c_str(), &end);
  return end != word.c_str() && *end == '\0';
}

// Numbers of a line, text words as NaN.
std::vector<double> Numbers(const std::string& line) {
  std::vector<double> numbers;
  for (const std::string& w : Words(line)) {
    double v = 0.0;
    numbers.push_back(IsNumber(w, &v) ? v : std::nan(""));
  }
  return numbers;
}

// Times inside every scene that carries something, late enough for it to
// have built up and clear of cuts: scene 2's glow band, scene 3's rolling
// (each formation and the stack), scene 5's game (mid-game, the last move,
// the trip home), scene 7's growth, scene 8's scroll and scene 9's drive.
const double kTimes[] = {45.0, 52.4, 58.0, 61.0, 66.0, 73.0, 95.0, 110.5, 110.9, 130.0, 150.0, 170.0};

// A scene's first frame covers time from before the scene began, so what it
// accumulates may run up to one frame ahead. Each value may differ from the
// 60 fps one by a few per cent of itself (what has built up), by half again
// as much as it changes over one 30 fps frame (what follows a clock that
// runs a frame ahead, like the arm's spin), and by a small margin for the
// values the last frame of a ramp leaves behind (the colour split's angle,
// a ball's last axis). A value advanced per frame differs by the ratio of
// the rates.
constexpr double kThirtyFpsFrame = 1000.0 / 30.0 / 1330.0;  // in timeline units
constexpr double kRelative = 0.03, kLeftBehind = 0.05;

TEST(FrameRates, EveryValueAFrameReadsIsTheSameAt30_60_120And144Fps) {
  for (double t : kTimes) {
    const std::vector<std::string> reference = StateLines(t, 60.0);
    const std::vector<std::string> frameBefore = StateLines(t - kThirtyFpsFrame, 60.0);
    ASSERT_FALSE(reference.empty()) << t;
    ASSERT_EQ(frameBefore.size(), reference.size()) << t;
    for (double fps : {30.0, 120.0, 144.0}) {
      const std::vector<std::string> lines = StateLines(t, fps);
      ASSERT_EQ(lines.size(), reference.size()) << "t " << t << " fps " << fps;
      for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> got = Words(lines[i]), want = Words(reference[i]);
        const std::vector<double> before = Numbers(frameBefore[i]);
        ASSERT_EQ(got.size(), want.size()) << "t " << t << " fps " << fps << ": " << lines[i];
        for (size_t k = 0; k < got.size(); ++k) {
          double a = 0.0, b = 0.0;
          if (IsNumber(got[k], &a) && IsNumber(want[k], &b)) {
            const double change = k < before.size() && std::isfinite(before[k]) ? std::fabs(b - before[k]) : 0.0;
            EXPECT_NEAR(a, b, kRelative * std::fabs(b) + 1.5 * change + kLeftBehind)
                << "t " << t << " fps " << fps << ": " << lines[i] << " (60 fps: " << reference[i] << ")";
          } else {
            EXPECT_EQ(got[k], want[k]) << "t " << t << " fps " << fps << ": " << lines[i];
          }
        }
      }
    }
  }
}

}  // namespace
