// What the machine offers a program that spreads work over processes: the
// cores it may run on and the memory free for it.
#pragma once

// Cores this process may run on (its affinity mask, so a run under
// `taskset` counts only the cores it was given); at least 1.
int UsableCores();

// Physical memory the system could give the program now without swapping,
// in MB (Linux's MemAvailable, Windows' available physical memory); 0 where
// the system does not say.
double AvailableMemoryMegabytes();
