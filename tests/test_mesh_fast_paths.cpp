// Subdivide, Smooth, Weld, PositionNormals and the tangent matching find
// their neighbours through hashes and vertex-to-triangle lists. Here each is
// compared, bit for bit, with a plain transcription of the scan it replaces,
// on the show's own models and the steps the builders apply to them.
#include <cmath>
#include <functional>

#include "mesh/build_steps.h"
#include "mesh/models.h"
#include "mesh/modifiers.h"
#include "mesh/normals.h"
#include "mesh/primitives.h"
#include "mesh/shape_data.h"
#include "tests/test_mesh_fixtures.h"

namespace {

// --- The plain scans ---

void ReferenceSubdivideOnce(Mesh& mesh) {
  // One record per edge as a triangle walked it, from first to second, with the index of the
  // vertex created at its middle.
  struct EdgeRecord {
    uint32_t first, second, created;
  };
  std::vector<EdgeRecord> records;
  // Working copies, because new vertices are appended while the mesh's own arrays keep their old
  // size until ResizeMesh.
  std::vector<Point3> positions(mesh.positions.begin(), mesh.positions.end());
  std::vector<TexCoord> texCoords(mesh.texCoords.begin(), mesh.texCoords.end());
  // Returns the index of the middle vertex of edge a-b. Only an edge recorded in the opposite
  // direction is reused: after (4, 7) was recorded, asking for (7, 4) gives the same vertex, while
  // a second (4, 7) gets a new one. Records are never removed and the earliest match wins.
  auto midpoint = [&](uint32_t a, uint32_t b) {
    for (const EdgeRecord& r : records)  // in creation order
      if (r.first == b && r.second == a) return r.created;
    const uint32_t created = uint32_t(positions.size());
    // The sum is taken in double and rounded to float once, after halving; another order of
    // rounding could change the last bit.
    positions.push_back({float((double(positions[a].x) + positions[b].x) * 0.5),
                         float((double(positions[a].y) + positions[b].y) * 0.5),
                         float((double(positions[a].z) + positions[b].z) * 0.5)});
    texCoords.push_back({float((double(texCoords[a].u) + texCoords[b].u) * 0.5),
                         float((double(texCoords[a].v) + texCoords[b].v) * 0.5)});
    records.push_back({a, b, created});
    return created;
  };
  std::vector<uint32_t> indices;
  for (unsigned t = 0; t < mesh.triangleCount; ++t) {
    const uint32_t i0 = mesh.indices[3 * t], i1 = mesh.indices[3 * t + 1], i2 = mesh.indices[3 * t + 2];
    // The order of these calls fixes the numbering. When no edge is reused and n vertices exist,
    // d, c and b become n, n + 1 and n + 2.
    const uint32_t d = midpoint(i0, i1), c = midpoint(i1, i2), b = midpoint(i2, i0);
    // Three corner triangles, then the middle one, all in the winding of the original triangle.
    indices.insert(indices.end(), {i0, d, b, d, i1, c, c, i2, b, c, b, d});
  }
  // The resize has to come first, since the copies below write through begin() and need the larger
  // arrays.
  ResizeMesh(mesh, unsigned(positions.size()), unsigned(indices.size() / 3));
  std::copy(positions.begin(), positions.end(), mesh.positions.begin());
  std::copy(texCoords.begin(), texCoords.end(), mesh.texCoords.begin());
  std::copy(indices.begin(), indices.end(), mesh.indices.begin());
}

// Moves each vertex to the mean of itself and the other two corners of every triangle using it. A
// neighbour reached through two triangles counts twice, so a vertex in two triangles averages five
// points.
void ReferenceSmoothOnce(Mesh& mesh) {
  // Results are kept apart so that every vertex is averaged from unsmoothed positions, whatever
  // the visiting order.
  std::vector<Point3> smoothed(mesh.vertexCount);
  for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
    double x = mesh.positions[i].x, y = mesh.positions[i].y, z = mesh.positions[i].z;
    // Starts at 1 for the vertex itself, so a vertex in no triangle stays where it is and the
    // division is never by zero.
    int count = 1;
    for (unsigned t = 0; t < mesh.triangleCount; ++t) {  // every triangle, for every vertex
      const uint32_t* corner = &mesh.indices[3 * t];
      // The first corner that is vertex i. In a collapsed triangle naming i twice, the second
      // occurrence counts as a neighbour and adds the vertex's own position again.
      int own = -1;
      for (int k = 0; k < 3 && own < 0; ++k)
        if (corner[k] == i) own = k;
      if (own < 0) continue;
      for (int k = 0; k < 3; ++k) {
        if (k == own) continue;
        x += mesh.positions[corner[k]].x;
        y += mesh.positions[corner[k]].y;
        z += mesh.positions[corner[k]].z;
      }
      count += 2;
    }
    // Multiplying by the reciprocal can round differently from dividing by count, which matters in
    // a bitwise comparison.
    smoothed[i] = {float(x * (1.0 / count)), float(y * (1.0 / count)), float(z * (1.0 / count))};
  }
  std::copy(smoothed.begin(), smoothed.end(), mesh.positions.begin());
}

