// Running catalogue scripts away from the GL thread. Scripts are
// independent, so several run at once, each on its own TexGenState; the
// results come back in catalogue (upload) order and are byte-identical
// whatever the number of workers.
#pragma once

#include <vector>

#include "texgen/buffers.h"
#include "texgen/catalogue.h"

struct GeneratedTexture {
  int slot;
  const char* name;
  uint32_t size;        // N
  TexGenBuffer pixels;  // N x N x 3, exactly as uploaded
};

// The 2-D textures one finished run of an entry's script makes: buffer 0
// for the entry's slot, then its further uploads in order.
void CollectEntryTextures(const TextureEntry& entry, const TexGenState& state, std::vector<GeneratedTexture>& out);

// Runs the scripts of the given catalogue entries (cube-map entries make
// nothing) on up to `threads` workers, 0 meaning one per core, and returns
// their textures in upload order.
std::vector<GeneratedTexture> GenerateTextures(const std::vector<const TextureEntry*>& entries, int threads = 0);

// Every catalogue entry, or the entries of one stage.
std::vector<const TextureEntry*> CatalogueEntries();
std::vector<const TextureEntry*> CatalogueEntries(TextureStage stage);

// Workers used for `threads` (0: one per core) and `jobs` pieces of work.
int WorkerCount(int threads, int jobs);
