// The car and its two scenes: the track drive's parameter windows, camera
// modes and pose from the track tables, the studio camera around its last
// keyed cut, the steering handed from scene to scene, and on the headless
// display the silhouette's texture matrix, the headlights and the frames at
// the cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/show_clock.h"
#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "render/camera.h"
#include "render/gl.h"
#include "render/post.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/car.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"
#include "shell/frame_grid.h"
#include "shell/precalc.h"
#include "tests/support/gl_context.h"
#include "tests/test_render_fixtures.h"

namespace {

// --- Helpers ---

// The values of every "name v1 v2 ..." line of a report.
std::map<std::string, std::vector<double>> ParseReport(const std::string& text) {
  std::map<std::string, std::vector<double>> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    // An "object" line has its index as a second word, which is joined to the key, so two objects
    // stay apart as "object 0" and "object 1" and the index isn't taken for the first value.
    std::string name, word;
    words >> name;
    if (name == "object") {
      words >> word;
      name += " " + word;
    }
    std::vector<double>& values = lines[name];
    while (words >> word) {
      char* end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      // Only words that strtod consumes to the end count as values. A line such as "cameraMode
      // track-relative" therefore leaves an entry with an empty list, and lines that share a name
      // add to one list.
      if (end && *end == '\0') values.push_back(v);
    }
  }
  return lines;
}

// One state step of a scene at demo time t; its report and the carried
// state's.
std::string StepAt(const Scene& scene, float t, float step = 4.5f) {
  // The clock and frame step are globals, so they must be set before step() runs. The report is
  // read afterwards and the carried state is appended to it, which lets one parsed map answer for
  // both.
  demoTime = t;
  frameStep = step;
  scene.step();
  StateReport report;
  scene.report(report);
  ReportCarriedState(report);
  return report.Text();
}

// Cuts the mode's word out of the raw text, because ParseReport drops words that aren't numbers.
// The 11 is the length of "cameraMode " with its space. The scene must report that line.
std::string CameraModeAt(float t) {
  const std::string text = StepAt(kCarTrackScene, t);
  const size_t at = text.find("cameraMode ");
  return text.substr(at + 11, text.find('\n', at) - at - 11);
}

// Catmull-Rom through rows i .. i + 3 of a three-column table at u, with
// i = floor(u): the curve between rows i + 1 and i + 2.
double Spline(const float* table, double u, int column) {
  // For u = 3.4 this takes i = 3 and x = 0.4, reads rows 3 to 6 and lands 0.4 of the way from row
  // 4 to row 5. At a whole u the result is exactly row i + 1. The caller must keep i at 0 or more
  // and i + 3 inside the table.
  const int i = int(std::floor(u));
  const double x = u - i;
  const double p0 = table[3 * i + column], p1 = table[3 * (i + 1) + column];
  const double p2 = table[3 * (i + 2) + column], p3 = table[3 * (i + 3) + column];
  return 0.5 * (2 * p1 + (p2 - p0) * x + (2 * p0 - 5 * p1 + 4 * p2 - p3) * x * x +
                (3 * p1 - p0 - 3 * p2 + p3) * x * x * x);
}

// The smallest float above t. Cases use it to stand directly on the far side of a window's bound;
// the 1000 only gives the direction.
float After(float t) { return std::nextafter(t, 1000.0f); }

constexpr double kPi = 3.14159265358979323846;

// --- Scene 9: the car parameter ---

