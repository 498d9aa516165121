// The precalc sequence.
#include "shell/precalc.h"

#include "platform/display.h"
#include "render/state.h"

// TODO: render targets, textures, programs, models and the module behind the
// loading screen, with its progress points and outro. For now only the
// first step: the frame reset and a black frame.
void RunPrecalc() {
  ResetFrameState();
  SwapWindowBuffers();
}
