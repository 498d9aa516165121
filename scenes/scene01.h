// Scene 1's time logic, for the tests.
#pragma once

// The overlay strengths of one frame: band a, signature b, title c, and
// the fade-in f.
struct OverlayStrengths {
  float band = 0.0f;
  float signature = 0.0f;
  float title = 0.0f;
  float fade = 1.0f;
};
// From demo time, as the frame computes them.
OverlayStrengths ComputeOverlayStrengths();

// Objects 1..29 at time t; object 0 stays at (0, 0.4, 0).
void MoveFloatingObjects(float t);
