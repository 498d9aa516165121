// Uploading and drawing meshes, and quad batches, on the headless context.
#include <string>
#include <vector>

#include "mesh/particles.h"
#include "mesh/vertex_buffers.h"
#include "render/gl.h"
#include "render/gl_caps.h"
#include "tests/support/gl_context.h"
#include "tests/test_mesh_fixtures.h"

namespace {

constexpr int kSize = 64;

// A square over part of clip space (z = 0), wound clockwise as the show's
// front faces.
Mesh Square(float x0, float x1) {
  return MakeMesh({{x0, -1, 0}, {x0, 1, 0}, {x1, 1, 0}, {x1, -1, 0}}, {0, 1, 2, 2, 3, 0});
}

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenTestGlContext(kSize, kSize));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
  }
  // Red channel of the pixel at (x, y), bottom row 0.
  static unsigned char Red(int x, int y) { return ReadPixelsRgb(x, y, 1, 1)[0]; }
};

void ExpectCleanState() {
  GLint value = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &value);
  EXPECT_EQ(value, 0) << "array buffer binding";
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &value);
  EXPECT_EQ(value, 0) << "element buffer binding";
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &value);
  EXPECT_EQ(value, GL_TEXTURE0_ARB) << "client-active texture unit";
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
  for (int set = 3; set >= 0; --set) {
    gl.ClientActiveTextureARB(GL_TEXTURE0_ARB + set);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "texture coordinate set " << set;
  }
}

TEST_F(DrawTest, UploadTakesNamesInOrderAndARepeatTakesANewOne) {
  Model model = MakeModel(Square(-1, 1));
  nextBufferName = 1;
  UploadModel(model, AllMeshes, kPositions | kNormals | kTexCoords | kIndices);
  const Mesh& mesh = model.meshes[0];
  // positions, normals, then texture coordinates; indices last
  EXPECT_EQ(mesh.positionBuffer, 1u);
  EXPECT_EQ(mesh.normalBuffer, 2u);
  EXPECT_EQ(mesh.texCoordBuffer, 3u);
  EXPECT_EQ(mesh.indexBuffer, 4u);
  EXPECT_EQ(mesh.tangentBuffer, 0u);
  UploadModel(model, 0, kPositions);
  EXPECT_EQ(mesh.positionBuffer, 5u);
  EXPECT_EQ(nextBufferName, 6u);
  EXPECT_TRUE(gl.IsBufferARB(5));
  ExpectCleanState();
}

TEST_F(DrawTest, DrawModelDrawsTheSelectedMeshes) {
  Model model;
  model.meshes.push_back(Square(-1, 0));  // left half
  model.meshes.push_back(Square(0, 1));   // right half
  UploadModel(model, AllMeshes, kPositions | kIndices);

  DrawModel(model, 1, 0, kPositions);
  EXPECT_EQ(Red(8, 32), 0);
  EXPECT_EQ(Red(56, 32), 255);
  ExpectCleanState();

  glClear(GL_COLOR_BUFFER_BIT);
  DrawModel(model, AllMeshes, 0, kPositions);
  EXPECT_EQ(Red(8, 32), 255);
  EXPECT_EQ(Red(56, 32), 255);
  ExpectCleanState();
}

TEST_F(DrawTest, ClientArraysBesideBufferArraysAreReadFromMemory) {
  // Positions from a buffer, colours from the mesh's memory: the colour
  // pointer must not be taken as an offset into the position buffer.
  Model model = MakeModel(Square(-1, 1));
  for (Colour4& c : model.meshes[0].colours) c = {0.0f, 1.0f, 0.0f, 1.0f};
  UploadModel(model, AllMeshes, kPositions | kIndices);
  DrawModel(model, AllMeshes, kColours, kPositions);
  const std::vector<unsigned char> rgb = ReadPixelsRgb(32, 32, 1, 1);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[1], 255);
  ExpectCleanState();
}

TEST_F(DrawTest, DrawsWhollyOutsideTheViewAreSkippedAndTheRestDrawn) {
  // The left half of clip space moved along x and z (identity projection:
  // the view is -1..1 on every axis). Moved 1.98 right it still covers the
  // last column and must be drawn, though most of it lies outside; moved
  // 3.2 right, or beyond the far or near plane, it is skipped.
  Model model = MakeModel(Square(-1, 0));
  UploadModel(model, AllMeshes, kPositions | kIndices);
  struct Case {
    float dx, dz;
    int column;
    bool seen;
  } cases[] = {
      {1.98f, 0.0f, kSize - 1, true}, {-0.02f, 0.0f, 0, true},  {3.2f, 0.0f, kSize - 1, false},
      {0.5f, 0.9f, kSize / 2, true},  {0.5f, 1.5f, kSize / 2, false}, {0.5f, -1.5f, kSize / 2, false},
  };
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(c.dx, 0, c.dz);
    DrawModel(model, AllMeshes, 0, kPositions);
    EXPECT_EQ(Red(c.column, 32), c.seen ? 255 : 0) << "moved by " << c.dx << ", " << c.dz;
    ExpectCleanState();
  }
  glLoadIdentity();
}

