// Texture generation speed: the whole catalogue on one worker and on
// several, and the operations that dominate it.
#include <benchmark/benchmark.h>

#include "texgen/generate.h"
#include "texgen/interpreter.h"
#include "texgen/operations.h"

namespace {

void BM_TextureCatalogue(benchmark::State& state) {
  const std::vector<const TextureEntry*> entries = CatalogueEntries();
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(GenerateTextures(entries, threads));
  // The label gives the number of workers that WorkerCount derives from the argument and the
  // number of entries, since the argument alone does not tell it for 0.
  state.SetLabel(std::to_string(WorkerCount(threads, static_cast<int>(entries.size()))) + " workers");
}
// Measured in wall time: CPU time of the calling thread would miss the work done on other threads.
BENCHMARK(BM_TextureCatalogue)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest single script bounds the multi-worker time.
void BM_TextureEntry(benchmark::State& state) {
  const TextureEntry& entry = kTextureCatalogue[state.range(0)];
  TexGenState g;
  for (auto _ : state) RunTextureScript(g, entry.script);
  state.SetLabel(entry.name);
}
// The arguments are indices into kTextureCatalogue, so reordering that table changes which scripts
// are measured.
BENCHMARK(BM_TextureEntry)->Arg(4)->Arg(3)->Arg(31)->Unit(benchmark::kMillisecond);  // Grain, Word, Signature

void BM_Blur(benchmark::State& state) {
  TexGenState g;
  ResetWorkBuffers(g, static_cast<uint32_t>(state.range(0)));
  // The noise is made once, after the buffers have their size and outside the timed loop, so only
  // the blur is measured.
  LatticeNoise(g, 0, 5, 77, 7);
  for (auto _ : state) Blur(g, 0, 5, 5);
  // Items are pixels: a side of 256 counts 65536 for each iteration.
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_Blur)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_FractalNoise(benchmark::State& state) {
  TexGenState g;
  ResetWorkBuffers(g, 256);
  for (auto _ : state) FractalNoise(g, 0, 2, 77, 7);
}
BENCHMARK(BM_FractalNoise)->Unit(benchmark::kMicrosecond);

void BM_Blobs(benchmark::State& state) {
  TexGenState g;
  ResetWorkBuffers(g, 256);
  for (auto _ : state) Blobs(g, 1, 140, 128, 128, 7, 2);
}
BENCHMARK(BM_Blobs)->Unit(benchmark::kMicrosecond);

}  // namespace
