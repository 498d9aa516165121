// Face and vertex normals, position normals, tangents and binormals.
#include <cmath>

#include "mesh/modifiers.h"
#include "mesh/normals.h"
#include "tests/test_mesh_fixtures.h"

namespace {

class NormalTest : public ::testing::Test {
 protected:
  void TearDown() override { weldTolerance = kInitialWeldTolerance; }
};

void ExpectVector(const Point3& v, double x, double y, double z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-6) << what;
  EXPECT_NEAR(v.y, y, 1e-6) << what;
  EXPECT_NEAR(v.z, z, 1e-6) << what;
}

TEST_F(NormalTest, CounterClockwiseTriangleFacesPlusZ) {
  Model model = MakeModel(MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}, {0, 1, 2}));
  VertexNormals(model, AllMeshes);
  for (int i = 0; i < 3; ++i) ExpectVector(model.meshes[0].normals[i], 0, 0, 1, "vertex");
  ExpectVector(model.meshes[0].faceNormals[0], 0, 0, 1, "face");
}

TEST_F(NormalTest, CoplanarTrianglesWithSeparateCopies) {
  // Two triangles sharing the edge (1, 0)-(0, 1) through separate vertices.
  const Mesh mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3, 4, 5});
  for (bool byPosition : {false, true}) {
    Model model = MakeModel(mesh);
    weldTolerance = 0.001;
    if (byPosition) PositionNormals(model, AllMeshes);
    else VertexNormals(model, AllMeshes);
    for (int i = 0; i < 6; ++i) ExpectVector(model.meshes[0].normals[i], 0, 0, 1, byPosition ? "position" : "index");
  }
}

TEST_F(NormalTest, CubeCornersCountEachDistinctFaceOnce) {
  Model model = MakeModel(OutwardCubeUnshared());
  VertexNormals(model, AllMeshes);
  const Mesh& mesh = model.meshes[0];
  // every copy gets its own face's normal
  ExpectVector(mesh.normals[0], 0, 0, -1, "z = 0 face copy");
  ExpectVector(mesh.normals[4], 0, 0, 1, "z = 1 face copy");

  weldTolerance = 0.001;
  PositionNormals(model, AllMeshes);
  const double k = 1.0 / std::sqrt(3.0);
  // Corner (1, 1, 1) is touched by 2 triangles of the z = 1 face and 1 or 2
  // of the others; each face still counts once.
  for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
    const Point3 p = mesh.positions[i];
    if (p.x == 1 && p.y == 1 && p.z == 1) ExpectVector(mesh.normals[i], k, k, k, "corner (1, 1, 1)");
    if (p.x == 0 && p.y == 0 && p.z == 0) ExpectVector(mesh.normals[i], -k, -k, -k, "corner (0, 0, 0)");
  }
}

TEST_F(NormalTest, PositionNormalsMatchNothingAtToleranceZero) {
  Model model = MakeModel(OutwardCube());
  weldTolerance = 0.0;
  PositionNormals(model, AllMeshes);
  ExpectVector(model.meshes[0].normals[0], 0, 0, 0, "no face matched");
}

TEST_F(NormalTest, DegenerateTrianglesAddNothing) {
  // A lathe pole after rounding: triangle 1 has two corners at one point.
  Model model = MakeModel(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {0, 1, 2, 0, 2, 3}));
  for (bool byPosition : {false, true}) {
    weldTolerance = 0.001;
    if (byPosition) PositionNormals(model, AllMeshes);
    else VertexNormals(model, AllMeshes);
    ExpectVector(model.meshes[0].faceNormals[1], 0, 0, 0, "degenerate face");
    ExpectVector(model.meshes[0].normals[0], 0, 0, 1, byPosition ? "by position" : "by index");
  }
}

