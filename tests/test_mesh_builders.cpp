// Every builder, run once in precalc order on the headless context, checked
// against the counts and properties the scenes rely on.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "mesh/baked_pictures.h"
#include "mesh/models.h"
#include "mesh/modifiers.h"
#include "mesh/vertex_buffers.h"
#include "platform/rand.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "tests/support/gl_context.h"
#include "tests/support/message_log.h"
#include "tests/test_mesh_fixtures.h"

namespace {

// Builds all the models once for the whole suite, then checks the shared results: vertex and
// triangle counts, positions, normals, buffer names, random offsets and baked pictures. The set-up
// opens the context, resets the state, reserves buffer names and creates the targets before it
// builds, and the tests then read the global models and tables it filled. If no context can be
// opened nothing is built, and SetUp fails each test before its body reads an empty model. The
// last two tests also use GL itself, to read back a painted target and to refill a cube map.
double Length(const Point3& p) { return std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z); }

class BuilderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    opened = OpenTestGlContext(512, 512);
    if (!opened) return;
    MessageLog log;  // packed blocks not yet authored are reported, not shown
    ResetFrameState();
    ReserveBufferNames();
    CreateBuilderTargets();
    // Restarts the random stream just before building, so the builders' first draws equal those of
    // a fresh RandomStream, which the bubble offset test replays.
    ResetRand();
    BuildAllModels();
    messages = log.Lines();
  }
  void SetUp() override { ASSERT_TRUE(opened) << "no headless GL context"; }
  static bool opened;
  static std::vector<std::string> messages;
};
bool BuilderTest::opened = false;
std::vector<std::string> BuilderTest::messages;

TEST_F(BuilderTest, LathedPiecesAndBoard) {
  const Model& pieces = ChessPieceModel;
  ASSERT_EQ(pieces.meshes.size(), 11u);
  // queen top: 26 profile points refined to 101, 32 rings
  EXPECT_EQ(pieces.meshes[3].vertexCount, 101u * 32);
  // 32 rings leave 31 gaps and 101 points leave 100, so there are 3100 cells of two triangles
  // each. The closing ring has vertices of its own.
  EXPECT_EQ(pieces.meshes[3].triangleCount, 2u * 100 * 31);
  // the board: 37 points, 5 rings (four sides and the closing ring)
  const Mesh& board = pieces.meshes[6];
  EXPECT_EQ(board.vertexCount, 4u * 37 + 37);
  // turned by 45 degrees its corners lie on the diagonals, so the faces
  // between them are axis-aligned
  for (uint32_t i = 0; i < board.vertexCount; ++i)
    EXPECT_NEAR(std::fabs(board.positions[i].x), std::fabs(board.positions[i].z), 1e-5) << i;
  // arm rods lathed unrefined, mirrored twice for the posts
  EXPECT_EQ(pieces.meshes[9].vertexCount, 6u * 32);
  // 6 points by 32 rings are 192 vertices, and each of the two mirrors doubles them, to 768.
  EXPECT_EQ(pieces.meshes[7].vertexCount, 4u * 6 * 32);
}

TEST_F(BuilderTest, CubeShellIsTheClosedRoundedBox) {
  const Mesh& shell = CubeShellModel.meshes.at(0);
  EXPECT_EQ(shell.triangleCount, 12u * 1024);
  // On a closed surface without holes V - E + F = 2, and with every edge shared by two triangles E
  // = 3F / 2, so V = 2 + F / 2. Here 12288 triangles need exactly 6146 vertices; more would mean
  // that some were left unwelded.
  EXPECT_EQ(shell.vertexCount, 2u + 12u * 1024 / 2);
  EXPECT_TRUE(IsClosed(shell));
}

