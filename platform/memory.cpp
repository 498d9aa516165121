// Freed memory back to the system.
#include "platform/memory.h"

#include <cstdlib>  // any C library header says which library it is (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void LimitAllocatorArenas() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
