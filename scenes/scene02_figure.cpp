// Scene 2: the figure on the tile floor.
#include "scenes/scenes.h"

#include "render/state.h"

// TODO: the scene's drawing; until then its frames are only the frame reset (black).
void RunFigureScene() { ResetFrameState(); }
