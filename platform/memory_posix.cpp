// Resident memory from /proc.
#include <cstdio>

#include "platform/memory.h"

// Scans the process's status text for two fields given in kB and converts them to MB; a field not
// found leaves its output at 0.
void ResidentMemoryMegabytes(double* resident, double* peak) {
  *resident = *peak = 0;
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    double kb = 0;
    if (std::sscanf(line, "VmRSS: %lf", &kb) == 1) *resident = kb / 1024;
    if (std::sscanf(line, "VmHWM: %lf", &kb) == 1) *peak = kb / 1024;
  }
  std::fclose(status);
}
