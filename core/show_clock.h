// The show's clock, owned by the demo loop and read by the scenes, the
// camera paths and the loading screen, and the flag that ends the show.
#pragma once

#include <cstdint>

extern float demoTime;       // timeline position in units of 1330 ms
extern float frameStep;      // last frame's length in units of 13.3 ms
extern uint32_t deltaMillis;  // last frame's length in milliseconds
extern uint32_t lastTick;     // timer reading at the last frame
extern uint32_t clockBase;    // timer reading demo time counts from
extern float clockOffset;     // 0 at the start, 0.32 once the music was seen at its start
extern bool stopRequested;    // ends the loop (quit, timeline over, link or audio failure)

constexpr float kFrameStepPerMilli = 0.075187966f;   // 1 / 13.3
constexpr float kDemoTimePerMilli = 0.00075187965f;  // 1 / 1330
constexpr float kStartOffset = 0.32f;
constexpr float kTimelineEnd = 191.0f;

// lo < demo time <= hi (false when either comparison involves a NaN).
bool InTimeWindow(float lo, float hi);

