// The mesh modifiers on small fixtures: counts, orders, windings and the
// weld-tolerance edges.
#include <cmath>

#include "mesh/modifiers.h"
#include "mesh/normals.h"
#include "mesh/packed_models.h"
#include "mesh/primitives.h"
#include "mesh/shape_data.h"
#include "tests/test_mesh_fixtures.h"

namespace {

class ModifierTest : public ::testing::Test {
 protected:
  void TearDown() override { weldTolerance = kInitialWeldTolerance; }
};

Model WeldedShowCube() {
  Model cube;
  LoadModel(cube, kCubeModelData);
  weldTolerance = 0.1;
  Weld(cube, AllMeshes);
  weldTolerance = 0.0;
  return cube;
}

TEST_F(ModifierTest, WeldingTheShowCubeClosesIt) {
  Model cube = WeldedShowCube();
  const Mesh& mesh = cube.meshes[0];
  EXPECT_EQ(mesh.vertexCount, 8u);
  EXPECT_EQ(mesh.triangleCount, 12u);
  EXPECT_TRUE(IsClosed(mesh));
  EXPECT_EQ(mesh.normals.size(), 26u) << "derived arrays keep their old size";
  // the kept vertex keeps its own texture coordinate
  EXPECT_EQ(mesh.texCoords[0].u, 1.0f);
}

TEST_F(ModifierTest, WeldToleranceEdges) {
  Model cube;
  LoadModel(cube, kCubeModelData);
  const Mesh before = cube.meshes[0];
  weldTolerance = 0.0;
  Weld(cube, AllMeshes);
  EXPECT_EQ(cube.meshes[0].vertexCount, 26u);
  EXPECT_TRUE(SamePoints(before.positions.data(), cube.meshes[0].positions.data(), 26));
  EXPECT_TRUE(std::equal(before.indices.begin(), before.indices.end(), cube.meshes[0].indices.begin()));

  // a tolerance wider than the box collapses everything onto vertex 0
  weldTolerance = 15.0;
  Weld(cube, AllMeshes);
  EXPECT_EQ(cube.meshes[0].vertexCount, 1u);
  for (uint32_t index : cube.meshes[0].indices) EXPECT_EQ(index, 0u);
  EXPECT_EQ(cube.meshes[0].positions[0].x, -7.3f);
}

TEST_F(ModifierTest, SubdivideAndSmoothLevels) {
  Model cube = WeldedShowCube();
  const Mesh welded = cube.meshes[0];
  Subdivide(cube, AllMeshes, 1);
  Smooth(cube, AllMeshes, 1);
  Subdivide(cube, AllMeshes, 0);
  Smooth(cube, AllMeshes, 0);
  EXPECT_EQ(cube.meshes[0].vertexCount, 8u);
  EXPECT_TRUE(SamePoints(welded.positions.data(), cube.meshes[0].positions.data(), 8));

  Subdivide(cube, AllMeshes, 2);
  EXPECT_EQ(cube.meshes[0].vertexCount, 8u + 18u);
  EXPECT_EQ(cube.meshes[0].triangleCount, 48u);
  EXPECT_TRUE(IsClosed(cube.meshes[0]));
  // the first triangle (0, 2, 3) becomes (0, d, b) with its midpoints new
  EXPECT_EQ(cube.meshes[0].indices[0], 0u);
  EXPECT_EQ(cube.meshes[0].indices[1], 8u);
  EXPECT_EQ(cube.meshes[0].indices[2], 10u);
  const Point3 d = cube.meshes[0].positions[8];  // midpoint of corners 0 and 2
  EXPECT_EQ(d.z, float((double(-7.1f) + 7.3f) * 0.5));

  Subdivide(cube, AllMeshes, 6);
  EXPECT_EQ(cube.meshes[0].triangleCount, 48u * 1024);
}

TEST_F(ModifierTest, SubdivisionSharesOnlyReversedEdges) {
  // Two triangles over one edge, the second wound the wrong way round: the
  // shared edge gets two midpoints.
  Model good = MakeModel(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3}));
  Model bad = MakeModel(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 2, 3}));
  Subdivide(good, AllMeshes, 2);
  Subdivide(bad, AllMeshes, 2);
  EXPECT_EQ(good.meshes[0].vertexCount, 4u + 5u);
  EXPECT_EQ(bad.meshes[0].vertexCount, 4u + 6u);
}