TEST_F(BuilderTest, SweptTracksHaveTheirRings) {
  // Points across each strip. All strips have 2531 rings, so n points give 2530 x (n - 1) cells of
  // two triangles: strip 0 has 5062 vertices and 5060 triangles.
  const int raceStripPoints[8] = {2, 3, 4, 2, 3, 2, 4, 3};
  ASSERT_EQ(RaceTrackModel.meshes.size(), 8u);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(RaceTrackModel.meshes[k].vertexCount, 2531u * raceStripPoints[k]) << k;
    EXPECT_EQ(RaceTrackModel.meshes[k].triangleCount, 2u * 2530 * (raceStripPoints[k] - 1)) << k;
  }
  // the ground track: straight two-ring bands from z = -31.25 to 31.25
  const int groundStripPoints[4] = {2, 3, 2, 2};
  ASSERT_EQ(GroundTrackModel.meshes.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const Mesh& strip = GroundTrackModel.meshes[k];
    ASSERT_EQ(strip.vertexCount, 2u * groundStripPoints[k]) << k;
    // Vertices are stored ring by ring, so index 0 begins the near ring and index
    // groundStripPoints[k] begins the far one.
    EXPECT_EQ(strip.positions[0].z, -31.25f) << k;
    EXPECT_EQ(strip.positions[groundStripPoints[k]].z, 31.25f) << k;
    // Over the same length the first two bands run their texture up to 18 and the other two up to
    // 38.
    EXPECT_EQ(strip.texCoords[groundStripPoints[k]].v, k < 2 ? 18.0f : 38.0f) << k;
  }
}

TEST_F(BuilderTest, SpheresLieOnTheirRadiusWithInwardNormals) {
  struct Case {
    const char* name;
    const Model* model;
    double radius;
  };
  for (const Case& c : {Case{"ball shell", &BallShellModel, 0.4}, Case{"bubble", &BubbleModel, 0.006}}) {
    const Mesh& mesh = c.model->meshes.at(0);
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
      const Point3 p = mesh.positions[i], n = mesh.normals[i];
      ASSERT_NEAR(Length(p), c.radius, c.radius * 1e-6) << c.name << " " << i;
      // An inward unit normal is -p / radius. Multiplying by the radius compares it in position
      // units, so one relative tolerance serves both sizes: 4e-7 for the ball and 6e-9 for the
      // bubble.
      ASSERT_NEAR(n.x * c.radius, -p.x, c.radius * 1e-6) << c.name << " " << i;
      ASSERT_NEAR(n.y * c.radius, -p.y, c.radius * 1e-6) << c.name << " " << i;
    }
  }
  EXPECT_EQ(BallShellModel.meshes[0].triangleCount, 12u * 1024);
}

TEST_F(BuilderTest, BranchRecordsHoldSevenChains) {
  for (int r = 0; r < kBranchRecordCount; ++r) {
    const BranchRecord& record = branchRecords[r];
    ASSERT_EQ(record.entryCount, 70u) << r;
    ASSERT_EQ(record.entries.size(), 70u) << r;
    // The chains lie end to end, ten entries each, so entry j of chain e is at 10 e + j. The first
    // entry of each chain has its first six values at zero.
    for (int e = 0; e < 7; ++e) {
      const BranchEntry& start = record.entries[size_t(e) * 10];
      for (int k = 0; k < 6; ++k) EXPECT_EQ(start[k], 0.0f) << r << " chain " << e;
    }
  }
  // record 1: (20, 120, 330, c 2, d 5); chain 1 starts with D = 1.3 x 5, C = 0.7 x 2
  EXPECT_EQ(branchRecords[1].angleY, 120.0f);
  // Index 10 is the start of chain 1; the values are about 6.5 and 1.4. The comparison is exact,
  // so the float factors are widened to double and the product is rounded to float once, at the
  // end.
  EXPECT_EQ(branchRecords[1].entries[10][6], float(double(1.3f) * 5.0f));
  EXPECT_EQ(branchRecords[1].entries[10][7], float(double(0.7f) * 2.0f));
  // entry j = 1 of chain 0: [1] = 30 j + 30 e, [5] = 0.35 C sin(j + 5)
  EXPECT_EQ(branchRecords[1].entries[1][1], 30.0f);
  // Chain 0 takes C at its full 2, so this is 0.7 x sin(6), about -0.196.
  EXPECT_EQ(branchRecords[1].entries[1][5], float(double(0.35f) * 2.0f * std::sin(6.0)));
  EXPECT_EQ(branchRecords[0].entries[2][0], float(360.0 * 2 * std::sin(2.0)));
}

