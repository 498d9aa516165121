// Scene 1: floating objects over the tile floor.
#include "scenes/scenes.h"

#include "render/state.h"

// TODO: the scene's drawing; until then its frames are only the frame reset (black).
void RunFloatingObjectsScene() { ResetFrameState(); }