TEST_F(ModifierTest, SmoothAveragesOverTrianglesFromTheOldPositions) {
  // A fan of two triangles around vertex 0; vertex 1 is in both.
  Model fan = MakeModel(MakeMesh({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}}, {0, 1, 2, 0, 3, 1}));
  Smooth(fan, AllMeshes, 2);
  const Mesh& mesh = fan.meshes[0];
  // vertex 0: (0 + (3,0,0) + (0,3,0) + (0,0,3) + (3,0,0)) / 5
  EXPECT_EQ(mesh.positions[0].x, float(6.0 * (1.0 / 5)));
  EXPECT_EQ(mesh.positions[0].y, float(3.0 * (1.0 / 5)));
  // vertex 2 is only in the first triangle: (0,3,0) + (0,0,0) + (3,0,0), / 3
  EXPECT_EQ(mesh.positions[2].x, float(3.0 * (1.0 / 3)));
  EXPECT_EQ(mesh.positions[2].y, float(3.0 * (1.0 / 3)));
}

TEST_F(ModifierTest, MirrorAppendsAFacingCopyThatWeldsToTheSource) {
  // An open half box x in [-1, 0]: five faces, the x = 0 side missing.
  Mesh half = OutwardCube();
  for (Point3& p : half.positions) p.x -= 1.0f;
  std::vector<uint32_t> kept;
  for (int face = 0; face < 6; ++face)
    if (face != 5) kept.insert(kept.end(), &half.indices[face * 6], &half.indices[face * 6 + 6]);
  std::vector<Point3> positions(half.positions.begin(), half.positions.end());
  Model model = MakeModel(MakeMesh(positions, kept));
  Mirror(model, AllMeshes, 0);
  Mesh& mesh = model.meshes[0];
  ASSERT_EQ(mesh.vertexCount, 16u);
  ASSERT_EQ(mesh.triangleCount, 20u);
  EXPECT_EQ(mesh.positions[8].x, 1.0f);  // copy of vertex 0 at (-1, 0, 0)
  // the copy's triangle (i0, i1, i2) became (i2 + V, i1 + V, i0 + V)
  EXPECT_EQ(mesh.indices[30], kept[2] + 8);
  EXPECT_EQ(mesh.indices[32], kept[0] + 8);
  // and faces outward like its source: normals mirrored, not reversed
  FaceNormals(mesh);
  EXPECT_NEAR(mesh.faceNormals[10].x, -mesh.faceNormals[0].x, 1e-6);
  EXPECT_NEAR(mesh.faceNormals[10].z, mesh.faceNormals[0].z, 1e-6);
  EXPECT_FALSE(IsClosed(mesh)) << "the halves are not joined yet";

  weldTolerance = 1e-4;
  Weld(model, AllMeshes);
  EXPECT_EQ(mesh.vertexCount, 12u);
  EXPECT_TRUE(IsClosed(mesh));
}

