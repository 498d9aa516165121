// The model build on the headless context: every builder together, as
// precalc runs them, and each builder alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "mesh/baked_pictures.h"
#include "mesh/models.h"
#include "mesh/modifiers.h"
#include "mesh/normals.h"
#include "mesh/primitives.h"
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

// The loading-screen object's last steps at its size: 7168 triangles with
// vertex normals, tessellated 28-fold (5.6 million triangles), without and
// with the upload. The input is a lathed sphere of that triangle count.
Model BlobSizedSphere() {
  float profile[57 * 2];
  for (int i = 0; i < 57; ++i) {
    const double a = M_PI * (i + 0.5) / 57.0;
    profile[2 * i] = float(std::sin(a));
    profile[2 * i + 1] = float(-std::cos(a));
  }
  Model model;
  CreateModel(model, 1);
  Lathe(model, 0, profile, profile, 57, 65, 1.0f);
  VertexNormals(model, AllMeshes);
  return model;
}

void BM_TessellateLoaderSized(benchmark::State& state) {
  const bool upload = state.range(0) != 0;
  if (upload && !EnsureContext()) return state.SkipWithError("no GL context");
  const Model source = BlobSizedSphere();
  for (auto _ : state) {
    state.PauseTiming();
    Model model = source;
    state.ResumeTiming();
    Tessellate(model, AllMeshes, 28);
    if (upload) {
      nextBufferName = 1;
      UploadModel(model, AllMeshes, kPositions | kNormals | kIndices);
      glFinish();
    }
    benchmark::DoNotOptimize(model.meshes[0].normals.data());
    state.PauseTiming();
    model = Model();  // freeing is not part of the build
    state.ResumeTiming();
  }
  state.counters["triangles"] = double(source.meshes[0].triangleCount) * 784;
}
BENCHMARK(BM_TessellateLoaderSized)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
  for (int i = 0; i < kModelBuilderCount; ++i)
    benchmark::RegisterBenchmark((std::string("BM_Builder/") + kModelBuilders[i].name).c_str(), BM_Builder, i)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