// The square of Square (-0.25, 0.25) as a grid of 8 x 8 cells: more
// triangles than a mesh keeps an outline of.
Mesh GridSquare() {
  std::vector<Point3> positions;
  std::vector<uint32_t> indices;
  for (int j = 0; j <= 8; ++j)
    for (int i = 0; i <= 8; ++i) positions.push_back({-0.25f + 0.0625f * i, -1.0f + 0.25f * j, 0.0f});
  for (uint32_t j = 0; j < 8; ++j)
    for (uint32_t i = 0; i < 8; ++i) {
      const uint32_t a = j * 9 + i, b = a + 9, c = b + 1, d = a + 1;
      indices.insert(indices.end(), {a, b, c, c, d, a});
    }
  return MakeMesh(positions, indices);
}

TEST_F(DrawTest, ScreenBoxesHoldEveryPixelDrawn) {
  // A square of a quarter of the view's width, moved and tilted about under
  // a perspective view, as two triangles (kept as an outline) and as a grid
  // (boxed): every pixel it colours lies in its screen box.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  enum Expect { kPart, kNone };  // the box holds some of the view, or nothing
  struct Case {
    float dx, dz, tilt;
    Expect expected;
  } cases[] = {
      {0.0f, -3.0f, 0.0f, kPart},  {0.6f, -2.0f, 0.0f, kPart}, {-0.7f, -1.5f, 0.0f, kPart},
      {9.0f, -2.0f, 0.0f, kNone},  {0.0f, 0.5f, 0.0f, kNone},    // wholly behind the eye
      {0.0f, -0.6f, 60.0f, kPart}, {0.3f, -0.2f, -75.0f, kPart},  // through the near plane
  };
  for (bool outlined : {true, false}) {
    Model model = MakeModel(outlined ? Square(-0.25f, 0.25f) : GridSquare());
    UploadModel(model, AllMeshes, kPositions | kIndices);
    ASSERT_EQ(model.meshes[0].outline.empty(), !outlined);
    for (const Case& c : cases) {
      glClear(GL_COLOR_BUFFER_BIT);
      glLoadIdentity();
      glTranslatef(c.dx, 0, c.dz);
      glRotatef(c.tilt, 1, 0, 0);
      const PixelBox box = ScreenBoxOf(model, AllMeshes);
      DrawModel(model, AllMeshes, 0, kPositions);
      const std::vector<unsigned char> rgb = ReadPixelsRgb(0, 0, kSize, kSize);
      int outside = 0, inside = 0;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          if (rgb[3 * (y * kSize + x)] == 0) continue;
          const bool in = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
          (in ? inside : outside) += 1;
        }
      const std::string name = std::string(outlined ? "outlined" : "boxed") + " square moved by " +
                               std::to_string(c.dx) + ", " + std::to_string(c.dz) + ", tilted " +
                               std::to_string(c.tilt);
      EXPECT_EQ(outside, 0) << name;
      EXPECT_EQ(box.Empty(), c.expected == kNone) << name;
      EXPECT_FALSE(box.Covers(kSize, kSize)) << name;
      if (c.expected == kPart) {
        EXPECT_GT(inside, 0) << name;
      }
    }
  }
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

TEST_F(DrawTest, RepeatedDrawsSetUpOnceAndDrawEachPlacement) {
  Model model = MakeModel(Square(-1, -0.5f));  // a quarter of the width
  UploadModel(model, AllMeshes, kPositions | kIndices);
  {
    RepeatedDraw draw(model, kPositions);
    for (float shift : {0.0f, 1.0f, 9.0f}) {  // the last one outside the view
      glLoadIdentity();
      glTranslatef(shift, 0, 0);
      draw.Draw();
    }
  }
  glLoadIdentity();
  ExpectCleanState();
  EXPECT_EQ(Red(8, 32), 255);
  EXPECT_EQ(Red(24, 32), 0);
  EXPECT_EQ(Red(40, 32), 255);
  EXPECT_EQ(Red(56, 32), 0);
}

