// Mesh modifiers: placing and sizing, mirrored and rotated copies,
// subdivision and smoothing, welding and unwelding, spheres and the
// PN-triangle tessellation. All work on a model and a mesh index (AllMeshes
// for every mesh) and change positions, indices and texture coordinates only;
// a modifier that changes V or T re-creates the derived arrays, so normals and
// tangents must be computed again after it.
#pragma once

#include "mesh/model.h"

// The closeness limit of Weld and of the normal and tangent operations: two
// values are close when they differ by less than this on every component.
// 0 makes every closeness test false. Builders set it around their welds.
extern double weldTolerance;
constexpr double kInitialWeldTolerance = 0.00001;

void TranslateModel(Model& model, unsigned meshIndex, float dx, float dy, float dz);
void ScaleModel(Model& model, unsigned meshIndex, float sx, float sy, float sz);
inline void ScaleModel(Model& model, unsigned meshIndex, float s) { ScaleModel(model, meshIndex, s, s, s); }
// Positions by Rx(ax) Ry(ay) Rz(az), degrees: about z first, then y, then x.
void RotateModel(Model& model, unsigned meshIndex, float ax, float ay, float az);

// Appends to each selected mesh a copy with coordinate `axis` (0..2) negated
// and its winding reversed, so it faces the same way as the source half.
// Vertices on the mirror plane are duplicated, not shared.
void Mirror(Model& model, unsigned meshIndex, int axis);
// Appends a copy turned about the y axis by the angle (degrees).
void RotateCopy(Model& model, unsigned meshIndex, float angleDegrees);
// RotateCopy by angle, 2 x angle, 4 x angle, ...: 2^count copies in all.
void RadialCopies(Model& model, unsigned meshIndex, float angleDegrees, int count);

// level - 1 passes of midpoint subdivision (each triangle into four). Only
// reversed edges share a midpoint, so neighbours must be wound consistently.
void Subdivide(Model& model, unsigned meshIndex, int level);
// level - 1 passes of averaging each vertex with the corners of its triangles.
void Smooth(Model& model, unsigned meshIndex, int level);

// Merges every vertex into the first earlier kept vertex closer than the weld
// tolerance; the kept vertex keeps its texture coordinate. The derived arrays
// keep their old size.
void Weld(Model& model, unsigned meshIndex);
// Gives every triangle its own three vertices (faceted normals afterwards).
void Unweld(Model& model, unsigned meshIndex);

// Pushes every vertex of one mesh onto the sphere of the radius about the
// origin, with normals pointing towards the centre.
void Spherize(Model& model, unsigned meshIndex, float radius);

// Replaces each triangle by its own flat grid of n^2 triangles whose normals
// follow the PN-triangle quadratic through the corner normals, which must be
// valid. Texture coordinates, tangents and binormals are left undefined.
void Tessellate(Model& model, unsigned meshIndex, int n);