TEST(CarTrack, CarParameterFollowsItsWindows) {
  // The constant stays a float literal while the arithmetic is in double, so the expected values
  // start from the single-precision window time. At 160.292 the elapsed time is 6.159, so q is
  // about 1.138 and the parameter goes from about 5.138 to 6.138 across the bound.
  auto q = [](double t) { return 0.03 * (t - 154.133f) * (t - 154.133f); };
  struct Case {
    const char* name;
    float t;
    double expected;
  };
  const float t1 = 160.292f, t2 = 166.468f, t3 = 171.08424f, t4 = 174.16275f, t5 = 177.24225f;
  // A bound belongs to the window that ends there: the exact time still uses the old formula and
  // the next float the new one. 172.623 lies inside a window and checks that the parameter does
  // not restart there.
  const Case cases[] = {
      {"first frame", 154.2f, q(154.2f) + 4},
      {"160.292 exactly", t1, q(t1) + 4},
      {"just after 160.292", After(t1), q(After(t1)) + 5},
      {"166.468 exactly", t2, q(t2) + 5},
      {"just after 166.468", After(t2), 1.2 * (double(After(t2)) - t2) + 3},
      {"171.08424 exactly", t3, 1.2 * (double(t3) - t2) + 3},
      {"just after 171.08424", After(t3), 1.2 * (double(After(t3)) - t3) + 3},
      {"172.623 exactly", 172.623f, 1.2 * (double(172.623f) - t3) + 3},
      {"174.16275 exactly", t4, 1.2 * (double(t4) - t3) + 3},
      {"just after 174.16275", After(t4), 1.2 * (double(After(t4)) - t4) + 3},
      {"177.24225 exactly", t5, 1.2 * (double(t5) - t4) + 3},
      {"just after 177.24225", After(t5), 1.2 * (double(After(t5)) - t5) + 4},
      {"last frame", 178.782f, 1.2 * (double(178.782f) - t5) + 4},
  };
  for (const Case& c : cases) {
    const auto report = ParseReport(StepAt(kCarTrackScene, c.t));
    EXPECT_NEAR(report.at("carParameter")[0], c.expected, 2e-5) << c.name;
    EXPECT_EQ(wheelSpin, float(report.at("carParameter")[0])) << c.name << ": the wheels roll with s";
    EXPECT_TRUE(headlights) << c.name;
  }
  // The jump at 160.292 is the step from q + 4 to q + 5.
  const double before = ParseReport(StepAt(kCarTrackScene, t1)).at("carParameter")[0];
  // One float step at this time is about 0.000015, which moves q by less than 0.00001. The
  // difference is therefore the change of offset alone, well within the tolerance.
  const double after = ParseReport(StepAt(kCarTrackScene, After(t1))).at("carParameter")[0];
  EXPECT_NEAR(after - before, 1.0, 1e-4);
}

TEST(CarTrack, TrackParameterStaysInsideTheTables) {
  // Every parameter read: s, s - 0.56, s - 0.47, s - 0.46 and the anchor m;
  // the spline needs rows floor(u) .. floor(u) + 3 of the 14.
  double lowest = 1e9, highest = -1e9;
  // Walks the whole scene in nearly 5000 steps, finer than a frame, so the extremes are found near
  // the window ends where the parameter peaks or restarts.
  for (float t = 154.134f; t <= 178.782f; t += 0.005f) {
    const auto report = ParseReport(StepAt(kCarTrackScene, t));
    const double s = report.at("carParameter")[0];
    // 0.56 is the largest lag behind s, so the reads at s - 0.47 and s - 0.46 lie between the two
    // extremes kept here.
    lowest = std::min(lowest, s - 0.56);
    highest = std::max(highest, s);
    // The anchor isn't in the report at all times, and at() would throw for a name that is absent.
    if (report.count("trackAnchor")) {
      lowest = std::min(lowest, report.at("trackAnchor")[0]);
      highest = std::max(highest, report.at("trackAnchor")[0]);
    }
  }
  // The linear windows restart at s = 3, and 3 - 0.56 gives the lower bound of 2.44. The peak
  // comes at 166.468, where 0.03 * 12.335 squared + 5 is about 9.565. Its spline then reads rows 9
  // to 12.
  EXPECT_GE(lowest, 2.44 - 1e-6);
  EXPECT_LE(highest, 9.57);
  EXPECT_LT(highest + 3, double(kRaceTrackKeys));
}

// --- Scene 9: camera and pose ---

