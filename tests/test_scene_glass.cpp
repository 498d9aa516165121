// Glass objects and scene 3 (rolling glass balls): the formations and the
// rolling they carry, the flash and wave windows, the depth sort, the
// snapshot chain of a glass object, and a rendered frame of the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/show_clock.h"
#include "mesh/models.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/carried_state.h"
#include "scenes/glass.h"
#include "scenes/scenes.h"
#include "shell/precalc.h"
#include "tests/support/gl_context.h"
#include "tests/test_render_fixtures.h"

namespace {

// The frame step of a frame at 60 fps (16 2/3 ms).
constexpr float kSixtyFpsStep = 1000.0f / 60.0f * kFrameStepPerMilli;

// One step of scene 3 at demo time t, one frame at 60 fps long unless told.
void StepAt(float t, float step = kSixtyFpsStep) {
  demoTime = t;
  frameStep = step;
  kGlassBallsScene.step();
}

// The values of the scene report's line `name`.
std::vector<double> ReportValues(const Scene& scene, const std::string& name) {
  StateReport report;
  scene.report(report);
  const std::string& text = report.Text();
  const std::string key = name + " ";
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (line.compare(0, key.size(), key) == 0) {
      std::vector<double> values;
      const char* p = line.c_str() + key.size();
      char* next = nullptr;
      for (double v = std::strtod(p, &next); next != p; v = std::strtod(p, &next)) {
        values.push_back(v);
        p = next;
      }
      return values;
    }
    at = end + 1;
  }
  return {};
}

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }

// --- Formations ---

TEST(GlassBallFormations, PositionsByWindowIncludingTheWindowEdges) {
  struct Case {
    const char* name;
    float t;
    int count, ball;
    double x, y, z;
  };
  const double t50 = 50.0f, tEdge = 52.40865f, tRow2 = 52.41f, t55 = 55.5f, t60 = 60.0f, t65 = 65.0f;
  const double q4 = 2.09f + 1.3f * t55;                                // triad 1, ball 1
  const double cx7 = Sin(t60 + 4.18f) + 1, cz7 = Cos(t60 + 4.18f) + 1;  // triad 2's centre
  const double q7 = t60 + 2.09f;
  const double c5 = 2 * double(2.09f);  // ring 1, ball 2
  const double q4s = double(2.09f) + 1.045f;
  const Case cases[] = {
      {"two rows b 2, ball 0", 50.0f, 8, 0, 2, 0.32f * std::fabs(Sin(5 * t50)) + 0.42f, 0},
      {"two rows b 2, ball 5", 50.0f, 8, 5, 3.5, 0.32f * std::fabs(Sin(5 + 5 * t50)) + 0.42f, 2 * Sin(10) + 2},
      {"last frame of the first rows", 52.40865f, 8, 0, 2, 0.32f * std::fabs(Sin(5 * tEdge)) + 0.42f,
       -2 * (tEdge - 50)},
      {"first frame of the second rows", 52.41f, 8, 0, 0, 0.32f * std::fabs(Sin(5 * tRow2)) + 0.42f,
       -2 * (tRow2 - 7 - 50)},
      {"second rows, ball 7", 52.41f, 8, 7, 6.3 - 3, 0.32f * std::fabs(Sin(7 + 5 * tRow2)) + 0.42f,
       2 * Sin(14) - 2 * (tRow2 - 7 - 51)},
      {"spinning triads, ball 4", 55.5f, 9, 4, 0.5 * Sin(q4) + 2, 0.42f, 0.5 * Cos(q4) + 1.5},
      {"orbiting triads, ball 7", 60.0f, 9, 7, cx7 + 0.5 * Sin(q7), 0.42f, cz7 + 0.5 * Cos(q7)},
      {"bouncing rings, ball 5", 65.0f, 9, 5, 1.2f * Sin(t65 + c5) + 2,
       std::fabs(0.4f * Sin(5 * t65 + c5 + 0.7f - 3)) + 0.42f, 1.2f * Cos(t65 + c5)},
      {"stack, middle layer", 70.0f, 10, 4, 0.465f * Sin(q4s) + 4, 0.4f, 0.465f * Cos(q4s) + 2},
      {"stack, top", 70.0f, 10, 9, 4, 1.715f, 2},
  };
  for (const Case& c : cases) {
    ResetCarriedState();
    StepAt(c.t);
    EXPECT_EQ(glassObjectCount, c.count) << c.name;
    const GlassObject& b = glassObjects[c.ball];
    EXPECT_NEAR(b.x, c.x, 2e-5) << c.name;
    EXPECT_NEAR(b.y, c.y, 2e-5) << c.name;
    EXPECT_NEAR(b.z, c.z, 2e-5) << c.name;
    const std::vector<double> reported = ReportValues(kGlassBallsScene, "object " + std::to_string(c.ball));
    ASSERT_EQ(reported.size(), 3u) << c.name;
    EXPECT_EQ(float(reported[2]), b.z) << c.name;
  }
}

