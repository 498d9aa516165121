// Packed model loading, the lathe and its profile operations, the angle path
// and the sweep.
#include <cmath>

#include "mesh/primitives.h"
#include "mesh/shape_data.h"
#include "tests/test_mesh_fixtures.h"

namespace {

// Shared path of the LoadModel tests: hand-written bytes go through the loader, and the model
// comes back together with the optional verdict and message. The model is returned on failure too,
// so the refusal test can check what a failed load leaves behind. The view passed to LoadModel
// points into the writer's vector, which outlives the call.
Model Load(const PackedWriter& w, bool* ok = nullptr, std::string* error = nullptr) {
  Model model;
  const bool loaded = LoadModel(model, {w.bytes.data(), w.bytes.size()}, error);
  if (ok) *ok = loaded;
  return model;
}

// --- LoadModel ---

TEST(LoadModel, DecodesTheThreeCoordinateEncodings) {
  struct Case {
    // Each builder chain ends in a reference to a temporary writer, so this member has to be a
    // value: it copies the bytes before the temporary goes away.
    const char* name;
    PackedWriter data;
    float expected[3];
  };
  // Header: encoding byte, mesh count word, texture flag byte; then vertex and triangle counts,
  // coordinates and indices. Byte coordinates decode as (b - 128) * 0.1, so 0 gives -12.8 and 255
  // gives 12.7. Words decode as (w - 32767) * 0.000390625f, so the range reaches one step further
  // up than down. The single triangle (0, 0, 0) is legal because index 0 is below V = 1.
  const Case cases[] = {
      {"8-bit 0x40", PackedWriter().Bytes({0x40}).Word(1).Byte(0).Word(1).Word(1).Bytes({128, 0, 255}).Bytes({0, 0, 0}),
       {0.0f, -12.8f, 12.7f}},
      {"8-bit, other code", PackedWriter().Bytes({0x07}).Word(1).Byte(0).Word(1).Word(1).Bytes({129, 127, 138})
           .Bytes({0, 0, 0}), {0.1f, -0.1f, 1.0f}},
      {"16-bit 0x41", PackedWriter().Bytes({0x41}).Word(1).Byte(0).Word(1).Word(1).Word(32767).Word(0).Word(65535)
           .Bytes({0, 0, 0}), {0.0f, float(-32767 * double(0.000390625f)), float(32768 * double(0.000390625f))}},
      {"floats", PackedWriter().Bytes({4}).Word(1).Byte(0).Word(1).Word(1).Float(1.5f).Float(-2.25f).Float(1e-3f)
           .Bytes({0, 0, 0}), {1.5f, -2.25f, 1e-3f}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    Model model = Load(c.data, &ok);
    ASSERT_TRUE(ok) << c.name;
    ASSERT_EQ(model.meshes.size(), 1u) << c.name;
    const Point3 p = model.meshes[0].positions[0];
    // Compared exactly, not within a tolerance: the expected 16-bit values are products taken in
    // double and rounded to float once, so a loader that rounds differently can fail here by one
    // last bit.
    EXPECT_EQ(p.x, c.expected[0]) << c.name;
    EXPECT_EQ(p.y, c.expected[1]) << c.name;
    EXPECT_EQ(p.z, c.expected[2]) << c.name;
  }
}

TEST(LoadModel, IndexWidthFollowsTheVertexCount) {
  // The two sides of the switch. With 256 vertices the largest index, 255, would still fit in a
  // byte, yet the indices are words: the width depends on the count, not on the largest index
  // stored.
  for (unsigned v : {255u, 256u}) {
    PackedWriter w;
    w.Bytes({0x40}).Word(1).Byte(0).Word(v).Word(1);
    for (unsigned i = 0; i < v; ++i) w.Bytes({128, 128, 128});
    if (v < 256) w.Bytes({254, 1, 0});
    else w.Word(255).Word(1).Word(0);
    bool ok = false;
    Model model = Load(w, &ok);
    ASSERT_TRUE(ok) << v;
    const Mesh& mesh = model.meshes[0];
    // The first index names the last vertex, the highest value that is still valid. Reading words
    // as bytes would also shift the second index away from 1.
    EXPECT_EQ(mesh.indices[0], v - 1) << v;
    EXPECT_EQ(mesh.indices[1], 1u) << v;
    EXPECT_EQ(mesh.triangleCount, 1u);
    EXPECT_EQ(mesh.normals.size(), v) << "derived arrays allocated";
    EXPECT_EQ(mesh.faceNormals.size(), 1u);
  }
}

TEST(LoadModel, MeshBlocksFollowEachOtherWithAndWithoutTexCoords) {
  // Two meshes of one triangle; with the flag each is followed by its bytes.
  for (bool withTexCoords : {false, true}) {
    PackedWriter w;
    w.Bytes({0x40}).Word(2).Byte(withTexCoords ? 1 : 0);
    for (int m = 0; m < 2; ++m) {
      // Byte 138 decodes to 1.0 and 128 to 0, so the corners are (0, 0, 0), (1, 0, 0) and (0, 1,
      // 0).
      w.Word(3).Word(1).Bytes({128, 128, 128, 138, 128, 128, 128, 138, 128}).Bytes({0, 1, 2});
      if (withTexCoords) w.Bytes({0, 255, 255, 0, 51, 102});
    }
    bool ok = false;
    Model model = Load(w, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(model.meshes.size(), 2u);
    // The checks look at the second mesh because its values come out right only if the first
    // block, texture bytes included, was consumed to its exact length.
    EXPECT_EQ(model.meshes[1].positions[1].x, 1.0f);
    EXPECT_EQ(model.meshes[1].indices[2], 2u);
    if (withTexCoords) {
      EXPECT_EQ(model.meshes[1].texCoords[0].v, float(255 * double(1.0f / 255.0f)));
      EXPECT_EQ(model.meshes[1].texCoords[2].u, float(51 * double(1.0f / 255.0f)));
    }
  }
}

TEST(LoadModel, RefusesDataThatEndsEarlyOrIndexesPastTheVertices) {
  struct Case {
    const char* name;
    PackedWriter data;
    const char* message;
  };
  // Each case breaks one rule. Two vertices need 6 coordinate bytes but get 4; one textured vertex
  // needs 3 + 2 bytes but gets 4; index 3 is the first one out of range for V = 3.
  const Case cases[] = {
      {"no header", PackedWriter().Bytes({0x40, 1}), "header"},
      {"second mesh missing", PackedWriter().Bytes({0x40}).Word(2).Byte(0).Word(1).Word(0).Bytes({1, 2, 3}),
       "mesh 1: counts missing"},
      {"coordinates short", PackedWriter().Bytes({0x40}).Word(1).Byte(0).Word(2).Word(0).Bytes({1, 2, 3, 4}),
       "ends early"},
      {"texture bytes short", PackedWriter().Bytes({0x40}).Word(1).Byte(1).Word(1).Word(0).Bytes({1, 2, 3, 4}),
       "ends early"},
      {"index past V", PackedWriter().Bytes({0x40}).Word(1).Byte(0).Word(3).Word(1).Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0})
           .Bytes({0, 1, 3}), "index 3 is not below 3"},
  };
  for (const Case& c : cases) {
    // Starts as true so that the check below passes only if the loader reported the failure.
    bool ok = true;
    std::string error;
    Model model = Load(c.data, &ok, &error);
    EXPECT_FALSE(ok) << c.name;
    // A refused load leaves no partial model: in the "second mesh missing" case mesh 0 is complete
    // in the data, yet it must not remain.
    EXPECT_TRUE(model.meshes.empty()) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

TEST(LoadModel, SharedShapesHoldTheirCountsAndCorners) {
  struct Case {
    const char* name;
    const PackedModelData* data;
    // One (vertices, triangles) pair per mesh, in file order; `first` is vertex 0 of mesh 0.
    std::vector<std::pair<unsigned, unsigned>> counts;
    Point3 first;
  };
  const Case cases[] = {
      {"cube", &kCubeModelData, {{26, 12}}, {-7.3f, -7.5f, -7.1f}},
      {"quad", &kQuadModelData, {{4, 2}}, {-9.0f, 0.0f, -9.0f}},
      {"room", &kRoomModelData, {{9, 4}, {4, 2}, {4, 2}, {4, 2}, {4, 2}}, {-6.8f, 0.0f, -8.6f}},
      {"hexagonal prism", &kHexPrismModelData, {{14, 24}}, {-0.1f, -8.1f, 0.0f}},
      {"pyramid", &kPyramidModelData, {{5, 4}}, {-9.0f, 0.0f, -9.0f}},
  };
  for (const Case& c : cases) {
    Model model;
    std::string error;
    ASSERT_TRUE(LoadModel(model, *c.data, &error)) << c.name << ": " << error;
    ASSERT_EQ(model.meshes.size(), c.counts.size()) << c.name;
    for (size_t m = 0; m < c.counts.size(); ++m) {
      EXPECT_EQ(model.meshes[m].vertexCount, c.counts[m].first) << c.name << " mesh " << m;
      EXPECT_EQ(model.meshes[m].triangleCount, c.counts[m].second) << c.name << " mesh " << m;
    }
    EXPECT_EQ(model.meshes[0].positions[0].x, c.first.x) << c.name;
    EXPECT_EQ(model.meshes[0].positions[0].y, c.first.y) << c.name;
    EXPECT_EQ(model.meshes[0].positions[0].z, c.first.z) << c.name;
  }
  Model cube;
  LoadModel(cube, kCubeModelData);
  // The last vertex and the last index (12 * 3 - 1 = 35) show that decoding stayed in step to the
  // end of both arrays.
  EXPECT_EQ(cube.meshes[0].positions[25].z, 7.3f);
  EXPECT_EQ(cube.meshes[0].indices[35], 25u);
  EXPECT_EQ(cube.meshes[0].texCoords[0].u, 1.0f);
  Model pyramid;
  LoadModel(pyramid, kPyramidModelData);
  EXPECT_EQ(pyramid.meshes[0].texCoords[4].u, float(127 * double(1.0f / 255.0f)));
}

// --- Lathe and profiles ---

TEST(Lathe, RingsTurnAboutYAndTheLastRingCloses) {
  // Three points on five rings give 3 * 5 = 15 vertices. Four steps between the rings make each
  // step a quarter turn, and two profile segments per step give 16 triangles.
  const float profile[] = {1, 0, 2, 1, 3, 2};  // (r, y)
  const float v[] = {0.25f, 0.5f, 0.75f};
  Model model;
  CreateModel(model, 1);
  Lathe(model, 0, profile, v, 3, 5, 2.0f);
  const Mesh& mesh = model.meshes[0];
  ASSERT_EQ(mesh.vertexCount, 15u);
  ASSERT_EQ(mesh.triangleCount, 2u * 2 * 4);
  // ring 1 at a quarter turn: (cos, y, -sin) x r
  const Point3 p = mesh.positions[3 + 2];
  EXPECT_NEAR(p.x, 0.0, 1e-6);
  EXPECT_EQ(p.y, 2.0f);
  EXPECT_NEAR(p.z, -3.0, 1e-6);
  // texture coordinate (v-coordinate of the point, running u)
  EXPECT_EQ(mesh.texCoords[3 + 2].u, 0.75f);
  EXPECT_EQ(mesh.texCoords[3 + 2].v, 0.5f);
  // the closing ring exactly at angle 0, with u = the scale
  EXPECT_EQ(mesh.positions[12].x, 1.0f);
  // Exact on purpose: the sine of a rounded full turn is a tiny non-zero number, which would leave
  // a hairline gap between the last ring and the first.
  EXPECT_EQ(mesh.positions[12].z, 0.0f);
  EXPECT_EQ(mesh.texCoords[14].v, 2.0f);
  // first quad: (D, B, A) then (C, D, A)
  const uint32_t expected[6] = {4, 1, 0, 3, 4, 0};
  // A and B are points 0 and 1 of ring 0, C and D the same points of ring 1, hence 0, 1, 3 and 4.
  // The order fixes the winding.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(mesh.indices[k], expected[k]) << k;
}

TEST(Lathe, TwoRingsCoincide) {
  const float profile[] = {1, 0, 2, 1};
  Model model;
  CreateModel(model, 1);
  // One step covers the whole turn, so both rings lie at the start angle and only the running
  // texture coordinate tells them apart. The profile doubles as the `v` array, whose values are
  // not checked here.
  Lathe(model, 0, profile, profile, 2, 2, 1.0f);
  const Mesh& mesh = model.meshes[0];
  ASSERT_EQ(mesh.vertexCount, 4u);
  EXPECT_EQ(mesh.triangleCount, 2u);
  for (int l = 0; l < 2; ++l) {  // equal as numbers (the first ring's z is -0)
    EXPECT_EQ(mesh.positions[l].x, mesh.positions[2 + l].x);
    EXPECT_EQ(mesh.positions[l].y, mesh.positions[2 + l].y);
    EXPECT_EQ(mesh.positions[l].z, mesh.positions[2 + l].z);
  }
  EXPECT_EQ(mesh.texCoords[0].v, 0.0f);
  EXPECT_EQ(mesh.texCoords[2].v, 1.0f);
}

TEST(Profiles, MidpointsAndRefinementCounts) {
  std::vector<float> ten(20);
  for (int i = 0; i < 10; ++i) {
    ten[2 * i] = float(i * i);
    ten[2 * i + 1] = float(i);
  }
  // n points grow to 2n - 1, since a midpoint goes into each of the n - 1 gaps: 10 become 19, with
  // two floats per point.
  std::vector<float> out(19 * 2);
  InsertMidpoints(10, ten.data(), out.data());
  EXPECT_EQ(out[2], 0.5f);  // between (0, 0) and (1, 1)
  EXPECT_EQ(out[3], 0.5f);
  EXPECT_EQ(out[36], 81.0f);
  EXPECT_EQ(out[37], 9.0f);

  float values[19];
  // The last gap is 2 wide instead of 1, so its midpoint is 9 at output 17.
  const float in[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10};
  InsertScalarMidpoints(10, in, values);
  EXPECT_EQ(values[1], 0.5f);
  EXPECT_EQ(values[17], 9.0f);
  EXPECT_EQ(values[18], 10.0f);

  // Refining inserts midpoints twice: 10 points become 19, then 37, and 26 become 51, then 101.
  // The sizes count floats, two per point.
  EXPECT_EQ(RefineProfile(10, ten.data()).size(), 37u * 2);
  EXPECT_EQ(RefineProfile(26, std::vector<float>(52, 1.0f).data()).size(), 101u * 2);
}

TEST(Profiles, SmoothingAveragesFromTheOldValuesAndKeepsTheEnds) {
  float profile[] = {0, 0, 3, 3, 0, 6, 3, 9};
  SmoothProfile(4, profile);
  EXPECT_EQ(profile[0], 0.0f);
  EXPECT_EQ(profile[2], float(3.0 * double(0.33333334f)));  // (0 + 3 + 0) / 3
  EXPECT_EQ(profile[3], float(9.0 * double(0.33333334f)));
  // Point 2 has r = (3 + 0 + 3) / 3 = 2. Averaging in place with the already smoothed neighbour
  // would give (1 + 0 + 3) / 3 instead.
  EXPECT_EQ(profile[4], float(6.0 * double(0.33333334f)));  // uses the old 3, not the new 1
  EXPECT_EQ(profile[6], 3.0f);
  EXPECT_EQ(profile[7], 9.0f);
}

// --- Angle path and sweep ---

TEST(AnglePath, StepsAlongTheTurnedZAxis) {
  const float straight[3 * 4] = {};
  Point3 out[4];
  AnglePath(4, out, straight, 2.5f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].x, 0.0f);
    EXPECT_EQ(out[i].z, 2.5f * i) << i;
  }
  // Each step uses its own angles: a quarter turn about y sends z to x, and
  // about x (after y) sends it down.
  const float turning[3 * 3] = {0, 90, 0, 90, 0, 0, 0, 0, 0};
  AnglePath(3, out, turning, 1.0f);
  EXPECT_NEAR(out[1].x, 1.0, 1e-6);
  EXPECT_NEAR(out[1].z, 0.0, 1e-6);
  EXPECT_NEAR(out[2].x, 1.0, 1e-6);
  EXPECT_NEAR(out[2].y, -1.0, 1e-6);
}

TEST(Sweep, RingCountDependsOnlyOnKeysAndSteps) {
  // Eight keys are laid out though the sweep is told 5: it starts on key 1, so the table needs
  // entries beyond the swept span. Zero angles put key i at z = i.
  std::vector<float> angles(3 * 8, 0.0f);
  std::vector<Point3> points(8);
  AnglePath(8, points.data(), angles.data(), 1.0f);
  const Point3 section[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const float v[4] = {0, 1, 2, 3};
  for (int count : {2, 3, 4}) {
    for (int steps : {1, 3, 7}) {
      Model model;
      CreateModel(model, 1);
      Sweep(model, 0, section, v, count, points.data(), angles.data(), 5, steps, 4.0f);
      // Each of the 4 spans between keys adds `steps` rings, plus one closing ring: 3 steps give
      // 13. With 4 section points that makes 52 vertices.
      const unsigned rings = (5 - 1) * steps + 1;
      EXPECT_EQ(model.meshes[0].vertexCount, rings * count);
      // The section stays open: `count` points make count - 1 strips, with none from the last
      // point back to the first. For 4 points and 13 rings that is 2 * 3 * 12 = 72 triangles.
      EXPECT_EQ(model.meshes[0].triangleCount, 2 * (count - 1) * (rings - 1));
      // the first ring sits on key 1 of the table, the last u is the scale
      EXPECT_EQ(model.meshes[0].positions[0].z, 1.0f);
      EXPECT_NEAR(model.meshes[0].texCoords[size_t(rings - 1) * count].v, 4.0f, 1e-5);
    }
  }
}

}  // namespace
