/*
 * Raises a thread's priority through the Win32 handle behind its pthread handle.
 */
#include "platform/thread_priority.h"

#include <pthread.h>
#include <windows.h>

void GiveTimeCriticalPriority(std::thread& thread) {
  SetThreadPriority(pthread_gethandle(thread.native_handle()), THREAD_PRIORITY_TIME_CRITICAL);
}
