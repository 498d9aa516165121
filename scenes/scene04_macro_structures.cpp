// Scene 4: macro structures.
#include "scenes/scenes.h"

#include "render/state.h"

namespace {

void StepMacroStructures() {}

// TODO: the scene's passes; until then its frames are only the frame reset (black).
void DrawMacroStructures() { ResetFrameState(); }

void ReportMacroStructures(StateReport&) {}

}  // namespace

const Scene kMacroStructuresScene = {"macro structures", StepMacroStructures, DrawMacroStructures, ReportMacroStructures};
