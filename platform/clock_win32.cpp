// The multimedia timer: milliseconds since Windows started, at 1 ms
// resolution (set on first use and kept), or a replacement source.
#include "platform/clock.h"

#include <windows.h>
#include <mmsystem.h>

namespace {
TimerSource timerSource = nullptr;
void* timerUser = nullptr;
}  // namespace

uint32_t ReadTimer() {
  if (timerSource) return timerSource(timerUser);
  static const bool fine = timeBeginPeriod(1) == TIMERR_NOERROR;
  (void)fine;
  return timeGetTime();
}

void SetTimerSource(TimerSource source, void* user) {
  timerSource = source;
  timerUser = user;
}