// A strict test on each axis, not a distance: with e = 0.1, points 0.09 apart on all three axes
// are close. With e = 0 nothing is close, not even equal points.
bool ReferenceClose(const Point3& a, const Point3& b, double e) {
  return std::fabs(double(a.x) - b.x) < e && std::fabs(double(a.y) - b.y) < e && std::fabs(double(a.z) - b.z) < e;
}

// Merges each vertex into the earliest kept one close to it, which keeps its own position and
// texture coordinates. Closeness is not passed along: at e = 0.1, points at 0, 0.08 and 0.16 on
// one axis leave two, since 0.16 is compared with 0.
void ReferenceWeld(Mesh& mesh, double e) {
  std::vector<Point3> positions(mesh.positions.begin(), mesh.positions.end());
  std::vector<TexCoord> texCoords(mesh.texCoords.begin(), mesh.texCoords.end());
  for (size_t j = 0; j < positions.size(); ++j) {
    for (size_t m = j + 1; m < positions.size();) {
      if (!ReferenceClose(positions[m], positions[j], e)) {
        ++m;
        continue;
      }
      // Redirects the merged vertex and closes the gap its removal leaves: with j = 1 and m = 3,
      // index 3 becomes 1 and index 5 becomes 4. This must go with the erasures below, or indices
      // and vertices drift apart.
      for (uint32_t& index : mesh.indices) {
        if (index == m) index = uint32_t(j);
        else if (index > m) --index;
      }
      positions.erase(positions.begin() + long(m));
      texCoords.erase(texCoords.begin() + long(m));  // and test the vertex now at m
    }
  }
  // The triangle count is left alone, so triangles collapsed by the weld stay in the mesh with
  // repeated indices.
  mesh.vertexCount = unsigned(positions.size());
  mesh.positions.assign(positions.begin(), positions.end());
  mesh.texCoords.assign(texCoords.begin(), texCoords.end());
}

// Sums the normals of all triangles with a corner close to the vertex's position, whether or not
// they share its index, then normalises. Similar normals count once, so at a cube corner the two
// triangles of a split face weigh no more than one, and the result is (1, 1, 1) / sqrt(3) up to
// signs.
void ReferencePositionNormals(Mesh& mesh, double e) {
  FaceNormals(mesh);
  for (uint32_t j = 0; j < mesh.vertexCount; ++j) {
    double sx = 0, sy = 0, sz = 0;
    // Normals already added for this vertex. The tolerance used for positions also decides whether
    // two normals are the same.
    std::vector<Point3> distinct;
    for (unsigned t = 0; t < mesh.triangleCount; ++t) {
      bool touches = false;
      for (int k = 0; k < 3; ++k) touches = touches || ReferenceClose(mesh.positions[mesh.indices[3 * t + k]], mesh.positions[j], e);
      if (!touches) continue;
      const Point3 n = mesh.faceNormals[t];
      bool seen = false;
      for (const Point3& d : distinct) seen = seen || ReferenceClose(d, n, e);
      if (seen) continue;
      distinct.push_back(n);
      sx += n.x;
      sy += n.y;
      sz += n.z;
    }
    const double squared = sx * sx + sy * sy + sz * sz;
    const double scale = squared > 0.0 ? 1.0 / std::sqrt(squared) : 1.0;  // zero stays zero
    mesh.normals[j] = {float(sx * scale), float(sy * scale), float(sz * scale)};
  }
}

