// Turning an XM byte stream into the in-memory song.
#pragma once

#include <string>

#include "music/xm_heap.h"
#include "music/xm_reader.h"
#include "music/xm_song.h"

// Reads the module from an open reader in one forward pass and builds the
// song, every record of it in `heap`. Null on failure, with the reason in
// *error when given. The song starts at order 0, row 0 on its first tick.
XmSong* LoadModule(ModuleReader& reader, SongHeap& heap, std::string* error = nullptr);
