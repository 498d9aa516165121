// Handing memory the program has freed back to the system: the C library
// keeps freed blocks for reuse, which a long-running show does not need
// after a phase ends (the loading screen, a scene).
#pragma once

// Returns the allocator's free memory to the system where the C library can
// (glibc's malloc_trim); elsewhere does nothing. Takes a few milliseconds:
// for moments between phases, not every frame.
void ReturnFreedMemory();
