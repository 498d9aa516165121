// Private to platform/: the system's millisecond clock behind ReadTimer
// (clock_posix.cpp, clock_win32.cpp).
#pragma once

#include <cstdint>

uint32_t SystemMilliseconds();
