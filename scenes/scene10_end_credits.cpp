// Scene 10: end credits.
#include "scenes/scenes.h"

#include "render/state.h"

namespace {

void StepEndCredits() {}

// TODO: the scene's passes; until then its frames are only the frame reset (black).
void DrawEndCredits() { ResetFrameState(); }

void ReportEndCredits(StateReport&) {}

}  // namespace

const Scene kEndCreditsScene = {"end credits", StepEndCredits, DrawEndCredits, ReportEndCredits};
