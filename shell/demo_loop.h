// The demo loop: the clock in timeline units, the start synchronisation on
// the music, and the scene windows of the timeline.
#pragma once

#include <cstdint>

#include "core/show_clock.h"
#include "scenes/scenes.h"

// One timer reading: deltaMillis, lastTick and frameStep.
void AdvanceFrameClock(uint32_t now);
// demo time from the timer reading, clockBase and clockOffset.
void UpdateDemoTime(uint32_t now);
// Holds the clock at 0 while the music is in order 0, rows 0..2. The order
// comes from the first position reading, the row from the second.
void ApplyStartHold(uint32_t firstPosition, uint32_t secondPosition, uint32_t now);

// One pass's clock as the loop computes it: the timer reading, then the
// two position readings for the start hold (skipped when nothing plays).
void AdvanceDemoClock(uint32_t now, uint32_t firstPosition, uint32_t secondPosition, bool holdForMusic);

//   scene window (lo, hi] of demo time, and the scene drawn in it
struct SceneWindow {
  float lo, hi;
  const Scene* scene;
};
constexpr int kSceneCount = 10;
extern const SceneWindow kSceneWindows[kSceneCount];

// Index of the first scene whose window holds t, or -1.
int SceneIndexAt(float t);

// Replacements for the loop's outside services, for tests and offline
// capture; null members keep the real ones.
struct DemoLoopHooks {
  uint32_t (*playPosition)(void* user) = nullptr;  // instead of GetPlayPosition
  void (*runScene)(int index, void* user) = nullptr;  // instead of the scene itself
  void* user = nullptr;
};

// A start later in the show ("show --from"): the clock goes on from a pass
// of the frame grid, the music from the frame heard at that pass.
struct DemoLoopStart {
  uint32_t elapsedMillis;    // the pass's timer reading, since the loop's start
  uint32_t clockBaseMillis;  // clockBase at that pass (the last held pass)
};

// Runs the show until the timeline is over or the user quits; from its
// start, or from `start` with the carried state already replayed there.
void RunDemoLoop(const DemoLoopHooks* hooks = nullptr, const DemoLoopStart* start = nullptr);
