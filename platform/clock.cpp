// The system's millisecond clock, or a replacement source.
#include "platform/clock.h"

#include "platform/clock_system.h"

namespace {
TimerSource timerSource = nullptr;
void* timerUser = nullptr;
}  // namespace

uint32_t ReadTimer() { return timerSource ? timerSource(timerUser) : SystemMilliseconds(); }

void SetTimerSource(TimerSource source, void* user) {
  timerSource = source;
  timerUser = user;
}
