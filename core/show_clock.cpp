// The clock globals.
#include "core/show_clock.h"

// Holds the show's timing state; adjoining windows such as (1, 2] and (2, 3] never overlap.
float demoTime = 0.0f;
float frameStep = 0.0f;
uint32_t deltaMillis = 0;
uint32_t lastTick = 0;
uint32_t clockBase = 0;
float clockOffset = 0.0f;
bool stopRequested = false;

bool InTimeWindow(float lo, float hi) { return lo < demoTime && demoTime <= hi; }
