// Capture spans on the frame grid.
#include "shell/capture_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/show_clock.h"
#include "music/xm_song.h"
#include "shell/frame_grid.h"

namespace {

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

// Computed from the pass number rather than summed step by step, so rounding errors don't build
// up: at 60 fps passes 1, 2 and 3 give 17, 33 and 50.
uint32_t GridMillis(long pass, double fps) { return uint32_t(std::llround(double(pass) * 1000.0 / fps)); }

int64_t SoundFramesBefore(long n, double fps) { return std::llround(double(n) * kMixRate / fps); }

// Nine significant digits are enough to bring any finite float back exactly.
std::string DemoTimeText(float t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", double(t));
  return text;
}

bool PlanCaptureSpan(double fps, double t0, double t1, CaptureSpan* span, std::string* error) {
  // The first two tests are negated so that a NaN bound is refused too.
  if (!(t0 >= 0.0) || !(t1 <= kCaptureEnd) || t0 > kCaptureEnd || t1 < 0.0) {
    *error = "the range " + Number(t0) + " .. " + Number(t1) + " lies outside the show (demo time 0 .. 191)";
    return false;
  }
  if (t0 > t1) {
    *error = "--from " + Number(t0) + " lies after --to " + Number(t1);
    return false;
  }
  // Filled locally, so *span stays untouched when no pass is found.
  CaptureSpan result;
  result.fps = fps;
  result.firstPass = -1;
  FrameGrid grid(fps);
  for (;;) {
    grid.Advance();
    const double t = demoTime;
    // Ending at the first pass beyond t1 relies on demo time not running backwards.
    if (t > t1 || t > kCaptureEnd) break;
    if (t < t0) continue;
    if (result.firstPass < 0) {
      result.firstPass = grid.Pass();
      result.firstTime = demoTime;
      // Multiplies before dividing, in 64 bits: a reading of 17 ms gives 816.
      result.firstSample = int64_t(grid.Millis()) * kMixRate / 1000;
    }
    result.lastPass = grid.Pass();
    result.lastTime = demoTime;
  }
  if (result.firstPass < 0) {
    *error = "no frame of the show has its demo time in " + Number(t0) + " .. " + Number(t1) +
             " (the clock stands at 0 during the start hold, then goes on from 0.32)";
    return false;
  }
  *span = result;
  return true;
}

std::vector<float> GridTimes(long last, double fps) {
  std::vector<float> times;
  FrameGrid grid(fps);
  for (long p = 0; p <= last; ++p) {
    grid.Advance();
    times.push_back(demoTime);
  }
  return times;
}

std::vector<bool> PassesToDraw(const std::vector<long>& shown, double fps) {
  if (shown.empty()) return {};
  // The last entry must be the largest, since it sizes both arrays indexed below.
  const std::vector<float> times = GridTimes(shown.back(), fps);
  std::vector<bool> drawn(times.size(), false);
  for (size_t i = 0; i < shown.size(); ++i) {
    const long p = shown[i];
    drawn[size_t(p)] = true;
    if (i > 0 && shown[i - 1] == p - 1) continue;  // inside a run
    // With 10, 11 and 20 shown and three lead-in frames for 20, this adds 17 to 19; the clamp
    // keeps early runs from reaching below pass 0.
    for (long q = std::max(0L, p - LeadInFrames(times[size_t(p)])); q < p; ++q) drawn[size_t(q)] = true;
  }
  return drawn;
}
