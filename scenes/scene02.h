// Scene 2's time logic, for the tests.
#pragma once

// The wave distortion's uniforms: flicker strength, phase, ghost strength.
struct WaveTerms {
  float efkoef, sinkoef, efkoef2;
};

struct FigureFrame {
  bool shadowFromFigure = false;  // figure mode as the previous frame left it
  float fade = 1.0f;              // the cut fades' level
  WaveTerms wave = {0.0f, 0.0f, 0.0f};
};

// The glow-band defaults and the band's shot for time t and frame step;
// sets figure mode and returns the value it had before.
bool StepFigureStage(float t, float frameStep);
// The cut fades' level at demo time.
float CutFadeLevel();
// The wave terms at demo time t (the ramp reads demo time).
WaveTerms ComputeWaveTerms(float t);
