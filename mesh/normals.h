// Normals and tangents: per-face vectors into the scratch arrays, then
// per-vertex sums, normalised. Run after the last modifier that moves
// positions or changes topology, before the upload. A vector of zero length
// (a degenerate triangle's normal, a sum over nothing) stays zero instead of
// becoming non-numbers.
#pragma once

#include "mesh/model.h"

// Unit normal per triangle: (P1 - P0) x (P2 - P0), normalised.
void FaceNormals(Mesh& mesh);
// FaceNormals, then per vertex the normalised sum of the face normals of the
// triangles using that vertex index (once per corner).
void VertexNormals(Model& model, unsigned meshIndex);
// FaceNormals, then per vertex the normalised sum of the distinct face
// normals of every triangle with a corner within the weld tolerance of the
// vertex's position: coincident vertices (seams, mirror planes, closing
// rings) get the same normal, and coplanar triangles count once. With
// tolerance 0 nothing matches and the normals are zero.
void PositionNormals(Model& model, unsigned meshIndex);

// Tangent and binormal per triangle from positions and texture coordinates,
// the tangent flipped where (tangent x binormal) points away from the face
// normal, which must be valid. A face whose texture-coordinate determinant is
// within the weld tolerance gets zero vectors, which add nothing to the
// vertex sums.
void FaceTangents(Mesh& mesh);

enum class TangentMatch {
  ByIndex,    // the triangles that use the vertex
  ByPosition  // the triangles with a corner at exactly the vertex's position
};
enum class TangentOrthogonalise { No, Yes };
// FaceTangents, then per vertex the normalised sums of the matched
// triangles' face tangents and binormals, optionally made perpendicular to
// the vertex normal. Needs the face and vertex normals of VertexNormals or
// PositionNormals.
void VertexTangents(Model& model, unsigned meshIndex, TangentMatch match, TangentOrthogonalise orthogonalise);