// In the rows each ball moves 0.2 along -z between its look-back and
// current positions: 16 x 0.2 degrees per 60 fps frame about -x, and as
// much more as a frame is longer.
TEST(GlassBallRolling, AnglesGrowByTheLookBackDistanceAboutTheTurnedMotion) {
  ResetCarriedState();
  StepAt(50.0f);
  for (int j = 0; j < 8; ++j) {
    EXPECT_NEAR(glassRollingAngles[j], 3.2, 1e-4) << "ball " << j;
    EXPECT_NEAR(glassObjects[j].a, -1.0, 1e-6) << "ball " << j;
    EXPECT_EQ(glassObjects[j].b, 0.0f) << "ball " << j;
    EXPECT_NEAR(glassObjects[j].c, 0.0, 1e-6) << "ball " << j;
    EXPECT_NEAR(glassPreviousPositions[j].z, glassObjects[j].z + 0.2, 1e-4) << "ball " << j;
  }
  for (int j = 8; j < kGlassObjectCapacity; ++j) EXPECT_EQ(glassRollingAngles[j], 0.0f) << "ball " << j;
  StepAt(50.1f);
  StepAt(53.0f);  // the second rows: the same look-back distance
  for (int j = 0; j < 8; ++j) EXPECT_NEAR(glassRollingAngles[j], 9.6, 1e-4) << "ball " << j;
  StepAt(53.1f, 2.5f * kSixtyFpsStep);  // a 24 fps frame
  for (int j = 0; j < 8; ++j) EXPECT_NEAR(glassRollingAngles[j], 17.6, 1e-4) << "ball " << j;

  ResetCarriedState();
  for (int j = 0; j < kGlassObjectCapacity; ++j) {
    EXPECT_EQ(glassRollingAngles[j], 0.0f);
    EXPECT_EQ(glassObjects[j].a, 0.0f);
    EXPECT_EQ(glassPreviousPositions[j].z, 0.0f);
  }
  EXPECT_EQ(glassObjectCount, 9);
}

TEST(GlassBallRolling, TheStackKeepsTheAnglesAndAxesTheRingsLeft) {
  ResetCarriedState();
  for (float t = 66.0f; t <= 67.8f; t += 0.1f) StepAt(t);
  float angles[kGlassObjectCapacity];
  GlassObject axes[kGlassObjectCapacity];
  for (int j = 0; j < kGlassObjectCapacity; ++j) {
    angles[j] = glassRollingAngles[j];
    axes[j] = glassObjects[j];
  }
  for (int j = 0; j < 9; ++j) EXPECT_GT(angles[j], 0.0f) << "ball " << j << " rolled in the rings";

  for (float t : {67.8196f, 69.0f, 73.9f}) {
    StepAt(t);
    EXPECT_EQ(glassObjectCount, 10);
    for (int j = 0; j < kGlassObjectCapacity; ++j) {
      EXPECT_EQ(glassRollingAngles[j], angles[j]) << "t " << t << " ball " << j;
      EXPECT_EQ(glassObjects[j].a, axes[j].a) << "t " << t << " ball " << j;
      EXPECT_EQ(glassObjects[j].c, axes[j].c) << "t " << t << " ball " << j;
    }
  }
  EXPECT_EQ(glassRollingAngles[9], 0.0f) << "the top ball has never rolled";
}

// --- Windows of the picture effects ---

TEST(GlassBallsPicture, WaveFlashAndRollWindows) {
  struct Case {
    float t;
    double wave, flash, roll;
  };
  const double s1 = 0.3f, s2 = 0.4f, s3 = 0.6f;
  const Case cases[] = {
      //  t           wave                                       flash
      {49.33f,     (49.8293f - 49.33f) / (49.8293f - 49.3293f), 0, 0},
      {49.8293f,   0, 0, 0},
      {49.9f,      0, 0, 0},
      {60.108074f, 0, 0, 0},
      {60.15f,     0, s1 * (60.308075f - 60.15f) / (60.308075f - 60.108074f), 0},
      {60.2f,      0, s1 * (60.308075f - 60.2f) / (60.308075f - 60.108074f), 0},
      {60.21f,     0, 0, 0},
      {72.4419f,   0, 0, 0},
      {72.5f,      0, s2 * (72.6419f - 72.5f) / (72.6419f - 72.4419f), 220 * (1 - (73.9827f - 72.5f) / (73.9827f - 72.4419f))},
      {73.55f,     0, 0, 220 * (1 - (73.9827f - 73.55f) / (73.9827f - 72.4419f))},
      {73.6f,      0, s3 * (1 - (73.9827f - 73.6f) / (73.9827f - 73.45f)), 220 * (1 - (73.9827f - 73.6f) / (73.9827f - 72.4419f))},
      {73.9827f,   0, s3, 220},
  };
  for (const Case& c : cases) {
    ResetCarriedState();
    StepAt(c.t);
    EXPECT_NEAR(ReportValues(kGlassBallsScene, "wave").at(0), c.wave, 1e-5) << "t " << c.t;
    EXPECT_NEAR(ReportValues(kGlassBallsScene, "flash").at(0), c.flash, 1e-5) << "t " << c.t;
    EXPECT_NEAR(ReportValues(kGlassBallsScene, "roll").at(0), c.roll, 1e-3) << "t " << c.t;
  }
}

