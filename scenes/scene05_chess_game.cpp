// Scene 5: the chess game.
#include "scenes/scenes.h"

#include "render/state.h"

// TODO: the scene's drawing; until then its frames are only the frame reset (black).
void RunChessGameScene() { ResetFrameState(); }
