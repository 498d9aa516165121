// Which frames an offline capture writes and which stretch of the
// soundtrack goes with them. Frames are passes of the frame grid (see
// frame_grid.h); the music starts with the demo loop, so the sample heard
// at a pass is its timer reading times 48 frames per millisecond.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CaptureSpan {
  double fps = 60.0;
  long firstPass = 0, lastPass = -1;  // grid passes written, inclusive
  float firstTime = 0, lastTime = 0;  // their demo times
  int64_t firstSample = 0;            // soundtrack frame heard at the first pass

  long Frames() const { return lastPass - firstPass + 1; }
};

// The last demo time a capture may ask for: the show's end. A pass beyond it
// ends the live show and is never presented.
constexpr double kCaptureEnd = 191.0;

// Grid passes whose demo time lies in [t0, t1] (0 <= t0 <= t1 <= 191).
// False with a one-line reason when the range is refused or holds no pass
// (demo time jumps from 0 to just above 0.32 when the start hold ends).
bool PlanCaptureSpan(double fps, double t0, double t1, CaptureSpan* span, std::string* error);

// The grid passes that draw so that each of `shown` (ascending, 0 ..) is
// the frame the show draws there: those passes and the lead-in frames
// (frame_grid.h) ahead of each run of consecutive ones; index by pass, up
// to shown.back(). Walks the grid once to learn the passes' demo times
// (the clock globals move).
std::vector<bool> PassesToDraw(const std::vector<long>& shown, double fps);

// The demo time of every grid pass 0 .. last (the clock globals move).
std::vector<float> GridTimes(long last, double fps);

// Timer reading of grid pass k, milliseconds after the demo loop started.
uint32_t GridMillis(long pass, double fps);
// Soundtrack frames (48 kHz) before output frame n of a picture sequence at
// fps: round(n x 48000 / fps). Output frame j is heard over
// [SoundFramesBefore(j), SoundFramesBefore(j + 1)).
int64_t SoundFramesBefore(long n, double fps);

// Demo time written so that it reads back to the same float ("frame T").
std::string DemoTimeText(float t);
