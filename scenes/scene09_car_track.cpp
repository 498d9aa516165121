// Scene 9: the car on the track.
#include "scenes/scenes.h"

#include "render/state.h"

namespace {

void StepCarTrack() {}

// TODO: the scene's passes; until then its frames are only the frame reset (black).
void DrawCarTrack() { ResetFrameState(); }

void ReportCarTrack(StateReport&) {}

}  // namespace

const Scene kCarTrackScene = {"car track", StepCarTrack, DrawCarTrack, ReportCarTrack};
