// The process-wide generator.
#include "platform/rand.h"

namespace {
RandomStream processStream;
}

int Rand() { return processStream.Next(); }
// The default seed is 1, so the next Rand() returns 16838.
void ResetRand() { processStream = RandomStream(); }