TEST(CarTrack, CameraModeByWindow) {
  struct Case {
    float t;
    const char* mode;
  };
  // Both sides of 157.2125 are track-relative: that cut changes the anchor, not the mode. The mode
  // changes only in the float after 160.292.
  const Case cases[] = {
      {154.2f, "track-relative"},  {157.2125f, "track-relative"}, {After(157.2125f), "track-relative"},
      {160.292f, "track-relative"}, {After(160.292f), "car-relative"}, {165.0f, "car-relative"},
      {172.0f, "car-relative"},     {178.5f, "car-relative"},
  };
  for (const Case& c : cases) EXPECT_EQ(CameraModeAt(c.t), c.mode) << "t = " << c.t;

  // Track-relative: the camera looks at the car from the anchor m.
  const auto first = ParseReport(StepAt(kCarTrackScene, 156.0f));
  EXPECT_DOUBLE_EQ(first.at("trackAnchor")[0], 4.0);
  EXPECT_EQ(cameraTarget.x, float(first.at("object 0")[0]));
  EXPECT_EQ(cameraTarget.z, float(first.at("object 0")[2]));
  // One second into the second track-relative shot, where the anchor is no longer the 4.0 of the
  // first.
  const auto second = ParseReport(StepAt(kCarTrackScene, 158.2125f));
  EXPECT_NEAR(second.at("trackAnchor")[0], 4.6, 1e-5);

  // The last shot circles the car at 0.09, 0.01 above it.
  const float t = 178.0f;
  const auto circle = ParseReport(StepAt(kCarTrackScene, t));
  const std::vector<double>& p = circle.at("object 0");
  // The angle is in radians and follows the demo time directly, so the camera turns one radian per
  // second. The target's shake, checked last, is at most 0.0002, still 200 times the tolerance.
  EXPECT_NEAR(cameraEye.x - p[0], 0.09 * std::sin(double(t) - 2), 1e-6);
  EXPECT_NEAR(cameraEye.y - p[1], 0.01, 1e-6);
  EXPECT_NEAR(cameraEye.z - p[2], 0.09 * std::cos(double(t) - 2), 1e-6);
  EXPECT_NEAR(cameraTarget.x - p[0], 0.0002 * std::sin(50.0 * t), 1e-6);
}

TEST(CarTrack, RideAlongOffsetsTurnWithTheCar) {
  // A car-relative shot keeps its offset's length from the car: only the
  // car's rotation and position are applied to it.
  const float t = 161.0f;
  const uint8_t eye[] = {130, 129, 124, 130, 130, 130};
  const uint8_t target[] = {45, 145, 254, 25, 111, 14};
  // LinearCameraMove takes no time argument and leaves its result in cameraEye. The clock must be
  // set first, and the offset copied out before StepAt overwrites the camera.
  demoTime = t;
  LinearCameraMove(160.292f, 163.38f, eye, target, 3.2f, 0.0f, 2.9204f);
  const Point3 offset = {cameraEye.x, cameraEye.y - 0.01f, cameraEye.z};
  const auto report = ParseReport(StepAt(kCarTrackScene, t));
  const std::vector<double>& p = report.at("object 0");
  // A rotation keeps lengths, so comparing distances tests the placement without repeating the
  // car's angles. A scale or an extra shift would change the length and fail.
  const double placed = std::hypot(std::hypot(cameraEye.x - p[0], cameraEye.y - p[1]), cameraEye.z - p[2]);
  EXPECT_NEAR(placed, std::hypot(std::hypot(offset.x, offset.y), offset.z), 1e-5);
}

