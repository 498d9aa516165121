// Scene 2: the figure on the tile floor.
#include "scenes/scenes.h"

#include "render/state.h"

namespace {

void StepFigure() {}

// TODO: the scene's passes; until then its frames are only the frame reset (black).
void DrawFigure() { ResetFrameState(); }

void ReportFigure(StateReport&) {}

}  // namespace

const Scene kFigureScene = {"figure", StepFigure, DrawFigure, ReportFigure};
