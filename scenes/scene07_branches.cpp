// Scene 7: growing branches.
#include "scenes/scenes.h"

#include "render/state.h"

namespace {

void StepBranches() {}

// TODO: the scene's passes; until then its frames are only the frame reset (black).
void DrawBranches() { ResetFrameState(); }

void ReportBranches(StateReport&) {}

}  // namespace

const Scene kBranchesScene = {"branches", StepBranches, DrawBranches, ReportBranches};