TEST(CarTrack, PoseAndSteeringFromTheTrackTables) {
  // The point table: the origin, then 2.5 along each key's turned z axis.
  const float* points = RaceTrackPoints();
  EXPECT_EQ(points[0], 0.0f);
  EXPECT_EQ(points[2], 0.0f);
  EXPECT_FLOAT_EQ(points[5], 2.5f);
  // The table has three columns, so points[7] and points[8] are y and z of row 2. With 5 degrees,
  // y is about -0.218 and z about 2.5 + 2.490 = 4.990.
  const double turn = 5.0 * kPi / 180.0;  // key 1 turns 5 degrees about x (and z, which keeps the z axis)
  EXPECT_NEAR(points[7], -2.5 * std::sin(turn), 1e-5);
  EXPECT_NEAR(points[8], 2.5 + 2.5 * std::cos(turn), 1e-5);

  // Two times in the first parameter window and one in each of the next four, so the pose is
  // checked under both the quadratic and the linear formulas.
  for (float t : {155.0f, 159.5f, 163.0f, 167.3f, 172.0f, 175.5f}) {
    const auto report = ParseReport(StepAt(kCarTrackScene, t));
    const double s = float(report.at("carParameter")[0]);
    const std::vector<double>& p = report.at("object 0");
    const std::vector<double>& angles = report.at("carAngles");
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], Spline(points, s, c), 1e-5) << "t = " << t << " column " << c;
    // The three angles are read at different places on the track: the first trails the car's
    // position by 0.56, the second by 0.47, and the third is read at s itself.
    EXPECT_NEAR(angles[0], Spline(raceTrackAngles, s - 0.56, 0), 1e-4) << "t = " << t;
    EXPECT_NEAR(angles[1], Spline(raceTrackAngles, s - 0.47, 1), 1e-4) << "t = " << t;
    EXPECT_NEAR(angles[2], Spline(raceTrackAngles, s, 2), 1e-4) << "t = " << t;
    // Steering comes from how fast the second angle changes: its difference over 0.01 of the
    // parameter, times 45. If the angle grows by 10 per row, the difference is 0.1 and the
    // steering 4.5; on a straight stretch it is 0.
    const double steering =
        45.0 * (Spline(raceTrackAngles, s - 0.46, 1) - Spline(raceTrackAngles, s - 0.47, 1));
    EXPECT_NEAR(wheelTable[0].steering, steering, 1e-4) << "t = " << t;
    EXPECT_EQ(wheelTable[1].steering, wheelTable[0].steering);
    EXPECT_EQ(wheelTable[2].steering, 0.0f) << "the rear wheels never steer";
  }
}

// --- Scene 8: camera, scroll, steering ---

TEST(CarStudio, KeyedEyeSitsLowerUntilTheOrbits) {
  const uint8_t eye[] = {131, 129, 127, 126, 130, 123};
  const uint8_t target[] = {10, 128, 206, 154, 78, 255};
  // 147.97 is the last moment of the keyed shot. The two times give u of about 0.18 and 0.49, so
  // the path is left well before u reaches 1.
  for (float t : {146.0f, 147.97f}) {
    StepAt(kCarStudioScene, t);
    const double u = (double(t) - 144.884f) / 6.3f;
    const PathPoint path = EvalLinearPath(eye, u, 3.0434f);
    EXPECT_NEAR(cameraEye.x, path.x, 1e-6) << "t = " << t;
    EXPECT_NEAR(cameraEye.y, path.y - 0.02, 1e-6) << "t = " << t;
    EXPECT_NEAR(cameraEye.z, path.z, 1e-6) << "t = " << t;
    EXPECT_NEAR(cameraTarget.y, EvalLinearPath(target, u, 3.0434f).y, 1e-6) << "the target keeps its path";
  }
  struct Orbit {
    float t;
    double radius, rate, phase, height, targetY;
  };
  // Each orbit is tried at the first float after its cut and again well inside it. A bound moved
  // by even one float step would give the wrong radius or height.
  for (const Orbit& o : {Orbit{After(147.97f), 0.09, 0.3, 3.2, 0.015, 0.015}, Orbit{150.0f, 0.09, 0.3, 3.2, 0.015, 0.015},
                         Orbit{After(151.0515f), 0.08, 0.4, 2.8, 0.035, 0.0}, Orbit{154.0f, 0.08, 0.4, 2.8, 0.035, 0.0}}) {
    StepAt(kCarStudioScene, o.t);
    const double t = o.t;
    EXPECT_NEAR(cameraEye.x, o.radius * std::sin(o.rate * t + o.phase), 1e-6) << "t = " << t;
    // The sine moves the eye by at most 0.0125 around the orbit's height. The keyed shot's 0.02
    // drop, if it were still applied, would stand out far beyond the tolerance.
    EXPECT_NEAR(cameraEye.y, 0.0125 * std::sin(0.2 * t) + o.height, 1e-6) << "t = " << t << ": no drop";
    EXPECT_NEAR(cameraEye.z, o.radius * std::cos(o.rate * t + o.phase), 1e-6) << "t = " << t;
    EXPECT_EQ(cameraTarget.x, 0.0f);
    EXPECT_NEAR(cameraTarget.y, o.targetY, 1e-7);
    EXPECT_EQ(cameraTarget.z, 0.0f);
  }
}