// Sums the face tangents and binormals of every matching triangle, without dropping similar ones
// as the normals do, then makes both perpendicular to the normal. mesh.normals must therefore be
// filled beforehand.
void ReferenceVertexTangents(Mesh& mesh, bool byPosition) {
  FaceTangents(mesh);
  for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
    double t[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    for (unsigned f = 0; f < mesh.triangleCount; ++f) {
      bool matches = false;
      for (int k = 0; k < 3; ++k) {
        const uint32_t corner = mesh.indices[3 * f + k];
        const Point3 &p = mesh.positions[corner], &q = mesh.positions[i];
        // By position the match is exact, with no tolerance, and joins separate vertices at one
        // point; by index such vertices keep their own sums.
        matches = matches || (byPosition ? (p.x == q.x && p.y == q.y && p.z == q.z) : corner == i);
      }
      if (!matches) continue;
      t[0] += mesh.faceTangents[f].x, t[1] += mesh.faceTangents[f].y, t[2] += mesh.faceTangents[f].z;
      b[0] += mesh.faceBinormals[f].x, b[1] += mesh.faceBinormals[f].y, b[2] += mesh.faceBinormals[f].z;
    }
    // zero sums stay zero
    auto unit = [](double x, double y, double z) {
      const double squared = x * x + y * y + z * z;
      const double s = squared > 0.0 ? 1.0 / std::sqrt(squared) : 1.0;
      return Point3{float(x * s), float(y * s), float(z * s)};
    };
    // The sums are normalised and rounded to float before the projection below, which normalises
    // again; skipping this first rounding could change the final bits.
    mesh.tangents[i] = unit(t[0], t[1], t[2]);
    mesh.binormals[i] = unit(b[0], b[1], b[2]);
    // Removes the part of v along the normal, which must have unit length. For v = (0.6, 0.8, 0)
    // and n = (0, 1, 0), d is 0.8, leaving (0.6, 0, 0), normalised to (1, 0, 0). Tangent and
    // binormal are not made perpendicular to each other.
    auto perpendicular = [&](Point3& v) {
      const Point3 n = mesh.normals[i];
      const double d = double(v.x) * n.x + double(v.y) * n.y + double(v.z) * n.z;
      v = unit(v.x - d * n.x, v.y - d * n.y, v.z - d * n.z);
    };
    perpendicular(mesh.tangents[i]);
    perpendicular(mesh.binormals[i]);
  }
}

// --- Comparison ---

::testing::AssertionResult SameMesh(const Mesh& fast, const Mesh& plain, const char* step) {
  // Counts go first because the checks below use one mesh's counts to index both. Normals and
  // tangents are not compared here.
  if (fast.vertexCount != plain.vertexCount || fast.triangleCount != plain.triangleCount)
    return ::testing::AssertionFailure() << step << ": counts " << fast.vertexCount << "/" << fast.triangleCount
                                         << " vs " << plain.vertexCount << "/" << plain.triangleCount;
  if (!std::equal(plain.indices.begin(), plain.indices.end(), fast.indices.begin()))
    return ::testing::AssertionFailure() << step << ": indices differ";
  for (uint32_t i = 0; i < fast.vertexCount; ++i)
    if (Bits(fast.texCoords[i].u) != Bits(plain.texCoords[i].u) || Bits(fast.texCoords[i].v) != Bits(plain.texCoords[i].v))
      return ::testing::AssertionFailure() << step << ": texture coordinate " << i << " differs";
  auto result = SamePoints(fast.positions.data(), plain.positions.data(), fast.vertexCount);
  if (!result) return result << " (" << step << ", positions)";
  return ::testing::AssertionSuccess();
}

Mesh Loaded(const PackedModelData& data) {
  Model model;
  LoadModel(model, data);
  return model.meshes[0];
}

