// Every model the show draws, the builders that make them at precalc (in
// this order, each followed by a progress point of the loading screen), and
// the scene data the builders set up on the way.
#pragma once

#include <array>
#include <vector>

#include "mesh/model.h"

// --- Builders, in precalc order ---
void BuildLoaderModel();      // before the loading bar starts
void BuildLoaderMesh();       // BuildLoaderModel without the upload
void BuildCarModels();        // 40; also paints the car picture into BakeTarget
void BuildStageModels();      // 50; also fills WindowCube
void BuildGlassModels();      // 60
void BuildStructureModels();  // 70
void BuildChessModels();      // 80
void BuildCubeShellModel();   // 85
void BuildBranchModels();     // 90
void BuildQuadModels();       // 100

// The builders as a table, in precalc order, with the progress point that
// follows each.
struct ModelBuilder {
  const char* name;
  void (*build)();
  int progress;
};
extern const ModelBuilder kModelBuilders[];
extern const int kModelBuilderCount;
// Every builder in order, without progress points (tools, tests, benchmarks).
// Needs a current GL context with the capability check done.
void BuildAllModels();

// --- Models ---
extern Model LoaderBlobModel;
extern Model RaceCarModel;
extern Model RimModel;
extern Model CarPartsModel;
extern Model RaceTrackModel;
extern Model FigureModel;
extern Model FloorTileModel;
extern Model FloorSlabModel;
extern Model CornerCubesModel;
extern Model FacetCubeModel;
extern Model BallShellModel;
extern Model BallCoreModel;
extern Model ShadowDiscModel;
extern Model BubbleModel;
extern Model GroundTrackModel;
extern Model PostModel;
extern Model HexRingModel;
extern Model JackModel;
extern Model GroundQuadModel;
extern Model ChessPieceModel;
extern Model RookTopModel;
extern Model QueenCrownModel;
extern Model KingCrossModel;
extern Model KnightHeadModel;
extern Model TableTopModel;
extern Model ArmRailModel;
extern Model ClawModel;
extern Model RoomModel;
extern Model CubeShellModel;
extern Model HexCellModel;
extern Model PyramidModel;
extern Model TurnedQuadModel;
extern Model SmallQuadModel;

// Every model by name, in build order (for the inspection commands).
struct NamedModel {
  const char* name;
  Model* model;
};
extern const NamedModel kModelTable[];
extern const int kModelCount;
const NamedModel* FindNamedModel(const char* name);

// --- Race-track tables (the track is swept along them; the car drives along them) ---
constexpr int kRaceTrackKeys = 14;
extern const float raceTrackAngles[kRaceTrackKeys * 3];  // degrees about x, y, z, one row per key
// The point table the angle table makes (2.5 per key, the first key at the
// origin), three floats per key. Plain CPU maths, made on first use, so
// state steps can read it without precalc or a GL context.
const float* RaceTrackPoints();

// --- Scene data of the tile-floor stage ---
constexpr int kFloatingObjectCount = 30;
// Entry 0 is set to (0, 0.4, 0) by BuildStageModels; the scenes set the rest.
extern Point3 floatingObjectPositions[kFloatingObjectCount];

// --- Scene data of the glass objects ---
constexpr int kGlassObjectCapacity = 12;
struct GlassObject {
  float x, y, z;     // position
  float a, b, c;     // the scene's own three values (a rolling axis, or three angles in degrees)
};
struct DepthOrderEntry {
  float depth;       // eye-space z
  float object;      // object index, stored as a float and truncated when read
};
extern GlassObject glassObjects[kGlassObjectCapacity];
extern Point3 glassEyePositions[kGlassObjectCapacity];  // scratch of the depth sort
extern GlassObject glassPreviousPositions[kGlassObjectCapacity];
extern float glassRollingAngles[kGlassObjectCapacity];
extern DepthOrderEntry glassDrawOrder[kGlassObjectCapacity];

// Bubble offsets inside the glass objects, drawn from Rand() at precalc.
constexpr int kBallBubbleCapacity = 12;
constexpr int kBallBubbleCount = 5;   // components in [-0.3, 0.3]
constexpr int kCubeBubbleCount = 25;  // components in [-0.25, 0.25]
extern Point3 ballBubbleOffsets[kBallBubbleCapacity];
extern Point3 cubeBubbleOffsets[kCubeBubbleCount];

// --- Branch records of the growing-branches scene ---
// One segment: rotation about x, y, z (degrees), translation x, y, z, and the
// two scale values.
using BranchEntry = std::array<float, 8>;
struct BranchRecord {
  float angleX = 0, angleY = 0, angleZ = 0;  // degrees
  unsigned entryCount = 0;                   // 7 x n: seven chains of n entries
  std::vector<BranchEntry> entries;          // chain e holds entries e n .. e n + n - 1
};
constexpr int kBranchRecordCount = 8;
extern BranchRecord branchRecords[kBranchRecordCount];

void MakeBranchRecord(BranchRecord& record, int n, float angleX, float angleY, float angleZ, float c, float d);

// Turns mesh 0 of the model about y by 525 degrees per unit of height and
// bulges it by 0.7 + 0.3 sin(25 h): the ball core's twisted ribbon.
void TwistColumn(Model& model);