TEST(CarStudio, ScrollGrowsAndSteeringIsLeftForTheTrack) {
  // The scroll is carried from step to step, so the test needs the reset to start from 17. Steps
  // of 2 and 3 then give 17.1 and 17.25.
  ResetCarriedState();
  const double start = ParseReport(StepAt(kCarStudioScene, 140.0f, 2.0f)).at("scroll")[0];
  EXPECT_FLOAT_EQ(float(start), 17.0f + 2.0f * 0.05f);
  // Demo time advances by just 0.02 here while the scroll grows by 3 * 0.05 = 0.15: growth follows
  // the frame step, not the clock.
  const auto next = ParseReport(StepAt(kCarStudioScene, 140.02f, 3.0f));
  EXPECT_FLOAT_EQ(float(next.at("scroll")[0]), float(start + 3.0 * 0.05));
  EXPECT_FLOAT_EQ(float(next.at("pictureScroll")[0]), float(start)) << "the picture uses the scroll before the step";
  EXPECT_EQ(wheelTable[0].steering, -20.0f);
  EXPECT_EQ(wheelTable[1].steering, -20.0f);
  EXPECT_EQ(wheelSpin, 0.0f);
  EXPECT_FALSE(headlights);

  StepAt(kCarTrackScene, 155.0f);  // the track overwrites what the studio left
  EXPECT_NE(wheelTable[0].steering, -20.0f);
  EXPECT_TRUE(headlights);
  ResetCarriedState();
  EXPECT_EQ(wheelTable[0].steering, 0.0f);
  EXPECT_FALSE(headlights);
  // A frame step of 0 adds nothing, so the report shows the reset scroll value itself.
  EXPECT_EQ(ParseReport(StepAt(kCarStudioScene, 140.0f, 0.0f)).at("scroll")[0], 17.0);
}

// --- On the headless display ---

class CarDrawing : public ::testing::Test {
 protected:
  // One context and one build of the content serve the whole suite. A failure is only recorded
  // here; the assertion in SetUp then fails each test before its body runs.
  static void SetUpTestSuite() {
    opened = OpenTestGlContext(1280, 720);
    if (!opened) return;
    BuildAllContent();
  }
  void SetUp() override {
    ASSERT_TRUE(opened) << "no headless GL context";
    ResetFrameState();
  }
  static bool opened;
};
bool CarDrawing::opened = false;

// GL keeps a texture matrix for each texture unit, and this reads the active one's. Two results
// can be compared only if the same unit is active both times.
std::vector<float> TextureMatrix() {
  std::vector<float> m(16);
  glGetFloatv(GL_TEXTURE_MATRIX, m.data());
  return m;
}

TEST_F(CarDrawing, SilhouetteLeavesTheTextureMatrixAsFound) {
  SetFrontSteering(-20.0f);
  wheelSpin = 0.37f;
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  // A moved and turned matrix rather than the identity, so a silhouette that merely reset the
  // matrix on its way out would be caught.
  glTranslatef(0.5f, 0.25f, 0.125f);
  glRotatef(33.0f, 0.3f, 1.0f, 0.2f);
  const std::vector<float> before = TextureMatrix();
  GLint depthBefore = 0;
  glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depthBefore);

  ResetModelview();
  glColor3f(0.2f, 0.4f, 0.6f);
  DrawCarSilhouette(true);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  // Compared bit for bit: undoing the changes with inverse transforms would leave rounding errors
  // and fail. The stack depth below also catches a push without its pop.
  EXPECT_EQ(TextureMatrix(), before);
  GLint depthAfter = 0;
  glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depthAfter);
  EXPECT_EQ(depthAfter, depthBefore);
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1.0f) << "following ends on white";

  // The call above ended on white, so the colour is set again before checking that this call
  // leaves it alone.
  glColor3f(0.2f, 0.4f, 0.6f);
  DrawCarSilhouette(false);
  EXPECT_EQ(TextureMatrix(), before);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[1], 0.4f) << "not following keeps the caller's colour";
  // The suite shares one context, so the test's turned texture matrix must not stay behind.
  ResetTextureMatrix();
  ResetModelview();
}

