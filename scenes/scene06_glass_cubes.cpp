// Scene 6: chess pieces in glass cubes.
#include "scenes/scenes.h"

#include "render/state.h"

namespace {

void StepGlassCubes() {}

// TODO: the scene's passes; until then its frames are only the frame reset (black).
void DrawGlassCubes() { ResetFrameState(); }

void ReportGlassCubes(StateReport&) {}

}  // namespace

const Scene kGlassCubesScene = {"glass cubes", StepGlassCubes, DrawGlassCubes, ReportGlassCubes};
