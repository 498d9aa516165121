// The show's clock on a fixed frame grid, and the replay of carried state
// along it. Pass k of the grid reads the timer at round(k x 1000 / fps) ms
// after the demo loop started and the music position heard at that moment;
// the clock globals then come from the demo loop's own clock code, start
// hold included. "frame", "state", "bench" and offline capture all walk
// this grid, so a frame they show is the frame the live show draws on it.
#pragma once

#include <cstdint>

// (order << 16) | row of the show's music as the sound output reports it
// `millis` after playback started: the position recorded for the 1024-frame
// block being heard. Found once by playing the module's patterns offline.
uint32_t HeardShowPosition(uint32_t millis);

class FrameGrid {
 public:
  explicit FrameGrid(double fps);
  // The next pass: deltaMillis, frameStep, demoTime and the start-hold
  // globals as the demo loop's pass sets them.
  void Advance();
  long Pass() const { return pass_; }
  uint32_t Millis() const { return millis_; }

 private:
  double fps_;
  long pass_ = -1;
  uint32_t millis_ = 0;
};

// Resets every carried state to its program-start value and runs the state
// step of each grid pass whose demo time lies below t, as the live show
// would on that grid, without drawing. Leaves the clock at exactly t with
// the frame step of the grid pass that reaches t, ready for the frame at t.
// Returns the index of the scene that runs at t (-1: none).
int ReplayShowTo(double t, double fps);

// Some passes read what the frames before left in a render target: scene
// 9's reflected road shows the last frame's shadow, and scene 3's floor the
// last picture, which showed the one before, and so on, fading. From any
// start, frames drawn on the grid agree byte for byte with the live show's
// after one frame; in scene 3 mostly after four, but not always, so eight
// are drawn ahead there (each checked against frames drawn without a break,
// at 2,540 starts all over the show).
int LeadInFrames(double t);

// ReplayShowTo, with the `frames` grid passes just before t drawn as well
// (those in a scene; nothing is read back); by default LeadInFrames (t).
int ReplayShowWithLeadIn(double t, double fps, int frames = -1);

// The demo time of the last grid pass at or before t, 0 < t <= 191.1065
// (t itself when no pass after the start hold comes before it).
double GridTimeAtOrBefore(double t, double fps);
