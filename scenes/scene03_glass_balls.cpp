// Scene 3: rolling glass balls.
#include "scenes/scenes.h"

#include "render/state.h"

namespace {

void StepGlassBalls() {}

// TODO: the scene's passes; until then its frames are only the frame reset (black).
void DrawGlassBalls() { ResetFrameState(); }

void ReportGlassBalls(StateReport&) {}

}  // namespace

const Scene kGlassBallsScene = {"glass balls", StepGlassBalls, DrawGlassBalls, ReportGlassBalls};
