// Cores from the affinity mask, memory from /proc.
#include "platform/machine.h"

#include <sched.h>

#include <cstdio>
#include <thread>

// Takes the core count from the affinity mask, or from the hardware count if that fails, and finds
// free memory by scanning the kernel's text listing.
int UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? int(cores) : 1;
}

double AvailableMemoryMegabytes() {
  std::FILE* info = std::fopen("/proc/meminfo", "r");
  if (!info) return 0;
  // Stays 0 when no line matches, which callers read as unknown.
  double kb = 0;
  char line[256];
  while (std::fgets(line, sizeof line, info))
    if (std::sscanf(line, "MemAvailable: %lf", &kb) == 1) break;
  std::fclose(info);
  return kb / 1024;
}