// The car seen from in front of its nose (the headlights) into SceneTarget.
std::vector<uint8_t> DrawCarFromTheFront(bool lights, bool lampsOnly) {
  headlights = lights;
  BindTarget(SceneTarget);
  ClearColour(0.0f);
  ClearDepth();
  SetSceneProjection(45.0f, 100.0f);
  ResetModelview();
  LookAt({0.03f, 0.06f, 0.22f}, {0.0f, 0.01f, 0.0f});
  PlaceCar(0, 0, 0, 0, 0, 0);
  SetLightPoint(0.0f, 1.0f, 0.0f);
  ScaleCar();
  if (lampsOnly) {
    // The lamps alone serve as a mask. Without the depth test, a lamp part hidden behind another
    // still counts, and without texturing the shapes come out in plain colour.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    DrawModel(RaceCarModel, 9, 0, kPositions);
    DrawModel(RaceCarModel, 10, 0, kPositions);
    glEnable(GL_DEPTH_TEST);
  } else {
    DrawCar();
  }
  // The pixels must be read while the target is still bound; after UnbindTarget the read would
  // come from elsewhere.
  std::vector<uint8_t> pixels = ReadPixelsRgba(0, 0, 1280, 720);
  UnbindTarget();
  return pixels;
}

TEST_F(CarDrawing, HeadlightsOffDrawsNoLamps) {
  const std::vector<uint8_t> lamps = DrawCarFromTheFront(true, true);
  const std::vector<uint8_t> lit = DrawCarFromTheFront(true, false);
  const std::vector<uint8_t> dark = DrawCarFromTheFront(false, false);
  int lampPixels = 0, changed = 0, changedOutsideLamps = 0;
  for (size_t i = 0; i < lamps.size(); i += 4) {
    const bool lamp = lamps[i] > 128;
    // The three channel differences are added and must exceed 6, so a rounding difference of 2 in
    // each channel does not count as a change.
    const bool differs = std::abs(lit[i] - dark[i]) + std::abs(lit[i + 1] - dark[i + 1]) +
                             std::abs(lit[i + 2] - dark[i + 2]) > 6;
    lampPixels += lamp;
    changed += differs;
    changedOutsideLamps += differs && !lamp;
  }
  ASSERT_GT(lampPixels, 200) << "the lamps are in view";
  // A quarter is enough because the mask ignores depth, while in the full drawing the car can
  // cover part of the lamps.
  EXPECT_GT(changed, lampPixels / 4) << "with headlights the lamps are drawn";
  EXPECT_EQ(changedOutsideLamps, 0) << "the headlights change nothing but the lamps";
}

// Mean brightness of the window's middle band.
double WindowBrightness() {
  // Takes rows 160 to 559 of the 720 and averages all colour bytes, so the result runs from 0 for
  // black to 255 for white.
  const std::vector<unsigned char> rgb = ReadPixelsRgb(0, 160, 1280, 400);
  double sum = 0;
  for (unsigned char c : rgb) sum += c;
  return sum / double(rgb.size());
}

double FrameBrightness(double t) {
  const int scene = ReplayShowTo(t, 60.0);
  EXPECT_GE(scene, 0);
  // Scene indices start at 0, so 7 is scene 8. The other times used below belong to scene 9.
  RunScene(scene == 7 ? kCarStudioScene : kCarTrackScene);
  glFinish();
  return WindowBrightness();
}

TEST_F(CarDrawing, FramesAtTheCuts) {
  // Scene 8 dips to black at its cuts and shows the car between them.
  EXPECT_GT(FrameBrightness(143.0), 8.0);
  EXPECT_LT(FrameBrightness(144.884), 0.5) << "black at the cut";
  // Scene 9: the flash just after a cut, and black at the end.
  const double flash = FrameBrightness(168.00674 + 0.02);
  // The flash is measured against the same shot 0.38 seconds later, not against a fixed level, so
  // the test does not depend on how bright the picture itself is.
  const double later = FrameBrightness(168.00674 + 0.4);
  EXPECT_GT(flash, later + 40.0) << "a white flash follows the cut";
  EXPECT_LT(FrameBrightness(178.782), 0.5) << "faded out at the end";
}

}  // namespace
