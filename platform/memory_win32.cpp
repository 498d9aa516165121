#include "platform/memory.h"

#include <malloc.h>
#include <windows.h>
#include <psapi.h>

void ReturnFreedMemory() { _heapmin(); }

// The working set is what Windows calls resident.
void ResidentMemoryMegabytes(double* resident, double* peak) {
  *resident = *peak = 0;
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return;
  *resident = double(counters.WorkingSetSize) / (1024 * 1024);
  *peak = double(counters.PeakWorkingSetSize) / (1024 * 1024);
}
