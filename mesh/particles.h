// Quad batches: a list of points drawn as camera-facing textured squares in
// one call from client memory. Scenes write the centres (and optionally the
// corner colours), update the batch under the modelview they want, then draw
// it with their own texture, blending and depth state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/matrix.h"

struct ParticleBatch {
  unsigned count = 0;
  std::vector<Point3> centres;           // count, in the current modelview's input space
  std::vector<Point3> eyeCentres;        // count, the centres after the last update
  std::vector<Point3> quadVertices;      // count x 4 corners, eye space
  std::vector<float> colours;            // count x 4 x RGB, 1 when created
  std::vector<uint32_t> indices;         // count x 16 slots; the first 4 count hold 0 .. 4 count - 1
  std::vector<float> texCoords;          // count x 4 x (u, v): (0,0) (0,1) (1,1) (1,0)
};

// Sizes the arrays for count quads; centres start at the origin.
void CreateParticleBatch(ParticleBatch& batch, unsigned count);
// Captures the modelview and moves every centre into eye space; for a size
// above 0 also rebuilds the squares of that side around them. Size 0 only
// refreshes the eye centres, which is how scenes read a point's eye position.
void UpdateParticleBatch(ParticleBatch& batch, float size);
// Draws every quad with the identity modelview (the corners are already in
// eye space), with no buffer object bound.
void DrawParticleBatch(const ParticleBatch& batch);
