// Scene 7, growing branches: what the scene carries between frames and the
// pure parts of its step, for the scene itself and its tests. The timed
// parts read demo time (core/show_clock.h) like the ramps they use.
#pragma once

// --- Beats ---

constexpr int kBeatCount = 12;
constexpr float kBeatLength = 0.7f;  // units: each beat jolts the object for this long
// Demo times of the beats, in the order they are applied.
extern const float kBeatTimes[kBeatCount];

// The object's spin as the latest beat set it (kept between frames).
struct BranchSpin {
  float a = 0.0f;   // degrees per unit added to the x spin rate (70)
  float b = 0.0f;   // ... to the z spin rate (120)
  float c = 0.0f;   // ... to the y spin rate (150)
  float t0 = 0.0f;  // units added to demo time before it multiplies the rates
  float z0 = 0.0f;  // object's depth offset from -12
};

// Applies, in list order, every beat whose window (c, c + 0.7] holds demo
// time: each one sets the spin to beat i's, so a later beat overrides an
// earlier one where windows overlap. Returns the sideways jolt of the last
// one, 0 when no window holds demo time.
double ApplyBeats(BranchSpin* spin);

// --- Growth ---

constexpr int kMaxVisibleSegments = 70;  // every branch record's entry count

struct VisibleSegments {
  int n;     // segments drawn, 0..70
  double f;  // scale of the last one drawn, growing 0..1
};
// Growth after a frame step of `step` (13.3 ms units): 0.02 per step.
float AdvanceGrowth(float growth, float step);
// Six segments per unit of growth; all 70 at full size past that.
VisibleSegments SegmentsOfGrowth(float growth);

// --- Post effects at demo time ---

// The wave distortion's flicker: the thousandths of 3000 t past each
// multiple of 3000, 0..1 during the first third of every unit, else 0.
double WaveFlicker();
// The colour split's strength: falling 1..0 over the scene's first 0.593
// units and again over (129.566, 130.566], 0 elsewhere.
float ColourSplitStrength();
// The split's angle from the one kept so far: 3 x strength inside
// (129.566, 130.566], unchanged outside.
float ChromaticAngelAfter(float kept);

// --- Carried state ---

struct BranchesState {
  float growth = 0.0f;  // 0 at program start, advanced only by this scene
  BranchSpin spin;
};
extern BranchesState branches;
