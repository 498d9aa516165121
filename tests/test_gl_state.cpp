// GL state helpers on a headless context, and the CPU matrix against GL's.
#include <gtest/gtest.h>

#include <cmath>

#include "render/gl.h"
#include "render/matrix.h"
#include "render/state.h"
#include "shell/display.h"
#include "tests/support/gl_context.h"

namespace {

// Sets GL state through the render helpers on a headless context, then reads it back with glGet
// calls or pixel reads and compares it with worked-out values. Each test opens a context first,
// since the helpers act on the current one. CaptureModelview copies GL's modelview matrix, and
// TransformPoint and TransformPoints work from that copy, so a capture has to follow the last
// matrix change. The final test feeds the same steps to GL and to Matrix4 and compares all sixteen
// elements.
void ExpectMatricesNear(const float* a, const float* b, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

TEST(GlState, ResetFrameStateLeavesTheFrameConventions) {
  ASSERT_TRUE(OpenTestGlContext(640, 480));
  // Start from the initial state of the window and some leftovers.
  InitGlState();
  // Each leftover contradicts something checked below: blending on, a tinted colour, a moved
  // modelview, the wrong matrix mode and a white picture. A reset that skipped one would be
  // caught.
  glEnable(GL_BLEND);
  glColor3f(0.2f, 0.3f, 0.4f);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(1, 2, 3);
  glMatrixMode(GL_TEXTURE);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  ResetFrameState();

  GLint value = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &value);
  EXPECT_EQ(value, GL_BACK);
  glGetIntegerv(GL_FRONT_FACE, &value);
  EXPECT_EQ(value, GL_CW);
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LEQUAL);
  glGetIntegerv(GL_MATRIX_MODE, &value);
  EXPECT_EQ(value, GL_MODELVIEW);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));

  float colour[4], clear[4], modelview[16], projection[16];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[1], 1.0f);
  EXPECT_EQ(colour[2], 1.0f);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[0], 0.0f);
  EXPECT_EQ(clear[3], 0.0f);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  ExpectMatricesNear(modelview, Matrix4::Identity().m, 0.0f);

  // 45 degrees at the render aspect 1280/720 although the window is 4:3;
  // near 0.001, far 1000.
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  // The cotangent of half the field of view, about 2.414. Element 5 holds it as it is, element 0
  // divided by 16/9, about 1.358.
  const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
  EXPECT_NEAR(projection[0], f / (1280.0 / 720.0), 1e-5);
  EXPECT_NEAR(projection[5], f, 1e-5);
  EXPECT_NEAR(projection[10], -(1000.0 + 0.001) / (1000.0 - 0.001), 1e-6);
  EXPECT_NEAR(projection[14], -2.0 * 1000.0 * 0.001 / (1000.0 - 0.001), 1e-7);

  // The colour buffer was cleared to black with alpha 0.
  std::vector<unsigned char> pixels = ReadPixelsRgb(0, 0, 640, 480);
  // 997 is not a multiple of 3, so successive samples move through the red, green and blue bytes
  // instead of staying on one channel.
  for (size_t i = 0; i < pixels.size(); i += 997) ASSERT_EQ(pixels[i], 0) << i;
}

TEST(GlState, ClearColourIsGreyWithAlphaZero) {
  ASSERT_TRUE(OpenTestGlContext(64, 64));
  ClearColour(0.5f);
  float clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[0], 0.5f);
  EXPECT_EQ(clear[2], 0.5f);
  EXPECT_EQ(clear[3], 0.0f);
  // No glClear is called here, so this pixel shows that ClearColour clears the buffer too. 0.5 x
  // 255 is 127.5, and the tolerance admits 127 as well as 128.
  std::vector<unsigned char> pixels = ReadPixelsRgb(10, 10, 1, 1);
  EXPECT_NEAR(pixels[0], 128, 1);
}