TEST_F(ModifierTest, RadialCopiesDoubleEachTime) {
  Model model = MakeModel(MakeMesh({{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {0, 1, 2}));
  RadialCopies(model, AllMeshes, 22.5f, 4);
  const Mesh& mesh = model.meshes[0];
  ASSERT_EQ(mesh.vertexCount, 48u);
  ASSERT_EQ(mesh.triangleCount, 16u);
  // copy k of vertex 0 lies at 22.5 k degrees about y, winding unchanged
  for (int k = 0; k < 16; ++k) {
    const Point3 p = mesh.positions[3 * k];
    const double angle = std::atan2(-p.z, p.x) * 180.0 / M_PI;
    EXPECT_NEAR(std::fmod(angle + 360.0, 360.0), 22.5 * k, 1e-4) << k;
    EXPECT_EQ(mesh.indices[3 * k], uint32_t(3 * k));
  }
}

TEST_F(ModifierTest, ElementsCopiedRoundJoinTheirNeighbours) {
  // The rim: 16 elements at 22.5 degrees, 16 x 80 vertices before the weld,
  // which merges the seams between neighbours. The rook and the crown: 8.
  struct Case {
    const char* name;
    const PackedModelData* data;
    float angle;
    int count;
    unsigned copies;
    double tolerance;  // the builder's
  };
  const Case cases[] = {
      {"rim element", &kRimElementModelData, 22.5f, 4, 16, 0.00001},
      {"rook element", &kRookElementModelData, 45.0f, 3, 8, 0.01},
      {"crown spike", &kCrownSpikeModelData, 45.0f, 3, 8, 0.01},
  };
  for (const Case& c : cases) {
    Model model;
    ASSERT_TRUE(LoadModel(model, *c.data)) << c.name;
    const Mesh element = model.meshes[0];
    RadialCopies(model, 0, c.angle, c.count);
    Mesh& mesh = model.meshes[0];
    ASSERT_EQ(mesh.vertexCount, element.vertexCount * c.copies) << c.name;
    ASSERT_EQ(mesh.triangleCount, element.triangleCount * c.copies) << c.name;
    // copy k of a vertex is the element's vertex turned k steps about y
    const Point3 p = element.positions[0], q = mesh.positions[size_t(element.vertexCount) * 3];
    const double turn = 3 * c.angle * M_PI / 180;
    EXPECT_NEAR(q.x, p.x * std::cos(turn) + p.z * std::sin(turn), 1e-4) << c.name;
    EXPECT_NEAR(q.z, -p.x * std::sin(turn) + p.z * std::cos(turn), 1e-4) << c.name;
    weldTolerance = c.tolerance;
    Weld(model, AllMeshes);
    EXPECT_LT(mesh.vertexCount, element.vertexCount * c.copies) << c.name << ": neighbours merged";
  }
}

TEST_F(ModifierTest, TransformsKeepTheRotationOrder) {
  // Rx Ry Rz: a point is turned about z first. (1, 0, 0) under z 90 goes to
  // (0, 1, 0), then x 90 takes it to (0, 0, 1).
  Model model = MakeModel(MakeMesh({{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 1, 2}));
  RotateModel(model, AllMeshes, 90.0f, 0.0f, 90.0f);
  EXPECT_NEAR(model.meshes[0].positions[0].x, 0.0, 1e-6);
  EXPECT_NEAR(model.meshes[0].positions[0].y, 0.0, 1e-6);
  EXPECT_NEAR(model.meshes[0].positions[0].z, 1.0, 1e-6);
  ScaleModel(model, 0, 2.0f, 3.0f, 4.0f);
  TranslateModel(model, 0, 1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(model.meshes[0].positions[0].x, 1.0, 1e-6);
  EXPECT_NEAR(model.meshes[0].positions[0].z, 4.0, 1e-6);
  // an index past the mesh count selects nothing
  TranslateModel(model, 3, 100.0f, 0.0f, 0.0f);
  EXPECT_NEAR(model.meshes[0].positions[0].x, 1.0, 1e-6);
}

TEST_F(ModifierTest, UnweldAndSpherize) {
  Model cube = WeldedShowCube();
  Unweld(cube, AllMeshes);
  EXPECT_EQ(cube.meshes[0].vertexCount, 36u);
  for (uint32_t k = 0; k < 36; ++k) EXPECT_EQ(cube.meshes[0].indices[k], k);
  EXPECT_EQ(cube.meshes[0].positions[1].z, 7.3f);  // corner 2 of triangle (0, 2, 3)

  Spherize(cube, 0, 0.4f);
  for (uint32_t i = 0; i < 36; ++i) {
    const Point3 p = cube.meshes[0].positions[i], n = cube.meshes[0].normals[i];
    EXPECT_NEAR(std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z), 0.4, 1e-6);
    EXPECT_NEAR(n.x * 0.4, -p.x, 1e-6);  // pointing to the centre
  }
}

TEST_F(ModifierTest, TessellateOneReproducesTheTriangle) {
  Model model = MakeModel(MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2}));
  Mesh& mesh = model.meshes[0];
  mesh.normals[0] = {0, 0, 2};  // unnormalised on purpose
  mesh.normals[1] = {1, 0, 1};
  mesh.normals[2] = {0, 0, 1};
  Tessellate(model, AllMeshes, 1);
  ASSERT_EQ(mesh.vertexCount, 3u);
  ASSERT_EQ(mesh.triangleCount, 1u);
  // row 0 holds corners 0 and 2, row 1 corner 1; the triangle keeps its winding
  EXPECT_EQ(mesh.positions[1].y, 2.0f);
  EXPECT_EQ(mesh.positions[2].x, 2.0f);
  EXPECT_EQ(mesh.indices[0], 2u);
  EXPECT_EQ(mesh.indices[1], 1u);
  EXPECT_EQ(mesh.indices[2], 0u);
  EXPECT_NEAR(mesh.normals[0].z, 1.0, 1e-7);
  EXPECT_NEAR(mesh.normals[2].x, std::sqrt(0.5), 1e-7);
}

TEST_F(ModifierTest, TessellateCountsAndCurvedNormals) {
  // One triangle whose corner normals lean outward: the grid stays flat,
  // the normals in between stay unit length and vary smoothly.
  Model model = MakeModel(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 1}));
  Mesh& mesh = model.meshes[0];
  mesh.normals[0] = {-0.5f, -0.5f, 0.7071f};
  mesh.normals[1] = {0.7071f, 0, 0.7071f};
  mesh.normals[2] = {0, 0.7071f, 0.7071f};
  Tessellate(model, AllMeshes, 4);
  ASSERT_EQ(mesh.vertexCount, 2u * 15);
  ASSERT_EQ(mesh.triangleCount, 2u * 16);
  for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
    EXPECT_EQ(mesh.positions[i].z, 0.0f) << i;
    const Point3 n = mesh.normals[i];
    EXPECT_NEAR(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z, 1.0, 1e-6) << i;
  }
  // (k, l) = (2, 1): w = 0.5, x = 0.25
  EXPECT_EQ(mesh.positions[5 + 4 + 1].x, 0.5f);
  EXPECT_EQ(mesh.positions[5 + 4 + 1].y, 0.25f);
  for (uint32_t index : mesh.indices) EXPECT_LT(index, mesh.vertexCount);
}

}  // namespace