// Runs one step the fast way and the plain way and compares.
void CompareStep(Mesh& fast, Mesh& plain, const char* step, const std::function<void(Mesh&)>& fastStep,
                 const std::function<void(Mesh&)>& plainStep) {
  // Both meshes are changed in place, so a following step starts from each side's own result.
  fastStep(fast);
  plainStep(plain);
  EXPECT_TRUE(SameMesh(fast, plain, step));
}

// Adapts the model-wide Weld, which reads its tolerance from a global, to a single mesh. The
// global is left at 0, not at its former value, so a test that needs it afterwards must set it
// again.
void Weld(Mesh& mesh, double tolerance) {
  Model model = MakeModel(std::move(mesh));
  weldTolerance = tolerance;
  Weld(model, AllMeshes);
  weldTolerance = 0.0;
  mesh = std::move(model.meshes[0]);
}

void Passes(Mesh& fast, Mesh& plain, const char* name, int passes, void (*modifier)(Model&, unsigned, int),
            void (*reference)(Mesh&)) {
  // Comparing after every pass shows the first one that differs. The modifier's argument of 2 has
  // to amount to a single pass, because the reference runs once per call. A failed assertion
  // leaves only this helper, and the calling test carries on.
  for (int pass = 0; pass < passes; ++pass) {
    Model model = MakeModel(std::move(fast));
    modifier(model, AllMeshes, 2);
    fast = std::move(model.meshes[0]);
    reference(plain);
    ASSERT_TRUE(SameMesh(fast, plain, name)) << "pass " << pass;
  }
}

class FastPathTest : public ::testing::Test {
 protected:
  // The tolerance is global and would otherwise leak into later tests; this runs even when an
  // assertion ends a test early.
  void TearDown() override { weldTolerance = kInitialWeldTolerance; }
};

TEST_F(FastPathTest, WeldSubdivideSmoothOnTheRoundedCubes) {
  // The corner cubes and floor tile: weld at 0.1, four subdivision passes,
  // two smoothing passes.
  Mesh fast = Loaded(kCubeModelData), plain = fast;
  CompareStep(fast, plain, "weld", [](Mesh& m) { Weld(m, 0.1); }, [](Mesh& m) { ReferenceWeld(m, 0.1); });
  // Welding comes first so that neighbouring faces share indices and their edges can be found
  // reversed. Four passes turn each triangle into 256.
  Passes(fast, plain, "subdivide", 4, Subdivide, ReferenceSubdivideOnce);
  Passes(fast, plain, "smooth", 2, Smooth, ReferenceSmoothOnce);
}

TEST_F(FastPathTest, SubdivideTheUnweldedCube) {
  // The ball shell's start: every face separate, so edges meet unreversed
  // copies along the cube's edges.
  Mesh fast = Loaded(kCubeModelData), plain = fast;
  Passes(fast, plain, "subdivide", 4, Subdivide, ReferenceSubdivideOnce);
}

TEST_F(FastPathTest, WeldWithManyMergesAndCollapse) {
  // Hexagonal prism unwelded, every corner in three to six copies; then a
  // tolerance wider than the prism.
  Model prism;
  LoadModel(prism, kHexPrismModelData);
  Unweld(prism, AllMeshes);
  // Every tolerance starts again from the unwelded prism. Once it exceeds the prism's size, all
  // vertices fall to vertex 0 and every index becomes 0.
  for (double tolerance : {0.05, 0.5, 5.0, 100.0}) {
    Mesh fast = prism.meshes[0], plain = fast;
    CompareStep(fast, plain, "weld", [&](Mesh& m) { Weld(m, tolerance); },
                [&](Mesh& m) { ReferenceWeld(m, tolerance); });
  }
}