TEST(GlState, SquareProjectionUsesItsOwnAspectAndNearPlane) {
  ASSERT_TRUE(OpenTestGlContext(64, 64));
  SetProjection(512, 512, 90, 1000);
  float projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(projection[0], 1.0, 1e-6);
  EXPECT_NEAR(projection[5], 1.0, 1e-6);
  // Near is 0.01 here, which gives about -0.02, ten times the frame projection's element.
  EXPECT_NEAR(projection[14], -2.0 * 1000.0 * 0.01 / (1000.0 - 0.01), 1e-6);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_PROJECTION);  // left where the operation put it
}

TEST(GlState, CapturedModelviewTransformsPoints) {
  ASSERT_TRUE(OpenTestGlContext(64, 64));
  ResetModelview();
  glTranslatef(1, 2, 3);
  RotateY(90);
  glScalef(2, 2, 2);
  CaptureModelview();

  float x, y, z;
  TransformPoint(1, 0, 0, &x, &y, &z);  // scaled to 2, turned onto -z, moved by (1, 2, 3)
  EXPECT_NEAR(x, 1.0f, 1e-6);
  EXPECT_NEAR(y, 2.0f, 1e-6);
  EXPECT_NEAR(z, 1.0f, 1e-6);

  Point3 points[3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const Point3 before = points[0];
  TransformPoints(0, points, points);  // count 0 writes nothing
  EXPECT_EQ(points[0].x, before.x);
  // A negative count must leave the array alone too; taken as unsigned it would run far past the
  // three points.
  TransformPoints(-3, points, points);
  EXPECT_EQ(points[0].z, before.z);
  // With one array as source and target, a point's inputs must all be read before its outputs are
  // stored. (0, 0, 1) is scaled to 2, turned onto +x and moved to (3, 2, 3).
  TransformPoints(3, points, points);  // in place
  EXPECT_NEAR(points[0].x, 1.0f, 1e-6);
  EXPECT_NEAR(points[1].y, 4.0f, 1e-6);
  EXPECT_NEAR(points[2].x, 3.0f, 1e-6);
  EXPECT_NEAR(points[2].z, 3.0f, 1e-6);
}

// The CPU matrix follows glTranslatef/glRotatef/glScalef, including odd axes.
TEST(Matrix, MatchesTheGlMatrixStack) {
  ASSERT_TRUE(OpenTestGlContext(64, 64));
  // The steps accumulate in one matrix. They include a mirroring scale, an axis that is not of
  // unit length, 5000 degrees (13 full turns and 320) and a zero axis, where the CPU matrix has to
  // give what this GL gives.
  struct Step {
    char op;  // t, r, s
    float a, x, y, z;
  } steps[] = {
      {'t', 0, 0.5f, -2, 3},  {'r', 37, 0, 1, 0},    {'r', -122.5f, 1, 0, 0}, {'s', 0, 1.5f, 0.25f, -1},
      {'r', 73, 1, 2, 3},     {'t', 0, -4, 0, 0.1f}, {'r', 5000, 0, 0, 1},    {'r', 10, 0, 0, 0},
  };
  ResetModelview();
  Matrix4 cpu = Matrix4::Identity();
  for (const Step& s : steps) {
    switch (s.op) {
      case 't':
        glTranslatef(s.x, s.y, s.z);
        cpu.Translate(s.x, s.y, s.z);
        break;
      case 'r':
        glRotatef(s.a, s.x, s.y, s.z);
        cpu.Rotate(s.a, s.x, s.y, s.z);
        break;
      case 's':
        glScalef(s.x, s.y, s.z);
        cpu.Scale(s.x, s.y, s.z);
        break;
    }
    CaptureModelview();
    // Compared after every step, so a mismatch shows at the operation that brought it in.
    ExpectMatricesNear(cpu.m, capturedModelview, 2e-5f);
  }
  const Point3 p = TransformPointBy(cpu.m, {0.3f, -0.7f, 2.0f});
  float x, y, z;
  TransformPoint(0.3f, -0.7f, 2.0f, &x, &y, &z);
  EXPECT_NEAR(p.x, x, 1e-4);
  EXPECT_NEAR(p.y, y, 1e-4);
  EXPECT_NEAR(p.z, z, 1e-4);
}

}  // namespace
