// Mesh generators: packed model data, the lathe with its profile operations,
// and the sweep of a cross-section along a spline path.
//
// A profile is an array of 2-D points, two floats (r, y) each: r is the
// distance from the lathe axis, y the height. A v-coordinate array gives one
// float per profile point. Angle tables hold keys of three floats (degrees
// about x, y, z), point tables keys of three floats (x, y, z).
#pragma once

#include <string>
#include <vector>

#include "mesh/model.h"
#include "mesh/packed_models.h"

// Reads packed model data (every mesh) into the model. Packed data is
//   byte   coordinate encoding: 4 floats, 0x41 16-bit fixed, else 8-bit fixed
//   u16    mesh count
//   byte   1 when every mesh carries texture coordinates
// then per mesh: u16 V, u16 T, V x 3 coordinates, T x 3 indices (1 byte each
// when V < 256, else u16), and with the flag V x 2 texture coordinates
// (floats with encoding 4, else bytes / 255). All little-endian.
// Data that ends early or names a vertex past V is refused: the model is left
// empty, false is returned and *error (when given) says what is wrong.
bool LoadModel(Model& model, const PackedModelData& data, std::string* error = nullptr);

// Sets up meshCount empty meshes, to be filled one by one by Lathe or Sweep.
void CreateModel(Model& model, unsigned meshCount);

// Turns a profile of M points into K rings about the y axis; the last ring
// closes the surface at angle 0 with u = uScale.
void Lathe(Model& model, unsigned meshIndex, const float* profile, const float* vCoords, int pointCount,
           int ringCount, float uScale);

// out gets 2 x count - 1 points (or values): the inputs with their midpoints
// between them.
void InsertMidpoints(int count, const float* profileIn, float* profileOut);
void InsertScalarMidpoints(int count, const float* valuesIn, float* valuesOut);
// Three-point smoothing of the interior points in place; the ends stay.
void SmoothProfile(int count, float* profile);
// Midpoints, smoothing, midpoints and two more smoothings: 4 x count - 3
// points, two floats each.
std::vector<float> RefineProfile(int count, const float* profile);

// Turns count directions (an angle table) into a point table: out[0] is the
// origin, out[i] the position after i steps of length stepLength, each along
// the z axis turned by that step's own angles (Rx Ry Rz).
void AnglePath(int count, Point3* out, const float* angleTable, float stepLength);

// Sweeps a cross-section of sectionCount points along the point and angle
// tables: (keySpan - 1) x stepsPerKey + 1 rings, read with the table spline,
// so both tables need keySpan + 3 keys.
void Sweep(Model& model, unsigned meshIndex, const Point3* section, const float* sectionVCoords, int sectionCount,
           const Point3* pointTable, const float* angleTable, int keySpan, int stepsPerKey, float uScale);
