// The model and builder tables.
#include "mesh/models.h"

#include <cstring>

// Two constant tables tie names to the global models and to the functions that build them.
// FindNamedModel searches the first and returns a pointer into it, while BuildAllModels runs the
// second from top to bottom. The rows hold addresses, not copies, so an entry found before the
// builders run shows their results afterwards.
const NamedModel kModelTable[] = {
    {"LoaderBlobModel", &LoaderBlobModel},
    {"RaceCarModel", &RaceCarModel},
    {"RimModel", &RimModel},
    {"CarPartsModel", &CarPartsModel},
    {"RaceTrackModel", &RaceTrackModel},
    {"FigureModel", &FigureModel},
    {"FloorTileModel", &FloorTileModel},
    {"FloorSlabModel", &FloorSlabModel},
    {"CornerCubesModel", &CornerCubesModel},
    {"FacetCubeModel", &FacetCubeModel},
    {"BallShellModel", &BallShellModel},
    {"BallCoreModel", &BallCoreModel},
    {"ShadowDiscModel", &ShadowDiscModel},
    {"BubbleModel", &BubbleModel},
    {"GroundTrackModel", &GroundTrackModel},
    {"PostModel", &PostModel},
    {"HexRingModel", &HexRingModel},
    {"JackModel", &JackModel},
    {"GroundQuadModel", &GroundQuadModel},
    {"ChessPieceModel", &ChessPieceModel},
    {"RookTopModel", &RookTopModel},
    {"QueenCrownModel", &QueenCrownModel},
    {"KingCrossModel", &KingCrossModel},
    {"KnightHeadModel", &KnightHeadModel},
    {"TableTopModel", &TableTopModel},
    {"ArmRailModel", &ArmRailModel},
    {"ClawModel", &ClawModel},
    {"RoomModel", &RoomModel},
    {"CubeShellModel", &CubeShellModel},
    {"HexCellModel", &HexCellModel},
    {"PyramidModel", &PyramidModel},
    {"TurnedQuadModel", &TurnedQuadModel},
    {"SmallQuadModel", &SmallQuadModel},
};
// The header declares the array without a size, so its length has to be taken here, where the rows
// are visible.
const int kModelCount = int(sizeof kModelTable / sizeof kModelTable[0]);

// The match is exact and case-sensitive, and name must not be null because strcmp reads it.
const NamedModel* FindNamedModel(const char* name) {
  for (const NamedModel& entry : kModelTable)
    if (std::strcmp(entry.name, name) == 0) return &entry;
  return nullptr;
}

// Row order matters: the loader and stage builders weld through WeldAt, which leaves weldTolerance
// at 0 as the structures builder expects.
const ModelBuilder kModelBuilders[] = {
    // name         builder                 progress point after it (0: none)
    {"loader",      BuildLoaderModel,       0},
    {"car",         BuildCarModels,         40},
    {"stage",       BuildStageModels,       50},
    {"glass",       BuildGlassModels,       60},
    {"structures",  BuildStructureModels,   70},
    {"chess",       BuildChessModels,       80},
    {"cube shell",  BuildCubeShellModel,    85},
    {"branches",    BuildBranchModels,      90},
    {"quads",       BuildQuadModels,        100},
};
const int kModelBuilderCount = int(sizeof kModelBuilders / sizeof kModelBuilders[0]);

void BuildAllModels() {
  for (const ModelBuilder& builder : kModelBuilders) builder.build();
}
