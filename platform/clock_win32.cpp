// The multimedia timer: milliseconds since Windows started, at 1 ms
// resolution (set on first use and kept, as the show wants it throughout).
#include <windows.h>
#include <mmsystem.h>

#include "platform/clock_system.h"

uint32_t SystemMilliseconds() {
  static const bool fine = timeBeginPeriod(1) == TIMERR_NOERROR;
  (void)fine;
  return timeGetTime();
}
