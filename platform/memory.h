// Handing memory the program has freed back to the system: the C library
// keeps freed blocks for reuse, which a long-running show does not need
// after a phase ends (the loading screen, a scene).
#pragma once

// At the start of main, before any thread: the C library's allocator keeps
// at most two arenas (glibc), rather than one per thread that allocates.
// The software rasteriser's many threads otherwise leave freed blocks
// spread over arenas of their own, some 40 MB more at the show's peak.
void LimitAllocatorArenas();

// Returns the allocator's free memory to the system where the C library can
// (glibc's malloc_trim); elsewhere does nothing. Takes a few milliseconds:
// for moments between phases, not every frame.
void ReturnFreedMemory();

// Resident and peak resident memory of the process in MB (0 where the
// system does not say). A software renderer's buffers, textures and targets
// live in the process, so with one this is everything the content holds.
void ResidentMemoryMegabytes(double* resident, double* peak);
