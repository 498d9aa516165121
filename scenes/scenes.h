// The ten scenes of the timeline, in timeline order. The demo loop calls the
// one whose time window holds demo time, once per frame.
#pragma once

void RunFloatingObjectsScene();  // 1: floating objects over the tile floor
void RunFigureScene();           // 2: the figure on the tile floor
void RunGlassBallsScene();       // 3: rolling glass balls
void RunMacroStructuresScene();  // 4: macro structures
void RunChessGameScene();        // 5: the chess game
void RunGlassCubesScene();       // 6: chess pieces in glass cubes
void RunBranchesScene();         // 7: growing branches
void RunCarStudioScene();        // 8: the car in the studio
void RunCarTrackScene();         // 9: the car on the track
void RunEndCreditsScene();       // 10: end credits
