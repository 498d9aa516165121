// Quad batches.
#include "mesh/particles.h"

#include "render/gl.h"
#include "render/state.h"

// Batches squares for one draw call: creation lays down indices, colours and texture coordinates
// once, each update refills the eye-space corners, and drawing submits them from client memory.
// Create must run first because update and draw index arrays sized by it. The texture corner order
// here must match the corner order written by the update.
void CreateParticleBatch(ParticleBatch& batch, unsigned count) {
  batch.count = count;
  batch.centres.assign(count, Point3{0.0f, 0.0f, 0.0f});
  batch.eyeCentres.assign(count, Point3{0.0f, 0.0f, 0.0f});
  batch.quadVertices.assign(size_t(count) * 4, Point3{0.0f, 0.0f, 0.0f});
  batch.colours.assign(size_t(count) * 12, 1.0f);
  batch.indices.assign(size_t(count) * 16, 0);
  for (uint32_t i = 0; i < 4 * count; ++i) batch.indices[i] = i;
  static const float kCornerTexCoords[8] = {0, 0, 0, 1, 1, 1, 1, 0};
  batch.texCoords.resize(size_t(count) * 8);
  for (size_t i = 0; i < batch.texCoords.size(); ++i) batch.texCoords[i] = kCornerTexCoords[i % 8];
}

void UpdateParticleBatch(ParticleBatch& batch, float size) {
  CaptureModelview();
  TransformPoints(int(batch.count), batch.centres.data(), batch.eyeCentres.data());
  // Size 0 leaves the corners from the previous update in place, so a later draw still shows
  // those.
  if (size == 0.0f) return;
  const float h = size * 0.5f;
  for (unsigned i = 0; i < batch.count; ++i) {
    const Point3 c = batch.eyeCentres[i];
    Point3* corner = &batch.quadVertices[size_t(i) * 4];
    // Offsetting only eye x and y keeps the square facing the viewer. Size 2 at (5, 1, -10) spans
    // x 4 to 6 and y 0 to 2.
    corner[0] = {c.x - h, c.y - h, c.z};
    corner[1] = {c.x - h, c.y + h, c.z};
    corner[2] = {c.x + h, c.y + h, c.z};
    corner[3] = {c.x + h, c.y - h, c.z};
  }
}

void DrawParticleBatch(const ParticleBatch& batch) {
  PushModelview();
  glLoadIdentity();
  glVertexPointer(3, GL_FLOAT, 0, batch.quadVertices.data());
  glTexCoordPointer(2, GL_FLOAT, 0, batch.texCoords.data());
  glColorPointer(3, GL_FLOAT, 0, batch.colours.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glDrawElements(GL_QUADS, GLsizei(batch.count * 4), GL_UNSIGNED_INT, batch.indices.data());
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  PopModelview();
}
