// Scheduling priority of a thread that must never be late (the mixing
// thread): the highest the process may take.
#pragma once

#include <thread>

// Time-critical priority on Windows; real-time FIFO where the process is
// permitted it elsewhere, otherwise the thread stays at normal priority.
void GiveTimeCriticalPriority(std::thread& thread);
