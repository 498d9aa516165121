// The small packed models the builders share, given as coordinates rather
// than generated: the cube, the quad, the room, the hexagonal prism and the
// pyramid (8-bit fixed point, 0.1 units per step).
#pragma once

#include "mesh/packed_models.h"

extern const PackedModelData kCubeModelData;       // 26 / 12, box (-7.3, -7.5, -7.1)..(7.1, 6.9, 7.3), corners per face
extern const PackedModelData kQuadModelData;       // 4 / 2, square in the y = 0 plane
extern const PackedModelData kRoomModelData;       // 5 meshes: window picture, floor, three walls
extern const PackedModelData kHexPrismModelData;   // 14 / 24, closed hexagonal prism
extern const PackedModelData kPyramidModelData;    // 5 / 4, open four-sided pyramid