// --- GL ---

class GlassGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(OpenTestGlContext());
    static bool built = false;
    if (!built) BuildAllContent();
    built = true;
  }
};

TEST_F(GlassGl, DepthSortFarthestFirstWithEqualDepthsInIndexOrder) {
  struct Case {
    const char* name;
    std::vector<float> z;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"distinct", {-1, -3, -2}, {1, 2, 0}},
      {"tie after a nearer", {-2, -1, -2}, {0, 2, 1}},
      {"tie before a farther", {-1, -1, -2}, {2, 0, 1}},
      {"all equal", {-5, -5, -5, -5}, {0, 1, 2, 3}},
      {"one", {-4}, {0}},
  };
  ResetModelview();
  glTranslatef(0.0f, 0.0f, -1.0f);  // eye z = object z - 1
  for (const Case& c : cases) {
    for (size_t j = 0; j < c.z.size(); ++j) glassObjects[j] = {float(j), 0.5f, c.z[j], 0, 0, 0};
    glassObjectCount = int(c.z.size());
    SortObjectsByDepth();
    for (size_t k = 0; k < c.order.size(); ++k) {
      EXPECT_EQ(GlassDrawOrderObject(int(k)), c.order[k]) << c.name << " entry " << k;
      EXPECT_EQ(glassDrawOrder[k].depth, c.z[size_t(c.order[k])] - 1.0f) << c.name << " entry " << k;
    }
  }

  // Count 0: nothing is read or written.
  for (DepthOrderEntry& e : glassDrawOrder) e = {7.0f, 7.0f};
  glassObjectCount = 0;
  SortObjectsByDepth();
  for (const DepthOrderEntry& e : glassDrawOrder) EXPECT_EQ(e.depth, 7.0f);
  ResetModelview();
  ResetCarriedState();
}

// The shell refracts a snapshot taken before the first object, then one
// taken after each object's body; a mirrored pass keeps its reversed winding.
TEST_F(GlassGl, SnapshotBeforeTheFirstObjectAndAfterItsBody) {
  ResetFrameState();
  UploadSolid(90, {0, 255, 0, 255});

  SetSceneProjection(45.0f, 100.0f);
  ResetModelview();
  glTranslatef(0.0f, 0.0f, -3.0f);
  Rgba seenByBody{};
  int bodies = 0;
  auto body = [&] {
    ++bodies;
    BindTarget(SnapshotTarget);
    seenByBody = PixelAt(640, 360);
    BindTarget(SceneTarget);
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    glFrontFace(GL_CW);  // screen quads are wound clockwise
    glEnable(GL_TEXTURE_2D);
    DrawScreenQuad(90, 1.0f, 1.0f);  // a green body over the whole picture
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GLenum(front));
  };
  for (bool mirrored : {false, true}) {
    const Rgba background = mirrored ? Rgba{0, 0, 255, 0} : Rgba{255, 0, 0, 0};
    BindTarget(SnapshotTarget);
    ClearColour(0.0f);
    BindTarget(SceneTarget);
    glClearColor(background.r / 255.0f, 0.0f, background.b / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    UnbindTarget();
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    BeginGlassObjectPass();
    DrawGlassObject(mirrored ? GlassVariant::Ball : GlassVariant::Cube, mirrored, body);
    EXPECT_FALSE(glassSnapshotPending);
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, mirrored ? GL_CCW : GL_CW) << "mirrored " << mirrored;
    EXPECT_TRUE(RgbNear(seenByBody, background))
        << "the first snapshot holds what was drawn before the object, mirrored " << mirrored;
    BindTarget(SnapshotTarget);
    EXPECT_TRUE(RgbNear(PixelAt(640, 360), {0, 255, 0, 0})) << "the second snapshot holds the body";
    UnbindTarget();
  }
  EXPECT_EQ(bodies, 2);
  glFrontFace(GL_CW);
}

// A whole frame of the stack: balls over a lit floor, front faces clockwise
// again after the mirror pass, and the white-out at the scene's end adds
// light everywhere.
TEST_F(GlassGl, FrameShowsTheFloorAndEndsClockwise) {
  ResetCarriedState();
  StepAt(69.0f);
  kGlassBallsScene.draw();
  GLint front = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CW);
  SavePicture("scene03_stack", 1280, 720);
  const Rgba floor = PixelAt(100, 60);  // the track's floor in the lower part of the picture
  EXPECT_GT(floor.r + floor.g + floor.b, 60) << "the floor is drawn";
  glFinish();
}

}  // namespace
