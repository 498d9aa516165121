// The show's soundtrack as a composition: its patterns, their order and the
// rows where the picture changes scene.
#pragma once

#include <vector>

#include "tools/music/song.h"

// The song: 46 orders (restart at 45, which names the empty pattern 24),
// 12 channels, 24 patterns, 16 instruments, speed 6, 117 BPM.
Song ComposeSong();

// Song rows where a scene begins (the first is row 0), and the total rows
// before the restart position.
extern const std::vector<int> kSceneStartRows;
constexpr int kSongRows = 1984;

// Rows of the cuts inside scenes that the music accents (flashes, fades,
// beats), in song order.
extern const std::vector<int> kAccentRows;
