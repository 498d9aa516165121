// The model build on the headless context: every builder together, as
// precalc runs them, and each builder alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "mesh/baked_pictures.h"
#include "mesh/models.h"
#include "mesh/modifiers.h"
#include "mesh/vertex_buffers.h"
#include "platform/message_box.h"
#include "platform/rand.h"
#include "render/gl.h"
#include "render/gl_caps.h"
#include "render/state.h"
#include "shell/display.h"

namespace {

MessageAnswer Silent(const char*, const char*, MessageIcon, MessageButtons) { return MessageAnswer::Ok; }

bool EnsureContext() {
  static const bool ready = [] {
    if (!OpenHeadlessDisplay(512, 512) || CheckGlCapabilities() != 0) {
      std::fprintf(stderr, "bench_mesh: no headless GL context with the required extensions\n");
      return false;
    }
    SetMessageBoxHook(Silent);  // packed blocks not authored yet are reported once per build
    ResetFrameState();
    ReserveBufferNames();
    CreateBuilderTargets();
    return true;
  }();
  return ready;
}

// Each run starts the names again at 1, so the uploads replace the previous
// run's buffer contents instead of piling up new buffers.
void StartRun() {
  nextBufferName = 1;
  ResetRand();
}

void BM_BuildAllModels(benchmark::State& state) {
  if (!EnsureContext()) return state.SkipWithError("no GL context");
  for (auto _ : state) {
    StartRun();
    weldTolerance = kInitialWeldTolerance;
    BuildAllModels();
    glFinish();
  }
  unsigned triangles = 0;
  for (int i = 0; i < kModelCount; ++i)
    for (const Mesh& mesh : kModelTable[i].model->meshes) triangles += mesh.triangleCount;
  state.counters["triangles"] = triangles;
}
BENCHMARK(BM_BuildAllModels)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One builder, entered with the weld tolerance precalc leaves before it.
void BM_Builder(benchmark::State& state, int index) {
  if (!EnsureContext()) return state.SkipWithError("no GL context");
  const double tolerance = index == 0 ? kInitialWeldTolerance : index == 2 ? 0.00001 : 0.0;
  for (auto _ : state) {
    StartRun();
    weldTolerance = tolerance;
    kModelBuilders[index].build();
    glFinish();
  }
}

const bool kRegistered = [] {
  for (int i = 0; i < kModelBuilderCount; ++i)
    benchmark::RegisterBenchmark((std::string("BM_Builder/") + kModelBuilders[i].name).c_str(), BM_Builder, i)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
