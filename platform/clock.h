// The millisecond clock the show is timed by. Readings wrap at 2^32 ms;
// callers difference them as unsigned 32-bit values.
#pragma once

#include <cstdint>

uint32_t ReadTimer();

// Replaces the wall clock, for tests and offline capture (a stepping clock).
// Null restores the wall clock.
using TimerSource = uint32_t (*)(void* user);
void SetTimerSource(TimerSource source, void* user);
