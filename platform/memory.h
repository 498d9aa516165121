// Handing freed memory back to the system after the large temporary
// allocations of precalc, rather than keeping it in the allocator's free
// lists for the rest of the show.
#pragma once

void ReturnFreedMemory();
