// Scene 8: the car in the studio.
#include "scenes/scenes.h"

#include "render/state.h"

namespace {

void StepCarStudio() {}

// TODO: the scene's passes; until then its frames are only the frame reset (black).
void DrawCarStudio() { ResetFrameState(); }

void ReportCarStudio(StateReport&) {}

}  // namespace

const Scene kCarStudioScene = {"car studio", StepCarStudio, DrawCarStudio, ReportCarStudio};
