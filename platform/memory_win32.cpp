// The working set is what Windows calls resident memory.
#include <windows.h>
#include <psapi.h>

#include "platform/memory.h"

void ResidentMemoryMegabytes(double* resident, double* peak) {
  *resident = *peak = 0;
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return;
  *resident = double(counters.WorkingSetSize) / (1024 * 1024);
  *peak = double(counters.PeakWorkingSetSize) / (1024 * 1024);
}
