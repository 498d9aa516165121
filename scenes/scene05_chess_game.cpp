// Scene 5: the chess game.
#include "scenes/scenes.h"

#include "render/state.h"

namespace {

void StepChessGame() {}

// TODO: the scene's passes; until then its frames are only the frame reset (black).
void DrawChessGame() { ResetFrameState(); }

void ReportChessGame(StateReport&) {}

}  // namespace

const Scene kChessGameScene = {"chess game", StepChessGame, DrawChessGame, ReportChessGame};
