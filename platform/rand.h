// The C library's rand as the show uses it: one process-wide generator of
// values 0..32767 that the program never seeds, so every run draws the same
// sequence. The order of draws is part of the content (the mesh builders
// draw first, the synthesizer later).
#pragma once

#include <cstdint>

constexpr int kRandMax = 32767;

// A generator of the same kind with its own state, for work that must not
// depend on the order of other draws (parallel rendering, tests).
class RandomStream {
 public:
  explicit RandomStream(uint32_t seed = 1) : state_(seed) {}
  // The C standard's reference generator: next = next * 1103515245 + 12345,
  // value = (next / 65536) mod 32768.
  int Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  uint32_t state_;
};

// The process-wide generator (seed 1).
int Rand();
// Restarts the process-wide generator from its fixed seed, as a new process
// would; for tools that build content twice in one run, and tests.
void ResetRand();
