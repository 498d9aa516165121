// The packed models after their builders (mirror, weld, subdivide, smooth,
// scale): closed where the builders weld them shut, facing the way the show
// draws them, and fitting the scenes they appear in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "mesh/baked_pictures.h"
#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "platform/rand.h"
#include "render/state.h"
#include "tests/support/gl_context.h"

namespace {

class BuiltPackedModels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    opened = OpenTestGlContext(512, 512);
    if (!opened) return;
    ResetFrameState();
    ReserveBufferNames();
    CreateBuilderTargets();
    ResetRand();
    BuildAllModels();
  }
  void SetUp() override { ASSERT_TRUE(opened) << "no GL context, the builders cannot run"; }
  static inline bool opened = false;
};

// Empty when every directed edge is matched by exactly one reversed edge,
// the faces enclose their volume the way the show winds them (face normals
// (P1 - P0) x (P2 - P0) pointing inwards) and so do the vertex normals.
std::string ClosureFault(const Mesh& mesh) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (unsigned t = 0; t < mesh.triangleCount; ++t) {
    for (int k = 0; k < 3; ++k) ++edges[{mesh.indices[3 * t + k], mesh.indices[3 * t + (k + 1) % 3]}];
  }
  for (const auto& [edge, count] : edges) {
    const auto twin = edges.find({edge.second, edge.first});
    if (count != 1 || twin == edges.end() || twin->second != 1) {
      return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " is not matched once";
    }
  }
  double volume = 0;
  for (unsigned t = 0; t < mesh.triangleCount; ++t) {
    const Point3 &a = mesh.positions[mesh.indices[3 * t]], &b = mesh.positions[mesh.indices[3 * t + 1]],
                 &c = mesh.positions[mesh.indices[3 * t + 2]];
    volume += a.x * (double(b.y) * c.z - double(b.z) * c.y) + a.y * (double(b.z) * c.x - double(b.x) * c.z) +
              a.z * (double(b.x) * c.y - double(b.y) * c.x);
  }
  if (volume >= 0) return "turned inside out";
  Point3 centre{0, 0, 0};
  for (unsigned v = 0; v < mesh.vertexCount; ++v) {
    centre.x += mesh.positions[v].x / mesh.vertexCount;
    centre.y += mesh.positions[v].y / mesh.vertexCount;
    centre.z += mesh.positions[v].z / mesh.vertexCount;
  }
  double outward = 0;
  for (unsigned v = 0; v < mesh.vertexCount; ++v) {
    const Point3 &p = mesh.positions[v], &n = mesh.normals[v];
    outward += n.x * (p.x - centre.x) + n.y * (p.y - centre.y) + n.z * (p.z - centre.z);
  }
  if (outward >= 0) return "vertex normals point outwards";
  return "";
}

TEST_F(BuiltPackedModels, ClosedWhereTheirBuildersWeldThem) {
  struct Case {
    const char* name;
    Model* model;
    unsigned mesh;
  };
  const Case cases[] = {
      {"car body", &RaceCarModel, 0},      {"car floor", &RaceCarModel, 1},     {"front wing", &RaceCarModel, 2},
      {"rear wing", &RaceCarModel, 3},     {"rear pylon", &RaceCarModel, 8},    {"headlight", &RaceCarModel, 9},
      {"light housing", &RaceCarModel, 10}, {"rim", &RimModel, 0},             {"figure", &FigureModel, 0},
      {"jack", &JackModel, 0},             {"rook top", &RookTopModel, 0},      {"knight", &KnightHeadModel, 0},
      {"corner blocks", &ArmRailModel, 0}, {"carriages", &ArmRailModel, 2},     {"trolley", &ClawModel, 0},
      {"hub", &ClawModel, 1},              {"palm", &ClawModel, 2},             {"jaw", &ClawModel, 3},
  };
  for (const Case& c : cases) {
    ASSERT_LT(c.mesh, c.model->meshes.size()) << c.name;
    EXPECT_EQ(ClosureFault(c.model->meshes[c.mesh]), "") << c.name;
  }
}

struct Box {
  Point3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
  void Add(const Mesh& mesh) {
    for (unsigned v = 0; v < mesh.vertexCount; ++v) {
      const Point3& p = mesh.positions[v];
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
  }
};

TEST_F(BuiltPackedModels, FigureStandsOnTheTileAtItsSize) {
  Box figure, tile;
  figure.Add(FigureModel.meshes[0]);
  tile.Add(FloorTileModel.meshes[0]);
  const float tileTop = 2 * tile.high.y;  // the stage draws tiles at twice their size
  EXPECT_NEAR(figure.low.y, tileTop, 0.006f) << "feet on the tile";
  EXPECT_NEAR(figure.high.x, 0.183f, 0.01f) << "x from 4.52 to 9.09, mirrored and scaled by 0.04";
  EXPECT_NEAR(figure.high.z, 0.057f, 0.001f) << "the two copies meet at world z = 0";
  EXPECT_GT(figure.high.y - figure.low.y, 0.6f);
}

// No part of the car body reaches into a tyre at the wheel table's
// positions (unsteered), and every tyre touches the ground the car is placed
// on (car y = -0.0395).
TEST_F(BuiltPackedModels, WheelsSitInTheirWellsOnTheGround) {
  Box tyre;
  tyre.Add(CarPartsModel.meshes[0]);
  const float radius = std::max(tyre.high.y, tyre.high.z), halfWidth = tyre.high.x;
  const Point3 wheels[4] = {{-0.055f, -0.02f, 0.09f}, {0.055f, -0.02f, 0.09f}, {-0.055f, -0.02f, -0.125f},
                            {0.055f, -0.02f, -0.125f}};
  for (const Point3& w : wheels) EXPECT_NEAR(w.y - radius, -0.0395f, 0.001f);
  for (unsigned m : {0u, 1u, 2u, 3u, 4u, 7u, 8u, 9u, 10u}) {
    const Mesh& mesh = RaceCarModel.meshes[m];
    int inside = 0;
    for (unsigned v = 0; v < mesh.vertexCount; ++v) {
      const Point3& p = mesh.positions[v];
      for (const Point3& w : wheels) {
        const float dx = p.x - w.x, dy = p.y - w.y, dz = p.z - w.z;
        inside += std::fabs(dx) < halfWidth && dy * dy + dz * dz < radius * radius;
      }
    }
    EXPECT_EQ(inside, 0) << "car mesh " << m << " reaches into a tyre";
    Box box;
    box.Add(mesh);
    EXPECT_GT(box.low.y, -0.0395f) << "car mesh " << m << " below the ground";
  }
}

}  // namespace
