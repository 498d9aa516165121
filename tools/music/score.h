// The show's soundtrack as a composition: its instruments, patterns and
// their order.
#pragma once

#include "tools/music/song.h"

// The song: 46 orders (restart at 45, which names the empty pattern 24),
// 12 channels, 24 patterns, 16 instruments, speed 6, 117 BPM.
Song ComposeSong();

// Rows before the restart position: 254.2 s at 48 kHz, the show's 191
// timeline units and a little more.
constexpr int kSongRows = 1984;