TEST_F(DrawTest, LongDrawingIsHandedOffInPartsWithTheSamePixels) {
  // Layers over one corner of the view, each half covering the ones before
  // in its own colour, so the picture depends on the order of every
  // triangle.
  constexpr unsigned kLayers = kHandOffTriangles + kHandOffTriangles / 4;  // two triangles each
  std::vector<Point3> positions;
  std::vector<uint32_t> indices;
  for (unsigned layer = 0; layer < kLayers; ++layer) {
    const uint32_t base = uint32_t(positions.size());
    for (const Point3& corner : std::vector<Point3>{{-1, -1, 0}, {-1, -0.75f, 0}, {-0.75f, -0.75f, 0}, {-0.75f, -1, 0}})
      positions.push_back(corner);
    for (uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + k);
  }
  Model model = MakeModel(MakeMesh(positions, indices));
  Mesh& mesh = model.meshes[0];
  for (unsigned v = 0; v < mesh.vertexCount; ++v) {
    const unsigned layer = v / 4;
    mesh.colours[v] = {float(layer % 7) / 6.0f, float(layer % 11) / 10.0f, float(v % 4) / 3.0f, 0.5f};
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  // One draw call, never flushed in between.
  glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
  glColorPointer(4, GL_FLOAT, 0, mesh.colours.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_INT, mesh.indices.data());
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  const std::vector<unsigned char> whole = ReadPixelsRgb(0, 0, kSize, kSize);

  // The same layers drawn in pieces of well below a hand-off each.
  Model pieces;
  constexpr unsigned kLayersPerPiece = 1000;
  for (unsigned first = 0; first < kLayers; first += kLayersPerPiece) {
    const unsigned count = std::min(kLayersPerPiece, kLayers - first);
    std::vector<Point3> p(positions.begin() + 4 * first, positions.begin() + 4 * (first + count));
    std::vector<uint32_t> t(indices.begin(), indices.begin() + 6 * count);
    pieces.meshes.push_back(MakeMesh(p, t));
    Mesh& piece = pieces.meshes.back();
    std::copy(mesh.colours.begin() + 4 * first, mesh.colours.begin() + 4 * (first + count), piece.colours.begin());
  }
  glClear(GL_COLOR_BUFFER_BIT);
  const unsigned long before = HandOffCount();
  DrawModel(pieces, AllMeshes, kPositions | kColours, 0);
  glDisable(GL_BLEND);
  // 2.5 hand-offs' worth of triangles (the other tests draw a few each).
  EXPECT_EQ(HandOffCount() - before, SoftwareRasteriser() ? 2u : 0u);
  EXPECT_TRUE(ReadPixelsRgb(0, 0, kSize, kSize) == whole) << "the picture drawn in parts differs";
  ExpectCleanState();
}

TEST_F(DrawTest, IndicesNeverUploadedAreReadFromMemory) {
  Model model = MakeModel(Square(-1, 1));
  DrawModel(model, AllMeshes, kPositions, 0);
  EXPECT_EQ(Red(32, 32), 255);
  ExpectCleanState();
}

TEST_F(DrawTest, ParticleCornersFaceTheCamera) {
  ParticleBatch batch;
  CreateParticleBatch(batch, 1);
  EXPECT_EQ(batch.indices.size(), 16u);
  EXPECT_EQ(batch.indices[3], 3u);
  EXPECT_EQ(batch.texCoords[2 * 2], 1.0f);  // corner 2 at (1, 1)
  UpdateParticleBatch(batch, 2.0f);
  const Point3 expected[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(batch.quadVertices[k].x, expected[k].x) << k;
    EXPECT_EQ(batch.quadVertices[k].y, expected[k].y) << k;
    EXPECT_EQ(batch.quadVertices[k].z, expected[k].z) << k;
  }

  // Size 0 moves only the eye centre.
  batch.centres[0] = {0.25f, 0, 0};
  glTranslatef(0, 0.5f, -1);
  UpdateParticleBatch(batch, 0.0f);
  EXPECT_EQ(batch.eyeCentres[0].x, 0.25f);
  EXPECT_EQ(batch.eyeCentres[0].y, 0.5f);
  EXPECT_EQ(batch.eyeCentres[0].z, -1.0f);
  EXPECT_EQ(batch.quadVertices[0].x, -1.0f);
}

TEST_F(DrawTest, ParticleCornerColoursTintTheirCorner) {
  ParticleBatch batch;
  CreateParticleBatch(batch, 1);
  UpdateParticleBatch(batch, 2.0f);  // covers the whole viewport
  batch.colours[0] = 0.0f;           // first corner (lower left): no red
  glTranslatef(5, 5, 5);             // ignored: the corners are already in eye space
  DrawParticleBatch(batch);
  EXPECT_LT(Red(1, 1), 16);
  EXPECT_EQ(Red(62, 62), 255);
  GLfloat modelview[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  EXPECT_EQ(modelview[12], 5.0f) << "the modelview is restored";
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
}

}  // namespace