TEST_F(FastPathTest, ToleranceSpanningSeveralVertices) {
  // The floor tile's dense grid welded coarsely: many vertices lie close to
  // two or more kept ones (the earliest must win), triangles collapse, and
  // smoothing, subdivision and position normals then meet degenerate
  // triangles and crowded neighbourhoods.
  Model tile;
  LoadModel(tile, kCubeModelData);
  WeldAt(tile, 0.1);
  Subdivide(tile, AllMeshes, 5);
  ScaleModel(tile, AllMeshes, 0.04f);
  Mesh fast = tile.meshes[0], plain = fast;
  // grid spacing 0.036, tolerance 0.05: neighbours and diagonals merge
  CompareStep(fast, plain, "coarse weld", [](Mesh& m) { Weld(m, 0.05); }, [](Mesh& m) { ReferenceWeld(m, 0.05); });
  // Guards against a weld that merges too little to test anything. A kept vertex absorbs
  // neighbours 0.036 away but not those at 0.072, so roughly one in four remains.
  EXPECT_LT(fast.vertexCount, tile.meshes[0].vertexCount / 3);
  Passes(fast, plain, "smooth", 1, Smooth, ReferenceSmoothOnce);
  Passes(fast, plain, "subdivide", 1, Subdivide, ReferenceSubdivideOnce);
  Model model = MakeModel(fast);
  // Set again because the Weld helper above left it at 0.
  weldTolerance = 0.05;
  PositionNormals(model, AllMeshes);
  ReferencePositionNormals(plain, 0.05);
  EXPECT_TRUE(SamePoints(model.meshes[0].normals.data(), plain.normals.data(), plain.vertexCount));
}

// The chess pawn top as the builder lathes it, and the mirrored arm posts.
Model LathedPieces() {
  static const float kPawnTop[11 * 2] = {
      -0.0004f, 22.4399f,  -11.1444f, 22.4399f,  -22.5303f, 11.9072f, -22.0898f, -7.168f,
      -10.9733f, -15.746f, -10.6229f, -16.8305f, -12.1514f, -40.8536f, -17.5914f, -59.1844f,
      -42.8883f, -78.4752f, -42.6507f, -78.9802f, -39.1761f, -78.9802f,
  };
  static const float kArmRod[6 * 2] = {-0.001f, 19.1882f,   -123.568f, 19.1882f, -130.714f, 18.4988f,
                                       -130.739f, -19.9748f, -124.787f, -20.7358f, -0.001f, -21.4022f};
  Model model;
  CreateModel(model, 2);
  const std::vector<float> refined = RefineProfile(11, kPawnTop);
  // The 41 points fit four pieces per profile segment: 11 points make 10 segments, and 4 * 10 + 1
  // = 41. The tyre's 10 points give 37 in the same way, so a changed profile needs a changed
  // count.
  Lathe(model, 0, refined.data(), refined.data(), 41, 32, 0.0f);
  Lathe(model, 1, kArmRod, kArmRod, 6, 32, 0.0f);
  ScaleModel(model, AllMeshes, 0.002f);
  // Scaling precedes the move so that the offset is not scaled too; in the other order -1.6 would
  // end up as -0.96.
  ScaleModel(model, 1, 0.6f, 0.7f, 0.6f);
  TranslateModel(model, 1, -1.6f, -0.27f, 1.6f);
  Mirror(model, 1, 0);
  Mirror(model, 1, 2);
  return model;
}

TEST_F(FastPathTest, PositionNormalsAndWeldOnLathedPieces) {
  const Model pieces = LathedPieces();
  for (const Mesh& source : pieces.meshes) {
    Mesh fast = source, plain = source;
    // Normals are computed on a copy, so fast itself keeps its old ones; the weld comparison below
    // does not look at normals.
    Model model = MakeModel(fast);
    weldTolerance = 0.00001;
    PositionNormals(model, AllMeshes);
    ReferencePositionNormals(plain, 0.00001);
    EXPECT_TRUE(SamePoints(model.meshes[0].normals.data(), plain.normals.data(), plain.vertexCount));
    // the closing ring and the poles merge
    CompareStep(fast, plain, "weld", [](Mesh& m) { Weld(m, 0.00001); },
                [](Mesh& m) { ReferenceWeld(m, 0.00001); });
    EXPECT_LT(fast.vertexCount, source.vertexCount);
  }
}

