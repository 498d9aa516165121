// Scene 1: floating objects over the tile floor.
#include "scenes/scenes.h"

#include "render/state.h"

namespace {

void StepFloatingObjects() {}

// TODO: the scene's passes; until then its frames are only the frame reset (black).
void DrawFloatingObjects() { ResetFrameState(); }

void ReportFloatingObjects(StateReport&) {}

}  // namespace

const Scene kFloatingObjectsScene = {"floating objects", StepFloatingObjects, DrawFloatingObjects, ReportFloatingObjects};
