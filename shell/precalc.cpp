// The precalc sequence: targets, textures, programs, batches, models and
// the music, with the loading screen's progress points in between.
#include "shell/precalc.h"

#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "music/module_build.h"
#include "platform/display.h"
#include "platform/memory.h"
#include "render/gl.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "render/texture_names.h"
#include "scenes/toolkit.h"
#include "shell/display.h"
#include "shell/loading_object.h"
#include "shell/loading_screen.h"
#include "texgen/upload.h"

#include <iterator>
#include <vector>

namespace {

void BlackFrame() {
  ResetFrameState();
  SwapWindowBuffers();
}

void CreateNames() {
  CreateNameScratch();
  ReserveBufferNames();
}

void LoadingTargets() {
  CreateLoadingTargets();
  BindTarget(SnapshotTarget);  // the first cross-fade starts from black
  ClearColour(0.0f);
  UnbindTarget(SnapshotTarget);
}

void LoadingTextures() { BuildTextureStage(TextureStage::Loading, CreateCubeMap); }
void SceneTextures() { BuildTextureStage(TextureStage::Scene, CreateCubeMap); }
void LetteringTextures() { BuildTextureStage(TextureStage::Lettering, CreateCubeMap); }

void LoadingPrograms() {
  BuildLoadingPrograms();
  glFlush();
}

//   name                   step                     progress point after it
const PrecalcStep kContentSteps[] = {
    {"black frame",          BlackFrame,              0},
    {"names",                CreateNames,             0},
    {"loading targets",      LoadingTargets,          0},
    {"loading textures",     LoadingTextures,         0},
    {"loading programs",     LoadingPrograms,         0},
    {"loader",               BuildLoadingObjectStep,  0},
    {"loader bake",          BakeLoadingObjectStep,   1},
    {"small targets",        CreateSmallTargets,      0},
    {"scene textures",       SceneTextures,           5},
    {"lettering textures",   LetteringTextures,       10},
    {"scene targets",        CreateSceneTargets,      15},
    {"scene programs",       BuildScenePrograms,      20},
    {"quad batches",         CreateSceneBatches,      0},
    // ... then the scene-model builders with their own progress points ...
};
// The scenes draw every model from its buffers, so once all are built the
// copies in memory of meshes drawn from uploaded positions and indices go
// (the scene data the builders made for the scenes is not in the meshes).
// The model commands build without this step and keep them.
void ReleaseUploadedArrays() {
  for (int i = 0; i < kModelCount; ++i)
    for (Mesh& mesh : kModelTable[i].model->meshes)
      if (mesh.positionBuffer && mesh.indexBuffer) ReleaseMeshArrays(mesh);
  ReturnFreedMemory();
}
const PrecalcStep kReleaseStep = {"release arrays", ReleaseUploadedArrays, 0};

// The synthesizer threads' buffers go back to the system rather than
// staying in the allocator's free lists for the rest of the show.
void ModuleStep() {
  BuildModule();
  ReturnFreedMemory();
}
const PrecalcStep kModuleStep = {"module", ModuleStep, 0};  // the bar stays at 100

// After the outro in the live show (after the other steps elsewhere).
const PrecalcStep kStructureTargetsStep = {"structure targets", CreateStructureTargets, 0};

std::vector<PrecalcStep> MakeSteps() {
  std::vector<PrecalcStep> steps(std::begin(kContentSteps), std::end(kContentSteps));
  // The loading object was built before the first progress point.
  for (int i = 0; i < kModelBuilderCount; ++i)
    if (kModelBuilders[i].build != BuildLoaderModel)
      steps.push_back({kModelBuilders[i].name, kModelBuilders[i].build, kModelBuilders[i].progress});
  steps.push_back(kReleaseStep);
  steps.push_back(kModuleStep);
  return steps;
}

const std::vector<PrecalcStep>& Steps() {
  static const std::vector<PrecalcStep> steps = MakeSteps();
  return steps;
}

}  // namespace

const PrecalcStep* PrecalcSteps(int* count) {
  *count = static_cast<int>(Steps().size());
  return Steps().data();
}

bool RunPrecalc() {
  if (!RunPrecalcSteps(Steps().data(), static_cast<int>(Steps().size()))) return false;
  kStructureTargetsStep.run();
  return true;
}

// A step is never cut short: a quit asked for during one takes effect
// when it has ended.
bool RunPrecalcSteps(const PrecalcStep* steps, int count) {
  for (int i = 0; i < count; ++i) {
    if (PollQuitRequest()) return false;
    steps[i].run();
    if (steps[i].progress > 0 && !ShowLoadingProgress(steps[i].progress)) return false;
  }
  if (PollQuitRequest() || !PlayLoadingOutro()) return false;
  ReleaseLoadingObject();  // nothing draws it after the outro
  return true;
}

void BuildAllContent(void (*stepDone)(const PrecalcStep& step, void* user), void* user) {
  for (const PrecalcStep& step : Steps()) {
    step.run();
    if (stepDone) stepDone(step, user);
  }
  kStructureTargetsStep.run();
  if (stepDone) stepDone(kStructureTargetsStep, user);
}

void BuildSceneContent() {
  for (const PrecalcStep& step : Steps())
    if (step.run != BuildLoadingObjectStep && step.run != BakeLoadingObjectStep && step.run != ModuleStep) step.run();
  kStructureTargetsStep.run();
}
