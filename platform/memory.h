// The process's memory: handing freed memory back to the system after the
// large temporary allocations of precalc (rather than keeping it in the
// allocator's free lists for the rest of the show), and how much is used.
#pragma once

void ReturnFreedMemory();

// Resident and peak resident memory of the process in MB (0 where the
// system does not say). A software renderer's buffers, textures and targets
// live in the process, so with one this is everything the content holds.
void ResidentMemoryMegabytes(double* resident, double* peak);