TEST_F(FastPathTest, TangentsOfTheTyreAndTheBallCore) {
  // The tyre: lathed, position normals, tangents by index. The ball core
  // (one subdivision pass fewer than the builder's): twisted, vertex
  // normals, tangents by position.
  static const float kTyre[10 * 2] = {19.028f, 18.996f,  19.22f,  21.41f,   23.684f, 23.996f,  33.696f,
                                      23.996f, 35.0f,    21.884f, 35.0f,    -22.57f, 33.696f,  -24.004f,
                                      23.684f, -24.004f, 18.678f, -21.004f, 18.678f, -19.004f};
  Model tyre;
  CreateModel(tyre, 1);
  const std::vector<float> refined = RefineProfile(10, kTyre);
  Lathe(tyre, 0, refined.data(), refined.data() + 1, 37, 64, 2.0f);
  ScaleModel(tyre, AllMeshes, 0.004f);
  weldTolerance = 0.00001;
  PositionNormals(tyre, AllMeshes);

  Model core;
  LoadModel(core, kCubeModelData);
  ScaleModel(core, AllMeshes, 0.002f, 0.038f, 0.026f);
  Subdivide(core, AllMeshes, 5);
  // The twist follows the subdivision so that there are vertices along the faces to move, and
  // precedes the normals, which depend on the final shape.
  TwistColumn(core);
  VertexNormals(core, AllMeshes);

  struct Case {
    const char* name;
    Model* model;
    TangentMatch match;
  };
  for (const Case& c : {Case{"tyre", &tyre, TangentMatch::ByIndex}, Case{"ball core", &core, TangentMatch::ByPosition}}) {
    // Copied before VertexTangents runs, so both sides start from the same positions and normals.
    Mesh plain = c.model->meshes[0];
    // Orthogonalising must be on, as the reference always does it.
    VertexTangents(*c.model, AllMeshes, c.match, TangentOrthogonalise::Yes);
    ReferenceVertexTangents(plain, c.match == TangentMatch::ByPosition);
    const Mesh& fast = c.model->meshes[0];
    EXPECT_TRUE(SamePoints(fast.tangents.data(), plain.tangents.data(), plain.vertexCount)) << c.name;
    EXPECT_TRUE(SamePoints(fast.binormals.data(), plain.binormals.data(), plain.vertexCount)) << c.name;
  }
}

TEST_F(FastPathTest, ThePackedModelsThroughTheirBuildersFirstSteps) {
  // Each authored half or element as its builder starts on it: mirrored or
  // copied round, scaled, welded at the builder's tolerance, then one round
  // of subdivision and smoothing, every step compared.
  struct Case {
    const char* name;
    const PackedModelData* data;
    // Applied once to the loaded model, before the fast and plain copies are taken, so any
    // difference comes from the compared steps.
    std::function<void(Model&)> prepare;
    double tolerance;
  };
  const Case cases[] = {
      {"car", &kCarModelData, [](Model& m) { Mirror(m, AllMeshes, 0); ScaleModel(m, AllMeshes, 0.0005f * 26.96f); },
       0.00001},
      {"rim element", &kRimElementModelData, [](Model& m) { RadialCopies(m, 0, 22.5f, 4); }, 0.00001},
      {"figure", &kFigureModelData, [](Model& m) { TranslateModel(m, 0, -4.524f, 6.58f, 0.0f); Mirror(m, 0, 0); },
       0.01},
      {"knight half", &kKnightHalfModelData, [](Model& m) { Mirror(m, AllMeshes, 2); }, 0.01},
      {"claw", &kClawModelData, [](Model& m) { Mirror(m, 0, 0); Mirror(m, AllMeshes, 2); }, 0.02},
      {"blob", &kBlobModelData, [](Model&) {}, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model model;
    ASSERT_TRUE(LoadModel(model, *c.data));
    c.prepare(model);
    Mesh fast = model.meshes[0], plain = fast;
    CompareStep(fast, plain, "weld", [&](Mesh& m) { Weld(m, c.tolerance); },
                [&](Mesh& m) { ReferenceWeld(m, c.tolerance); });
    // The case is recognised by the address of its data. For the others, a drop in vertex count
    // proves that the weld really merged something.
    if (c.data != &kBlobModelData) {  // the blob has no duplicates to begin with
      EXPECT_LT(fast.vertexCount, model.meshes[0].vertexCount) << "the halves or copies joined";
    }
    Passes(fast, plain, "subdivide", 1, Subdivide, ReferenceSubdivideOnce);
    Passes(fast, plain, "smooth", 1, Smooth, ReferenceSmoothOnce);
  }
}

}  // namespace
