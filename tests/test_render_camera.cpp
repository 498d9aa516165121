// Camera paths, table splines and time ramps (no GL).
#include <gtest/gtest.h>

#include <cmath>

#include "render/camera.h"
#include "shell/demo_loop.h"

namespace {

// Scale 127 decodes every byte to the whole number byte - 128.
constexpr float kUnitScale = 127.0f;
uint8_t B(int value) { return static_cast<uint8_t>(value + 128); }

void ExpectPoint(const PathPoint& p, double x, double y, double z, double tolerance, const char* name) {
  EXPECT_NEAR(p.x, x, tolerance) << name;
  EXPECT_NEAR(p.y, y, tolerance) << name;
  EXPECT_NEAR(p.z, z, tolerance) << name;
}

TEST(CameraPath, DecodesBytesAroundTheMiddle) {
  struct Case {
    int byte;
    float scale;
    double expected;
  } cases[] = {
      {128, 5.0f, 0.0},             // the middle byte is 0 whatever the scale
      {255, 1.0f, 1.0},             // +127 / 127
      {0, 1.0f, -128.0 / 127.0},    // the low end reaches a little further
      {0, 127.0f, -128.0},
      {228, 127.0f, 100.0},
      {192, 2.0f, 128.0 / 127.0},   // 64 x 2 / 127
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DecodePathByte(static_cast<uint8_t>(c.byte), c.scale), c.expected, 2e-6 * (1 + std::fabs(c.expected)))
        << "byte " << c.byte << " scale " << c.scale;
  // The factor is the single-precision 1/127, product rounded to float.
  EXPECT_EQ(DecodePathByte(255, 1.0f), static_cast<float>(127.0 * double(0.007874016f)));
}

TEST(CameraPath, LinearPathUsesOnlyTheFractionOfU) {
  const uint8_t path[6] = {B(0), B(10), B(-20), B(40), B(10), B(20)};
  struct Case {
    double u;
    double x, y, z;
  } cases[] = {
      {0.0, 0, 10, -20},
      {0.25, 10, 10, -10},
      {1.25, 10, 10, -10},   // a quarter of the way: only the fraction counts
      {2.5, 20, 10, 0},
      {-0.25, -10, 10, -30}, // truncation toward zero: frac(-0.25) = -0.25 runs backwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    ExpectPoint(EvalLinearPath(path, c.u, kUnitScale), c.x, c.y, c.z, 1e-9, "linear");
  }
}

TEST(CameraPath, LoopedPathRunsThroughEveryKeyAndCloses) {
  const uint8_t path[12] = {B(0), B(0), B(0),  B(40), B(-8), B(4),  B(40), B(30), B(100),  B(-6), B(60), B(-50)};
  auto key = [&](int k) { return PathPoint{double(path[k * 3] - 128), double(path[k * 3 + 1] - 128),
                                           double(path[k * 3 + 2] - 128)}; };
  struct Case {
    double u;
    int key;
  } exactKeys[] = {{0.0, 0}, {0.25, 1}, {0.5, 2}, {0.75, 3}, {1.0, 0}, {3.75, 3}, {-0.25, 3}, {-0.5, 2}};
  for (const Case& c : exactKeys) {
    SCOPED_TRACE(c.u);
    const PathPoint k = key(c.key);
    ExpectPoint(EvalLoopedPath(path, c.u, 4, kUnitScale), k.x, k.y, k.z, 1e-9, "key");
  }
  // Just below 1 the camera comes back round to key 0.
  ExpectPoint(EvalLoopedPath(path, 0.999999, 4, kUnitScale), 0, 0, 0, 1e-2, "closing");
  // Half way from the last key to the first, with key 2 and key 1 as the
  // outer neighbours of the cubic.
  const PathPoint mid = EvalLoopedPath(path, 0.875, 4, kUnitScale);
  EXPECT_DOUBLE_EQ(mid.x, CubicInterpolate(40, -6, 0, 40, 0.5f));
  EXPECT_DOUBLE_EQ(mid.z, CubicInterpolate(100, -50, 0, 4, 0.5f));
  // No keys: nothing to read, the origin.
  ExpectPoint(EvalLoopedPath(path, 0.3, 0, kUnitScale), 0, 0, 0, 0, "empty");
}

TEST(CameraPath, MovesWriteTheCameraOnlyInsideTheirWindow) {
  const uint8_t eye[6] = {B(0), B(0), B(0), B(100), B(50), B(-20)};
  const uint8_t target[6] = {B(10), B(10), B(10), B(10), B(10), B(-10)};
  const float saved = demoTime;
  cameraEye = {1, 2, 3};
  cameraTarget = {4, 5, 6};
  demoTime = 10.0f;  // lo itself lies outside (lo, hi]
  LinearCameraMove(10.0f, 20.0f, eye, target, 4.0f, 0.0f, kUnitScale);
  EXPECT_EQ(cameraEye.x, 1.0f);
  EXPECT_EQ(cameraTarget.z, 6.0f);

  demoTime = 12.0f;  // u = (12 - 10 + 1) / 4 = 0.75
  LinearCameraMove(10.0f, 20.0f, eye, target, 4.0f, 1.0f, kUnitScale);
  EXPECT_FLOAT_EQ(cameraEye.x, 75.0f);
  EXPECT_FLOAT_EQ(cameraEye.y, 37.5f);
  EXPECT_FLOAT_EQ(cameraEye.z, -15.0f);
  EXPECT_FLOAT_EQ(cameraTarget.z, -5.0f);

  // Two moves on consecutive windows: only the one holding demo time writes.
  const uint8_t loopEye[9] = {B(0), B(0), B(0), B(30), B(0), B(0), B(0), B(30), B(0)};
  demoTime = 20.5f;
  LinearCameraMove(10.0f, 20.0f, eye, target, 4.0f, 0.0f, kUnitScale);
  SplineCameraMove(20.0f, 30.0f, loopEye, loopEye, 3, 3.0f, 0.0f, kUnitScale);  // u = 1/6: half way to key 1
  EXPECT_DOUBLE_EQ(cameraEye.x, static_cast<float>(CubicInterpolate(0, 0, 30, 0, 0.5f)));
  EXPECT_DOUBLE_EQ(cameraEye.y, static_cast<float>(CubicInterpolate(30, 0, 0, 30, 0.5f)));
  EXPECT_EQ(cameraTarget.x, cameraEye.x);

  // In a gap between windows the camera holds.
  demoTime = 35.0f;
  SplineCameraMove(20.0f, 30.0f, loopEye, loopEye, 3, 3.0f, 0.0f, kUnitScale);
  EXPECT_DOUBLE_EQ(cameraEye.x, static_cast<float>(CubicInterpolate(0, 0, 30, 0, 0.5f)));
  demoTime = saved;
}

TEST(TableSpline, ReadsOneColumnOfConsecutiveRows) {
  // Rows of (row number x 10, row number squared).
  const float table[6 * 2] = {0, 0, 10, 1, 20, 4, 30, 9, 40, 16, 50, 25};
  EXPECT_DOUBLE_EQ(TableSpline(table, 0.0, 2, 0), 10.0);  // x = 0 is row 1, not row 0
  EXPECT_DOUBLE_EQ(TableSpline(table, 1.0, 2, 1), 4.0);
  EXPECT_DOUBLE_EQ(TableSpline(table, 2.0, 2, 1), 9.0);
  EXPECT_DOUBLE_EQ(TableSpline(table, 0.5, 2, 0), 15.0);  // collinear rows: straight line
  EXPECT_DOUBLE_EQ(TableSpline(table, 1.5, 2, 1), CubicInterpolate(1, 4, 9, 16, 0.5f));
  EXPECT_DOUBLE_EQ(TableSpline(table, 2.25, 2, 1), CubicInterpolate(4, 9, 16, 25, 0.25f));
}

TEST(CubicInterpolate, PassesThroughTheInnerPoints) {
  struct Case {
    float p0, p1, p2, p3, t;
    double expected;
  } cases[] = {
      {0, 1, 2, 3, 0.5f, 1.5},   // collinear points give linear motion
      {5, -2, 7, 1, 0.0f, -2},   // p1 at t = 0
      {5, -2, 7, 1, 1.0f, 7},    // p2 at t = 1
      {0, 0, 1, 1, 0.5f, 0.5},
      {0, 1, 0, 0, 2.0f, 3.0},   // t is not clamped: ((3 x 2 - 5) x 2 x 2 + 2) / 2
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CubicInterpolate(c.p0, c.p1, c.p2, c.p3, c.t), c.expected, 1e-12)
        << c.p0 << " " << c.p1 << " " << c.p2 << " " << c.p3 << " t " << c.t;
}

TEST(TimeRamps, RiseAndFallAcrossTheirWindowOnly) {
  const float saved = demoTime;
  struct Case {
    float time;
    double up, down;
  } cases[] = {
      {9.0f, 0.0, 1.0},     // not started: up-ramp off, down-ramp fully on
      {10.0f, 0.0, 1.0},    // lo is outside the window
      {15.0f, 0.5, 0.5},
      {17.5f, 0.75, 0.25},
      {20.0f, 1.0, 0.0},    // hi is inside
      {20.5f, 0.0, 1.0},    // over: back to the outside values
  };
  for (const Case& c : cases) {
    demoTime = c.time;
    EXPECT_DOUBLE_EQ(RampUp(10.0f, 20.0f), c.up) << "t " << c.time;
    EXPECT_DOUBLE_EQ(RampDown(10.0f, 20.0f), c.down) << "t " << c.time;
  }
  demoTime = std::nextafter(10.0f, 11.0f);
  EXPECT_GT(RampUp(10.0f, 20.0f), 0.0);
  EXPECT_LT(RampUp(10.0f, 20.0f), 1e-5);

  float level = -1.0f;
  demoTime = 5.0f;
  RampUpInto(&level, 10.0f, 20.0f);
  RampDownInto(&level, 10.0f, 20.0f);
  EXPECT_EQ(level, -1.0f);  // outside: untouched
  demoTime = 12.5f;
  RampUpInto(&level, 10.0f, 20.0f);
  EXPECT_FLOAT_EQ(level, 0.25f);
  RampDownInto(&level, 10.0f, 20.0f);
  EXPECT_FLOAT_EQ(level, 0.75f);
  demoTime = saved;
}

}  // namespace