TEST_F(BuilderTest, SceneDataAndBubbleOffsets) {
  EXPECT_EQ(floatingObjectPositions[0].y, 0.4f);
  EXPECT_EQ(floatingObjectPositions[1].y, 0.0f);
  // the first draws of the process: five ball offsets, then 25 cube offsets
  RandomStream fresh;
  // This is 1 / 32767: a draw of 32767 becomes about 1, and after subtracting 0.5 and scaling by
  // 0.6 an offset of about 0.3.
  const double inverse = 3.0518509e-05f;
  for (int i = 0; i < kBallBubbleCount; ++i) {
    // Each expectation consumes the next draw, so the order x, y, z within a ball and ball after
    // ball has to be kept. Dropping or swapping a line would shift the later comparisons, the
    // first cube offset included.
    EXPECT_EQ(ballBubbleOffsets[i].x, float((fresh.Next() * inverse - 0.5) * 0.6f)) << i;
    EXPECT_EQ(ballBubbleOffsets[i].y, float((fresh.Next() * inverse - 0.5) * 0.6f)) << i;
    EXPECT_EQ(ballBubbleOffsets[i].z, float((fresh.Next() * inverse - 0.5) * 0.6f)) << i;
  }
  // The entry after the last drawn one stays at zero.
  EXPECT_EQ(ballBubbleOffsets[kBallBubbleCount].x, 0.0f);
  EXPECT_EQ(cubeBubbleOffsets[0].x, float((fresh.Next() * inverse - 0.5) * 0.5f));
  for (const Point3& p : cubeBubbleOffsets) {
    EXPECT_LE(std::fabs(p.x), 0.25f);
    EXPECT_LE(std::fabs(p.z), 0.25f);
  }
}

TEST_F(BuilderTest, EveryUploadHasItsOwnNameAndNoNormalIsANonNumber) {
  std::set<unsigned> names;
  unsigned uploads = 0;
  for (int i = 0; i < kModelCount; ++i) {
    for (size_t m = 0; m < kModelTable[i].model->meshes.size(); ++m) {
      const Mesh& mesh = kModelTable[i].model->meshes[m];
      for (unsigned name : {mesh.positionBuffer, mesh.indexBuffer, mesh.normalBuffer, mesh.binormalBuffer,
                            mesh.tangentBuffer, mesh.texCoordBuffer, mesh.colourBuffer, mesh.spareVectorBuffer}) {
        // Zero means that no buffer was made for this array. Only positions and indices are
        // required of every mesh, as checked below.
        if (name == 0) continue;
        ++uploads;
        names.insert(name);
      }
      EXPECT_NE(mesh.positionBuffer, 0u) << kModelTable[i].name;
      EXPECT_NE(mesh.indexBuffer, 0u) << kModelTable[i].name;
      for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        if (mesh.normalBuffer) {
          const Point3 n = mesh.normals[v];
          ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z))
              << kModelTable[i].name << " mesh " << m << " vertex " << v;
        }
        // The tangent buffer vouches for the binormals as well, so both arrays are read under this
        // one test.
        if (mesh.tangentBuffer) {
          const Point3 t = mesh.tangents[v], b = mesh.binormals[v];
          ASSERT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z) && std::isfinite(b.x) &&
                      std::isfinite(b.y) && std::isfinite(b.z))
              << kModelTable[i].name << " mesh " << m << " vertex " << v;
        }
      }
    }
  }
  // As many distinct names as uploads means that none was used twice. With a lowest name of 1 and
  // a highest equal to the count, they must fill 1 to uploads without a gap.
  EXPECT_EQ(names.size(), uploads);
  EXPECT_EQ(*names.begin(), 1u);
  EXPECT_EQ(*names.rbegin(), uploads) << "names run 1, 2, 3, ... in upload order";
  EXPECT_LT(uploads, 300u);
  EXPECT_EQ(weldTolerance, 0.0) << "left at 0 by the stage group";
}

TEST_F(BuilderTest, CarPartsAndRoom) {
  ASSERT_EQ(CarPartsModel.meshes.size(), 9u);
  EXPECT_EQ(CarPartsModel.meshes[0].vertexCount, 37u * 64);
  EXPECT_EQ(CarPartsModel.meshes[1].vertexCount, 21u * 64);
  EXPECT_NE(CarPartsModel.meshes[0].tangentBuffer, 0u);
  EXPECT_EQ(CarPartsModel.meshes[1].tangentBuffer, 0u);
  EXPECT_EQ(CarPartsModel.meshes[5].vertexCount, 2u * 2 * 12) << "arm rods mirrored top to bottom";
  // the lathe's closing ring and first ring share position normals
  const Mesh& tyre = CarPartsModel.meshes[0];
  // With 37 points to a ring, ring 63 starts at vertex 2331 and lies on ring 0. Different normals
  // there would show as a shading seam along the tyre.
  for (int l = 0; l < 37; ++l) EXPECT_TRUE(SamePoints(&tyre.normals[l], &tyre.normals[63 * 37 + l], 1)) << l;
  ASSERT_EQ(RoomModel.meshes.size(), 5u);
  EXPECT_EQ(RoomModel.meshes[1].positions[0].x, -6.8f * 1.87f);
  EXPECT_EQ(RoomModel.meshes[1].positions[0].y, -0.25f);
}

