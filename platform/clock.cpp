// Wall clock from CLOCK_MONOTONIC, or a replacement source.
#include "platform/clock.h"

#include <time.h>

namespace {
TimerSource timerSource = nullptr;
void* timerUser = nullptr;
}  // namespace

uint32_t ReadTimer() {
  if (timerSource) return timerSource(timerUser);
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void SetTimerSource(TimerSource source, void* user) {
  timerSource = source;
  timerUser = user;
}
