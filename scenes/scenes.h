// The ten scenes of the timeline, in timeline order. The demo loop calls the
// one whose time window holds demo time, once per frame: first its state
// step, then its drawing.
#pragma once

#include "scenes/carried_state.h"

struct Scene {
  const char* name;
  // Advances what the scene carries between frames to this frame's demo
  // time and frame step: camera moves, growth, rolling, the game. Plain CPU
  // code, no GL; replaying it alone reproduces the live state.
  void (*step)();
  // The frame's passes, reading what the step left. Writes no carried state.
  void (*draw)();
  // The positions this frame draws from ("object i x y z"), after the step;
  // carried values are reported by their owners (carried_state.h).
  void (*report)(StateReport& report);
};

// One frame of a scene: its step, then its drawing.
void RunScene(const Scene& scene);

extern const Scene kFloatingObjectsScene;  // 1: floating objects over the tile floor
extern const Scene kFigureScene;           // 2: the figure on the tile floor
extern const Scene kGlassBallsScene;       // 3: rolling glass balls
extern const Scene kMacroStructuresScene;  // 4: macro structures
extern const Scene kChessGameScene;        // 5: the chess game
extern const Scene kGlassCubesScene;       // 6: chess pieces in glass cubes
extern const Scene kBranchesScene;         // 7: growing branches
extern const Scene kCarStudioScene;        // 8: the car in the studio
extern const Scene kCarTrackScene;         // 9: the car on the track
extern const Scene kEndCreditsScene;       // 10: end credits