TEST_F(NormalTest, TangentFollowsUAndBinormalFollowsV) {
  Model model = MakeModel(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));  // u = x, v = y
  VertexNormals(model, AllMeshes);
  VertexTangents(model, AllMeshes, TangentMatch::ByIndex, TangentOrthogonalise::No);
  for (int i = 0; i < 3; ++i) {
    ExpectVector(model.meshes[0].tangents[i], 1, 0, 0, "tangent");
    ExpectVector(model.meshes[0].binormals[i], 0, 1, 0, "binormal");
  }
}

TEST_F(NormalTest, MirroredLayoutFlipsTheTangentOnly) {
  // u runs along -x: the raw tangent is -x; with binormal +y and normal +z,
  // (t x b) . n < 0, so the tangent is negated and the binormal kept.
  Model model = MakeModel(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
  const TexCoord uv[3] = {{1, 0}, {0, 0}, {1, 1}};
  for (int i = 0; i < 3; ++i) model.meshes[0].texCoords[i] = uv[i];
  VertexNormals(model, AllMeshes);
  FaceTangents(model.meshes[0]);
  ExpectVector(model.meshes[0].faceTangents[0], 1, 0, 0, "flipped tangent");
  ExpectVector(model.meshes[0].faceBinormals[0], 0, 1, 0, "binormal kept");
}

TEST_F(NormalTest, DegenerateTexCoordsGiveZeroFaceTangents) {
  Model model = MakeModel(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3}));
  for (int i = 0; i < 4; ++i) model.meshes[0].texCoords[i] = {float(i % 2), float(i / 2)};
  model.meshes[0].texCoords[3] = model.meshes[0].texCoords[2];  // second face: zero area in texture space
  model.meshes[0].texCoords[1] = {1, 0};
  weldTolerance = 1e-5;
  VertexNormals(model, AllMeshes);
  VertexTangents(model, AllMeshes, TangentMatch::ByIndex, TangentOrthogonalise::Yes);
  // the second face's texture triangle (1,0) (0,1) (0,1) is degenerate
  ExpectVector(model.meshes[0].faceTangents[1], 0, 0, 0, "zero tangent");
  // and adds nothing: vertex 1 gets the first face's tangent
  ExpectVector(model.meshes[0].tangents[1], 1, 0, 0, "vertex tangent");
}

TEST_F(NormalTest, TangentsByPositionJoinCoincidentVertices) {
  // Two faces meeting at a crease, with the shared edge duplicated: matching
  // by position sums both faces at the copies, by index only their own.
  const Mesh mesh =
      MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 1, 2, 3, 4, 5});
  Model byIndex = MakeModel(mesh), byPosition = MakeModel(mesh);
  for (Model* m : {&byIndex, &byPosition}) {
    m->meshes[0].texCoords[3] = {0, 0};
    m->meshes[0].texCoords[4] = {0, 1};
    m->meshes[0].texCoords[5] = {1, 0};
    VertexNormals(*m, AllMeshes);
  }
  VertexTangents(byIndex, AllMeshes, TangentMatch::ByIndex, TangentOrthogonalise::No);
  VertexTangents(byPosition, AllMeshes, TangentMatch::ByPosition, TangentOrthogonalise::No);
  ExpectVector(byIndex.meshes[0].tangents[0], 1, 0, 0, "by index");
  const double k = std::sqrt(0.5);
  // the second face (normal -x) has tangent +z after its flip
  ExpectVector(byIndex.meshes[0].tangents[3], 0, 0, 1, "by index, the copy");
  ExpectVector(byPosition.meshes[0].tangents[0], k, 0, k, "by position");
  ExpectVector(byPosition.meshes[0].tangents[3], k, 0, k, "by position, the copy");

  // orthogonalised against each copy's own normal
  VertexTangents(byPosition, AllMeshes, TangentMatch::ByPosition, TangentOrthogonalise::Yes);
  ExpectVector(byPosition.meshes[0].tangents[0], 1, 0, 0, "perpendicular to +z");
  ExpectVector(byPosition.meshes[0].tangents[3], 0, 0, 1, "perpendicular to -x");
}

}  // namespace
