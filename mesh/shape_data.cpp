// Packed bytes of the shared small models. Coordinates are written as the
// numbers they stand for; C() turns each into its 8-bit code
// (128 + 10 x value), W() spells a 16-bit count as two bytes.
#include "mesh/shape_data.h"

namespace {

// The cast to int truncates toward zero, so half a step is added away from zero first to round to
// nearest: C(-7.3) is -73.5, cut to -73, giving byte 55. Values must stay within -12.8 to 12.7;
// beyond that the byte wraps without a diagnostic, so 12.8 becomes 0.
constexpr unsigned char C(double value) {
  return static_cast<unsigned char>(128 + static_cast<int>(value * 10.0 + (value < 0 ? -0.5 : 0.5)));
}
// Low byte first, as the packed format requires: W(26) gives 26, 0. It is a macro because one use
// must supply two array elements.
#define W(n) static_cast<unsigned char>((n) & 0xFF), static_cast<unsigned char>((n) >> 8)
#define P(x, y, z) C(x), C(y), C(z)

constexpr unsigned char kFixed8 = 0x40;
// The flag covers the whole model, so every mesh in one array must either carry texture
// coordinates or omit them.
constexpr unsigned char kWithTexCoords = 1, kNoTexCoords = 0;

// Corners are repeated so that faces can differ in texture coordinates, but vertices 0, 1, 6 and 7
// still serve two faces each; changing their coordinates alters both.
const unsigned char kCube[] = {
    kFixed8, W(1), kWithTexCoords,
    W(26), W(12),
    P(-7.3, -7.5, -7.1), P(7.1, -7.5, -7.1), P(-7.3, -7.5, 7.3), P(7.1, -7.5, 7.3),
    P(-7.3, 6.9, -7.1), P(7.1, 6.9, -7.1), P(-7.3, 6.9, 7.3), P(7.1, 6.9, 7.3),
    P(-7.3, -7.5, -7.1), P(7.1, -7.5, -7.1), P(7.1, 6.9, -7.1), P(7.1, 6.9, -7.1),
    P(-7.3, 6.9, -7.1), P(-7.3, -7.5, -7.1), P(7.1, -7.5, 7.3), P(7.1, 6.9, -7.1),
    P(7.1, -7.5, 7.3), P(-7.3, -7.5, 7.3), P(-7.3, 6.9, 7.3), P(-7.3, 6.9, 7.3),
    P(7.1, 6.9, 7.3), P(7.1, -7.5, 7.3), P(-7.3, -7.5, 7.3), P(-7.3, 6.9, -7.1),
    P(-7.3, 6.9, -7.1), P(-7.3, -7.5, 7.3),
    0, 2, 3,  3, 1, 0,  4, 5, 7,  7, 6, 4,  8, 9, 10,  11, 12, 13,
    1, 14, 7,  7, 15, 1,  16, 17, 18,  19, 20, 21,  22, 0, 23,  24, 6, 25,
    255, 0,  0, 0,  255, 255,  0, 255,  0, 0,  255, 0,  0, 255,  255, 255,
    0, 0,  255, 0,  255, 255,  255, 255,  0, 255,  0, 0,  255, 0,  0, 255,
    0, 0,  255, 0,  255, 255,  255, 255,  0, 255,  0, 0,  0, 0,  255, 255,
    255, 255,  0, 0,
};

const unsigned char kQuad[] = {
    kFixed8, W(1), kWithTexCoords,
    W(4), W(2),
    P(-9, 0, -9), P(8.9, 0, -9), P(-9, 0, 8.9), P(8.9, 0, 8.9),
    2, 0, 3,  1, 3, 0,
    0, 0,  255, 0,  0, 255,  255, 255,
};

// Meshes follow one another without offsets, so a wrong count misreads everything after it. Mesh 0
// repeats the edge at z = -4.2 because v restarts there, from 255 on the slope to 0 on the
// ceiling. In meshes 2 and 3, u runs with z: 254 x 9.8 / 14.2 gives the 175.
const unsigned char kRoom[] = {
    kFixed8, W(5), kWithTexCoords,
    // mesh 0: the window picture (9 / 4)
    W(9), W(4),
    P(-6.8, 0, -8.6), P(6.7, 0, -8.6), P(-6.8, 9.1, -4.2), P(6.7, 9.1, -4.2), P(-6.8, 9.1, 5.6),
    P(6.7, 9.1, 5.6), P(-6.8, 9.1, -4.2), P(6.7, 9.1, -4.2), P(6.7, 9.1, -4.2),
    2, 4, 5,  5, 3, 2,  0, 6, 7,  8, 1, 0,
    0, 0,  255, 0,  0, 0,  255, 0,  0, 255,  255, 255,  0, 255,  255, 255,  255, 255,
    // mesh 1: the floor
    W(4), W(2),
    P(-6.8, 0, -8.6), P(6.7, 0, -8.6), P(-6.8, 0, 5.6), P(6.7, 0, 5.6),
    0, 1, 3,  3, 2, 0,
    255, 0,  0, 0,  255, 255,  0, 255,
    // mesh 2
    W(4), W(2),
    P(-6.8, 0, -8.6), P(-6.8, 0, 5.6), P(-6.8, 9.1, -4.2), P(-6.8, 9.1, 5.6),
    1, 3, 2,  2, 0, 1,
    254, 0,  0, 0,  175, 254,  0, 254,
    // mesh 3
    W(4), W(2),
    P(6.7, 0, -8.6), P(6.7, 0, 5.6), P(6.7, 9.1, -4.2), P(6.7, 9.1, 5.6),
    0, 2, 3,  3, 1, 0,
    254, 0,  0, 0,  175, 254,  0, 254,
    // mesh 4
    W(4), W(2),
    P(-6.8, 0, 5.6), P(6.7, 0, 5.6), P(-6.8, 9.1, 5.6), P(6.7, 9.1, 5.6),
    1, 3, 2,  2, 0, 1,
    255, 0,  0, 0,  255, 255,  0, 255,
};

// Vertices 0 and 13 are the cap centres; ring vertices 1 to 6 have their upper partners at index +
// 6, which the side triangles rely on.
const unsigned char kHexPrism[] = {
    kFixed8, W(1), kNoTexCoords,
    W(14), W(24),
    P(-0.1, -8.1, 0), P(9.3, -8.1, 0), P(4.6, -8.1, 8.2), P(-4.9, -8.1, 8.2), P(-9.6, -8.1, -0.1),
    P(-4.9, -8.1, -8.3), P(4.6, -8.1, -8.3), P(9.3, 8.3, 0), P(4.6, 8.3, 8.2), P(-4.9, 8.3, 8.2),
    P(-9.6, 8.3, -0.1), P(-4.9, 8.3, -8.3), P(4.6, 8.3, -8.3), P(-0.1, 8.3, 0),
    0, 2, 1,  0, 3, 2,  0, 4, 3,  0, 5, 4,  0, 6, 5,  0, 1, 6,
    1, 8, 7,  1, 2, 8,  2, 9, 8,  2, 3, 9,  3, 10, 9,  3, 4, 10,
    4, 11, 10,  4, 5, 11,  5, 12, 11,  5, 6, 12,  6, 7, 12,  6, 1, 7,
    13, 7, 8,  13, 8, 9,  13, 9, 10,  13, 10, 11,  13, 11, 12,  13, 12, 7,
};

// The apex, vertex 4, points down to y = -8, and the open side lies at y = 0.
const unsigned char kPyramid[] = {
    kFixed8, W(1), kWithTexCoords,
    W(5), W(4),
    P(-9, 0, -9), P(8.9, 0, -9), P(-9, 0, 8.9), P(8.9, 0, 8.9), P(0, -8, 0),
    4, 1, 3,  0, 1, 4,  3, 2, 4,  4, 2, 0,
    0, 0,  255, 0,  0, 255,  255, 255,  127, 127,
};

#undef P
#undef W

}  // namespace

// sizeof needs the array itself here; a pointer would give the pointer's size. The header's extern
// declarations give these const objects external linkage.
const PackedModelData kCubeModelData = {kCube, sizeof kCube};
const PackedModelData kQuadModelData = {kQuad, sizeof kQuad};
const PackedModelData kRoomModelData = {kRoom, sizeof kRoom};
const PackedModelData kHexPrismModelData = {kHexPrism, sizeof kHexPrism};
const PackedModelData kPyramidModelData = {kPyramid, sizeof kPyramid};
