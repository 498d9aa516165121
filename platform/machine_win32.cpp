// Cores from the process affinity mask, memory from the memory status.
#include <windows.h>

#include "platform/machine.h"

// Counts the set bits of the process's affinity mask, each pass clearing the lowest one (binary
// 1011 takes three), and reads free memory from the system's status.
int UsableCores() {
  DWORD_PTR process = 0, system = 0;
  int count = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    for (; process; process &= process - 1) ++count;
  if (count > 0) return count;
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? int(info.dwNumberOfProcessors) : 1;
}

double AvailableMemoryMegabytes() {
  MEMORYSTATUSEX status = {};
  // The call fails unless the size is filled in first.
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return double(status.ullAvailPhys) / (1024 * 1024);
}
