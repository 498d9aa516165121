// Synthesizer speed: each built-in patch alone, and the whole set of slots as
// the precalc renders it, on one thread and on several.
#include <benchmark/benchmark.h>

#include <vector>

#include "music/module_build.h"
#include "music/patches.h"
#include "music/synth.h"

namespace {

void BM_RenderPatch(benchmark::State& state) {
  const int slot = static_cast<int>(state.range(0));
  const SynthPatch patch = BuiltInPatch(slot);
  SynthBuffers buffers;
  std::vector<float> output;
  for (auto _ : state) {
    RandomStream noise(static_cast<uint32_t>(slot));
    benchmark::DoNotOptimize(RenderPatch(patch, &output, &noise, nullptr, &buffers));
  }
  state.SetItemsProcessed(state.iterations() * PatchSampleCount(patch));
}
BENCHMARK(BM_RenderPatch)->DenseRange(1, kSampleSlots)->Unit(benchmark::kMillisecond);

// Every slot rendered, converted and delta-coded into one buffer laid out
// block after block; threads 0 means one per core.
void BM_FillAllSlots(benchmark::State& state) {
  std::vector<SampleSlot> slots;
  size_t size = 0;
  for (int slot = 1; slot <= kSampleSlots; ++slot) {
    SampleSlot s;
    s.slot = slot;
    s.patch = BuiltInPatch(slot);
    s.offset = size;
    s.bytes = 2 * static_cast<size_t>(PatchSampleCount(s.patch));
    size += s.bytes;
    slots.push_back(s);
  }
  std::vector<uint8_t> module(size);
  for (auto _ : state) {
    FillSlots(module.data(), slots, static_cast<int>(state.range(0)));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillAllSlots)
    ->ArgName("threads")
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
