// Parallel generation of catalogue textures.
#include "texgen/generate.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <system_error>
#include <thread>

#include "texgen/interpreter.h"

// GenerateTextures shares the entries out through one atomic counter, and each worker runs its
// scripts on a TexGenState of its own. After each run CollectEntryTextures appends buffer 0 and
// the further uploads to the result list of that entry. No two workers touch the same list, so no
// lock is needed. Once all threads are joined, the lists are flattened in the order the caller
// gave the entries, whatever order they finished in.
void CollectEntryTextures(const TextureEntry& entry, const TexGenState& state, std::vector<GeneratedTexture>& out) {
  if (entry.cubeMap) return;
  out.push_back({entry.slot, entry.name, state.size, state.buffers[0]});
  for (int i = 0; i < entry.uploadCount; ++i) {
    const TextureUpload& u = entry.uploads[i];
    out.push_back({u.slot, u.name, state.size, state.buffers[u.buffer]});
  }
}

int WorkerCount(int threads, int jobs) {
  // hardware_concurrency may return 0 when the core count is unknown, hence the floor of one.
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, std::min(threads, jobs));
}

std::vector<GeneratedTexture> GenerateTextures(const std::vector<const TextureEntry*>& entries, int threads) {
  const int jobs = static_cast<int>(entries.size());
  std::vector<std::vector<GeneratedTexture>> results(entries.size());

  // Largest textures first, so no big script starts last and runs alone.
  std::vector<int> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  // Only indices are sorted, so results stays in the caller's order: sizes 256, 1024, 512 give
  // order 1, 2, 0.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return entries[a]->size > entries[b]->size; });

  std::atomic<int> next{0};
  auto work = [&]() {
    TexGenState state;
    // fetch_add returns the old value, so each index is claimed exactly once; a worker stops at
    // its first index past the end.
    for (int k; (k = next.fetch_add(1)) < jobs;) {
      const TextureEntry& entry = *entries[order[k]];
      if (entry.cubeMap) continue;
      RunTextureScript(state, entry.script);
      CollectEntryTextures(entry, state, results[order[k]]);
    }
  };
  const int workers = WorkerCount(threads, jobs);
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread is itself a worker.
  for (int i = 1; i < workers; ++i) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the workers already running share the rest
    }
  }
  work();
  // The threads use this function's locals by reference, so they must finish before results is
  // read or the function returns.
  for (std::thread& t : pool) t.join();

  std::vector<GeneratedTexture> textures;
  for (auto& made : results)
    for (GeneratedTexture& t : made) textures.push_back(std::move(t));
  return textures;
}

std::vector<const TextureEntry*> CatalogueEntries() {
  std::vector<const TextureEntry*> entries;
  for (int i = 0; i < kTextureCatalogueSize; ++i) entries.push_back(&kTextureCatalogue[i]);
  return entries;
}

std::vector<const TextureEntry*> CatalogueEntries(TextureStage stage) {
  std::vector<const TextureEntry*> entries;
  for (int i = 0; i < kTextureCatalogueSize; ++i)
    if (kTextureCatalogue[i].stage == stage) entries.push_back(&kTextureCatalogue[i]);
  return entries;
}