TEST_F(BuilderTest, WeldedHalvesKeepNoSeam) {
  // Mirrored halves welded before subdivision share their plane vertices,
  // so no two vertices end up at one position (an open seam would leave
  // pairs there, and smoothing would pull them apart).
  struct Case {
    const char* name;
    const Model* model;
  };
  for (const Case& c : {Case{"car", &RaceCarModel}, Case{"figure", &FigureModel}, Case{"knight", &KnightHeadModel},
                        Case{"rook", &RookTopModel}}) {
    // An empty model would pass the loop below without a single check, so it is ruled out first.
    ASSERT_FALSE(c.model->meshes.empty()) << c.name;
    for (size_t m = 0; m < c.model->meshes.size(); ++m) {
      const Mesh& mesh = c.model->meshes[m];
      std::vector<std::array<float, 3>> points;
      for (uint32_t i = 0; i < mesh.vertexCount; ++i)
        points.push_back({mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z});
      // Sorting brings equal positions next to each other, so one pass over neighbours finds any
      // pair. The match is exact: two vertices a rounding step apart count as different.
      std::sort(points.begin(), points.end());
      EXPECT_TRUE(std::adjacent_find(points.begin(), points.end()) == points.end()) << c.name << " mesh " << m;
    }
  }
  // the loading object: the welded blob, four then sixteen times, then 784 times
  EXPECT_EQ(LoaderBlobModel.meshes[0].triangleCount, 112u * 4 * 16 * 784);
}

TEST_F(BuilderTest, PaintPictureIsARedFieldWithTheCarsStrips) {
  // The set-up has already painted this target. It is bound here only for reading, so both reads
  // must come before UnbindTarget.
  BindTarget(BakeTarget);
  const std::vector<unsigned char> corner = ReadPixelsRgb(0, 0, 1, 1);
  std::vector<unsigned char> all = ReadPixelsRgb(0, 0, 1024, 1024);
  UnbindTarget();
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[1], 0);
  EXPECT_EQ(corner[2], 0);
  // The strips come from meshes 5 and 6, so their pixels are expected only if the car has at least
  // seven meshes.
  if (RaceCarModel.meshes.size() > 6) {
    size_t black = 0, white = 0;
    // Three bytes make a pixel, and it counts only if all of them are exactly 0 or exactly 255.
    // Blended edge pixels and the red field fall in neither sum.
    for (size_t i = 0; i < all.size(); i += 3) {
      black += all[i] == 0 && all[i + 1] == 0 && all[i + 2] == 0;
      white += all[i] == 255 && all[i + 1] == 255 && all[i + 2] == 255;
    }
    EXPECT_GT(black, 1000u) << "mesh 6 in black";
    EXPECT_GT(white, 1000u) << "mesh 5 twice in white";
  }
}

TEST_F(BuilderTest, WindowCubeFacesAllShowTheWindowPicture) {
  // A stand-in WindowTexture: green over the lower-left 512 x 512 of the
  // window, so every face receives green.
  const unsigned char green[2 * 2 * 3] = {0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0};
  glBindTexture(GL_TEXTURE_2D, 38);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, green);
  // GL's default minifying filter needs mipmaps; with level 0 alone the texture would be
  // incomplete and the green would not be drawn.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glViewport(0, 0, 512, 512);
  FillWindowCube();
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, WindowCube);
  std::vector<unsigned char> face(512 * 512 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int f = 0; f < 6; ++f) {
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + f, 0, GL_RGB, GL_UNSIGNED_BYTE, face.data());
    // The first pixel, the one at row 256 and column 256, and the last. All three offsets are
    // multiples of 3, so i is a red byte and i + 1 a green one.
    for (size_t i : {size_t(0), face.size() / 2 + 3 * 256, face.size() - 3}) {
      EXPECT_EQ(face[i], 0) << "face " << f;
      EXPECT_EQ(face[i + 1], 255) << "face " << f;
    }
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, 0);
}

}  // namespace
