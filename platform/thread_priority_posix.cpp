/*
 * Moves a running thread to SCHED_FIFO at its top priority; if refused, its scheduling stays
 * unchanged.
 */
#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>

void GiveTimeCriticalPriority(std::thread& thread) {
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_FIFO);
  pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &param);
}
