// The scene toolkit and the tile-floor scenes on headless GL: the cube
// capture's clear and binding rules, the light point, what must be seen in
// a few frames, and the frame contract (drawing changes no carried state).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/display_state.h"
#include "core/show_clock.h"
#include "render/gl.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/carried_state.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"
#include "shell/demo_loop.h"
#include "shell/frame_grid.h"
#include "shell/precalc.h"
#include "tests/support/gl_context.h"

namespace {

class SceneFrames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(OpenTestGlContext(renderWidth, renderHeight));
    stopRequested = false;
    BuildAllContent();
  }
  void SetUp() override { ASSERT_TRUE(OpenTestGlContext(renderWidth, renderHeight)); }
};

// Every face's level 0 of the reflection cube: the lowest and highest channel value.
void CubeFaceRange(int face, int* lo, int* hi) {
  std::vector<unsigned char> texels(size_t(kCubeFaceSize) * kCubeFaceSize * 3);
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, ReflectionCube);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, 0);
  *lo = 255;
  *hi = 0;
  for (unsigned char v : texels) {
    *lo = std::min<int>(*lo, v);
    *hi = std::max<int>(*hi, v);
  }
}

GLint BoundFramebuffer() {
  GLint name = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &name);
  return name;
}

TEST_F(SceneFrames, EmptyCaptureLeavesEveryFaceAtTheVariantsClearColour) {
  struct Case {
    CubeCapture variant;
    const char* name;
    int level;           // every texel of every face
    bool targetStays;    // CubeFaceTarget still bound afterwards
  } cases[] = {
      {CubeCapture::TileFloor, "tile floor", 255, true},
      {CubeCapture::ChessRoom, "chess room", 0, true},
      {CubeCapture::TileFloor, "tile floor", 255, true},
      {CubeCapture::Ground, "ground (no clears: keeps the white)", 255, false},
      {CubeCapture::Studio, "studio", 0, true},
      {CubeCapture::Ground, "ground (no clears: keeps the black)", 0, false},
      {CubeCapture::TileFloor, "tile floor", 255, true},
      {CubeCapture::Track, "track", 0, true},
  };
  for (const Case& c : cases) {
    ResetFrameState();
    CaptureCube(c.variant, {0, 0, 0}, {0, 0, -1}, [] {});
    EXPECT_EQ(BoundFramebuffer() == GLint(CubeFaceTarget.framebuffer), c.targetStays) << c.name;
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << c.name;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB)) << c.name;
    UnbindTarget();
    for (int face = 0; face < 6; ++face) {
      int lo = 0, hi = 0;
      CubeFaceRange(face, &lo, &hi);
      EXPECT_EQ(lo, c.level) << c.name << " face " << face;
      EXPECT_EQ(hi, c.level) << c.name << " face " << face;
    }
  }
}

TEST_F(SceneFrames, CaptureFacesFollowTheAxes) {
  // A big quad on the world's +x side, seen only by face 0 (+X).
  ResetFrameState();
  glDisable(GL_CULL_FACE);
  CaptureCube(CubeCapture::ChessRoom, {0, 0, 0}, {0, 0, -1}, [] {
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glVertex3f(5, -1, -1);
    glVertex3f(5, 1, -1);
    glVertex3f(5, 1, 1);
    glVertex3f(5, -1, 1);
    glEnd();
  });
  UnbindTarget();
  for (int face = 0; face < 6; ++face) {
    int lo = 0, hi = 0;
    CubeFaceRange(face, &lo, &hi);
    EXPECT_EQ(hi > 0, face == 0) << "face " << face;
  }
}

TEST_F(SceneFrames, LightPointIsTheEyeSpacePositionUnderTheCurrentView) {
  ResetFrameState();
  SetLightPoint(0, 0, 0);
  EXPECT_EQ(LightPoint().x, 0.0f);
  EXPECT_EQ(LightPoint().y, 0.0f);
  EXPECT_EQ(LightPoint().z, 0.0f);
  LookAt({0, 0, 5}, {0, 0, 0});
  SetLightPoint(0, 0, 0);
  EXPECT_NEAR(LightPoint().x, 0.0f, 1e-6);
  EXPECT_NEAR(LightPoint().y, 0.0f, 1e-6);
  EXPECT_NEAR(LightPoint().z, -5.0f, 1e-6);
  ResetModelview();  // it keeps its value until the next call
  EXPECT_NEAR(LightPoint().z, -5.0f, 1e-6);
}

// The show's frame at t on the 60 fps grid: mean and maximum over the window.
void DrawShowFrame(double t, double* mean, int* peak) {
  const int scene = ReplayShowTo(t, 60.0);
  ASSERT_GE(scene, 0);
  RunScene(*kSceneWindows[scene].scene);
  glFinish();
  const std::vector<unsigned char> pixels = ReadPixelsRgb(0, 0, windowWidth, windowHeight);
  double sum = 0;
  *peak = 0;
  for (unsigned char v : pixels) {
    sum += v;
    *peak = std::max<int>(*peak, v);
  }
  *mean = sum / double(pixels.size());
}

TEST_F(SceneFrames, BlackWhereTheTimelineSaysSoAndPicturesElsewhere) {
  struct Case {
    double t;
    const char* what;
    bool black;
  } cases[] = {
      {1e-4, "scene 1 starts from black", true},
      {10.0, "scene 1 in full", false},
      {30.8173, "scene 2's first cut, faded out", true},
      {33.90565, "scene 2's third cut", true},
      {35.0, "scene 2 between cuts", false},
      {178.7821, "scene 10's start", true},
      {185.0, "the credits", false},
      {191.05, "after 191: the panel is gone", true},
  };
  for (const Case& c : cases) {
    double mean = 0;
    int peak = 0;
    DrawShowFrame(c.t, &mean, &peak);
    if (c.black)
      EXPECT_LE(peak, 2) << c.what << " (t = " << c.t << ")";
    else
      EXPECT_GT(mean, 10.0) << c.what << " (t = " << c.t << ")";
  }
}

// Walks the 20 fps grid from the start of the show; from `from` on, records
// the carried state after each of `frames` frames, drawing them or only
// stepping them.
std::string CarriedStateAlongTheGrid(double from, int frames, bool draw) {
  ResetCarriedState();
  FrameGrid grid(20.0);
  std::string reports;
  while (frames > 0) {
    grid.Advance();
    const int index = SceneIndexAt(demoTime);
    if (index < 0) {
      if (demoTime > 0.0f) break;
      continue;
    }
    const Scene& scene = *kSceneWindows[index].scene;
    if (demoTime < from) {
      scene.step();
      continue;
    }
    if (draw)
      RunScene(scene);
    else
      scene.step();
    StateReport report;
    report.Line("t", {demoTime});
    scene.report(report);
    ReportCarriedState(report);
    reports += report.Text();
    --frames;
  }
  return reports;
}

TEST_F(SceneFrames, ReplayingStateStepsGivesTheStateOfDrawnFrames) {
  // Drawing writes no carried state: stepping a frame alone leaves what
  // stepping and drawing it leaves, in every scene, at its start (where
  // state handed on from the previous scene is read) and inside it.
  for (const SceneWindow& window : kSceneWindows) {
    for (double at : {0.0, 0.6}) {
      const double from = window.lo + at * (double(window.hi) - window.lo);
      const std::string drawn = CarriedStateAlongTheGrid(from, 3, true);
      const std::string replayed = CarriedStateAlongTheGrid(from, 3, false);
      EXPECT_EQ(drawn, replayed) << window.scene->name << " from t = " << from;
      EXPECT_FALSE(drawn.empty());
    }
  }
}

}  // namespace
