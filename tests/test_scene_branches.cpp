// Scene 7, growing branches: the beats (windows, overlaps, the jolt, the
// spin each one sets), growth with its visible segments and cap, the wave
// flicker, the colour split and the angle it leaves for later scenes, the
// lit side of a branch cell, and a few frames of the scene as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/show_clock.h"
#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "render/gl.h"
#include "scenes/carried_state.h"
#include "scenes/colour_split.h"
#include "scenes/scene07.h"
#include "scenes/scenes.h"
#include "shell/frame_grid.h"
#include "shell/precalc.h"
#include "tests/test_render_fixtures.h"

namespace {

// A carried value's line of the report ("growth 1.5"), or "" without one.
std::string ReportLine(const StateReport& report, const std::string& name) {
  const std::string& text = report.Text();
  size_t at = 0;
  while ((at = text.find(name + " ", at)) != std::string::npos) {
    if (at == 0 || text[at - 1] == '\n') return text.substr(at, text.find('\n', at) - at);
    at += name.size();
  }
  return "";
}

// --- Beats ---

TEST(BranchBeats, TimesAndTheSpinEachSets) {
  // Expected spin: 40 sin i, 40 sin(i^2), 40 cos(i (i + 5)), i c, 3 sin i.
  struct Row {
    float c;
    float a, b, cc, t0, z0;
  };
  const Row kRows[kBeatCount] = {
      {123.303f, 0.0f, 0.0f, 40.0f, 0.0f, 0.0f},
      {124.843f, 33.658840f, 33.658840f, 38.406811f, 124.843f, 2.5244129f},
      {126.383f, 36.371899f, -30.272100f, 5.4694886f, 252.766f, 2.7278924f},
      {127.9225f, 5.6448002f, 16.484739f, 16.967161f, 383.7675f, 0.4233600f},
      {128.69225f, -30.272100f, -11.516132f, -5.1185474f, 514.769f, -2.2704074f},
      {128.98091f, -38.356972f, -5.2940698f, 38.598640f, 644.90454f, -2.8767729f},
      {129.17334f, -11.176620f, -39.671154f, -39.985897f, 775.04004f, -0.8382465f},
      {129.462f, 26.279465f, -38.150105f, -27.200939f, 906.234f, 1.9709598f},
      {131.0105f, 39.574329f, 36.801041f, -37.874722f, 1048.084f, 2.9680748f},
      {132.559f, 16.484739f, -25.195520f, 37.759365f, 1193.031f, 1.2363554f},
      {134.0985f, -21.760845f, -20.254625f, 27.970032f, 1340.985f, -1.6320634f},
      {135.25313f, -39.999607f, 39.952610f, 39.899757f, 1487.7844f, -2.9999707f},
  };
  for (int i = 0; i < kBeatCount; ++i) {
    const Row& r = kRows[i];
    EXPECT_EQ(kBeatTimes[i], r.c) << "beat " << i;
    // Just inside the window, before any later beat starts.
    demoTime = std::nextafter(r.c, 200.0f);
    BranchSpin spin;
    ApplyBeats(&spin);
    const float got[5] = {spin.a, spin.b, spin.c, spin.t0, spin.z0};
    const float want[5] = {r.a, r.b, r.cc, r.t0, r.z0};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(got[k], want[k], 1e-4 * (1 + std::fabs(want[k]))) << "beat " << i << " value " << k;
  }
}

// The latest beat whose window (c, c + 0.7] holds t wins; outside every
// window the jolt is 0 and the spin stays as the last beat left it.
TEST(BranchBeats, WindowsOverlapsAndTheJolt) {
  struct Row {
    float t;
    int beat;     // whose spin t0 shows; -1: none applies, spin untouched
    double jolt;  // 2.2 v sin(21 v)^2, v = (c + 0.7 - t) / 0.7
  };
  const Row kRows[] = {
      {123.303f, -1, 0.0},             // the first beat's own time is outside its window
      {123.5f, 0, 0.53059599},
      {124.0f, 0, 7.6271e-05},         // near its end
      {124.5f, -1, 0.0},               // between beats
      {128.8f, 4, 1.45136492},
      {129.0f, 5, 2.13990243},         // 4 and 5 overlap
      {129.3f, 6, 1.79079063},         // 4, 5 and 6
      {129.42f, 6, 1.05203352},        // 4 has ended
      {129.5f, 7, 1.49318838},         // 5, 6 and 7
      {129.7f, 7, 1.34350618},         // 6 and 7
      {130.5f, -1, 0.0},               // 7 ended at 130.162
      {135.3f, 11, 0.94185621},
      {135.638f, 11, 8.3549e-04},      // the scene's last moment, in the last beat's window
  };
  constexpr float kUntouched = -1.0f;
  for (const Row& r : kRows) {
    demoTime = r.t;
    BranchSpin spin;
    spin.t0 = kUntouched;
    const double jolt = ApplyBeats(&spin);
    EXPECT_NEAR(jolt, r.jolt, 1e-6) << "t = " << r.t;
    const float t0 = r.beat < 0 ? kUntouched : float(r.beat) * kBeatTimes[r.beat];
    EXPECT_FLOAT_EQ(spin.t0, t0) << "t = " << r.t;
  }
  // At each window's end v = 0, so the jolt has died away (where no later
  // beat has taken over: 4, 5 and 6 end inside 6's and 7's windows).
  for (int i = 0; i < kBeatCount; ++i) {
    if (i >= 4 && i <= 6) continue;
    demoTime = kBeatTimes[i] + kBeatLength;
    BranchSpin spin;
    EXPECT_NEAR(ApplyBeats(&spin), 0.0, 1e-5) << "beat " << i;
  }
}

// --- Growth ---

TEST(BranchGrowth, VisibleSegmentsAndTheCap) {
  struct Row {
    float growth;
    int n;
    double f;
  };
  const Row kRows[] = {
      {0.0f, 0, 0.0},      {0.125f, 0, 0.75},   {0.5f, 3, 0.0},     {1.25f, 7, 0.5},
      {11.5f, 69, 0.0},    {11.75f, 70, 0.5},   // the 70th still growing
      {12.0f, 70, 1.0},    {12.25f, 70, 1.0},  {1000.0f, 70, 1.0},  // past 71: all at full size
  };
  for (const Row& r : kRows) {
    const VisibleSegments v = SegmentsOfGrowth(r.growth);
    EXPECT_EQ(v.n, r.n) << "growth " << r.growth;
    EXPECT_NEAR(v.f, r.f, 1e-6) << "growth " << r.growth;
  }
  EXPECT_FLOAT_EQ(AdvanceGrowth(1.0f, 1.25f), 1.025f);
  EXPECT_FLOAT_EQ(AdvanceGrowth(1.0f, 0.0f), 1.0f);
}

// The scene's step: nothing grows before the first frame step, growth is
// carried from frame to frame and reset with the show, and along the 60 fps
// grid twelve segments appear per unit until all 70 are up.
TEST(BranchGrowth, StepCarriesGrowthAndReplayReachesTheCap) {
  ResetCarriedState();
  demoTime = 123.31f;
  frameStep = 0.0f;
  kBranchesScene.step();
  StateReport report;
  kBranchesScene.report(report);
  EXPECT_EQ(ReportLine(report, "segments"), "segments 0 0") << report.Text();
  EXPECT_EQ(branches.growth, 0.0f);

  frameStep = 1.25f;
  kBranchesScene.step();
  kBranchesScene.step();
  EXPECT_FLOAT_EQ(branches.growth, 0.05f);
  ResetCarriedState();
  EXPECT_EQ(branches.growth, 0.0f);

  struct Row {
    double t;
    int nLo, nHi;  // visible segments at t
  };
  const Row kRows[] = {
      {123.32, 0, 0},    // the scene's first frames
      {124.303, 11, 12}, // a unit in: twelve per unit
      {126.303, 35, 36},
      {129.4, 70, 70},   // past 5.83 units: all of them
      {135.6, 70, 70},
  };
  for (const Row& r : kRows) {
    ASSERT_EQ(ReplayShowTo(r.t, 60.0), 6) << "t = " << r.t;
    kBranchesScene.step();
    const VisibleSegments v = SegmentsOfGrowth(branches.growth);
    EXPECT_GE(v.n, r.nLo) << "t = " << r.t;
    EXPECT_LE(v.n, r.nHi) << "t = " << r.t;
    if (r.nLo == 70) {
      EXPECT_EQ(v.f, 1.0) << "t = " << r.t;
    }
  }
}

// --- Post effects ---

TEST(BranchPost, WaveFlickerOnlyInTheFirstThirdOfEachUnit) {
  struct Row {
    float t;
    double w;  // (trunc(3000 t) mod 3000) x 0.001, 0 above 1
  };
  const Row kRows[] = {
      {124.0f, 0.0},      {124.125f, 0.375}, {124.25f, 0.75}, {124.3125f, 0.937},
      {124.34375f, 0.0},  // 1031 thousandths: past the third
      {124.5f, 0.0},      {124.9f, 0.0},     {130.0625f, 0.187},
  };
  for (const Row& r : kRows) {
    demoTime = r.t;
    EXPECT_NEAR(WaveFlicker(), r.w, 1e-6) << "t = " << r.t;
  }
}

// The split dies away over the scene's opening and again over
// (129.566, 130.566], where its angle follows 3 x the strength; outside
// that window the angle stays as it was left, after the scene too.
TEST(BranchPost, ColourSplitAndItsKeptAngle) {
  struct Row {
    float t;
    float s;
    float angel;  // from a kept angle of 0.7
  };
  const Row kRows[] = {
      {123.303f, 0.0f, 0.7f},       {123.5f, 0.66779459f, 0.7f}, {123.896f, 0.0f, 0.7f},
      {125.0f, 0.0f, 0.7f},         {129.566f, 0.0f, 0.7f},      {129.6f, 0.96598816f, 2.8979645f},
      {130.066f, 0.5f, 1.5f},       {130.5f, 0.06599426f, 0.19798279f},
      {130.566f, 0.0f, 0.0f},       {131.0f, 0.0f, 0.7f},
  };
  for (const Row& r : kRows) {
    demoTime = r.t;
    EXPECT_NEAR(ColourSplitStrength(), r.s, 2e-5) << "t = " << r.t;
    EXPECT_NEAR(ChromaticAngelAfter(0.7f), r.angel, 6e-5) << "t = " << r.t;
  }

  // Through the scene's step: set inside the window, kept after it and
  // after the scene, back to 0 with the show.
  ResetCarriedState();
  EXPECT_EQ(chromaticAngel, 0.0f);
  frameStep = 1.25f;
  demoTime = 130.066f;
  kBranchesScene.step();
  EXPECT_NEAR(chromaticAngel, 1.5f, 6e-5);
  demoTime = 131.0f;
  kBranchesScene.step();
  EXPECT_NEAR(chromaticAngel, 1.5f, 6e-5);
  ASSERT_EQ(ReplayShowTo(140.0, 60.0), 7);
  EXPECT_GT(chromaticAngel, 0.0f) << "the last frame inside the window leaves a small angle";
  EXPECT_LT(chromaticAngel, 0.1f);
  ResetCarriedState();
  EXPECT_EQ(chromaticAngel, 0.0f);
}

// --- Frames ---

double MeanLevel(const std::vector<uint8_t>& rgba) {
  double sum = 0.0;
  for (size_t i = 0; i < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
  return sum / (3.0 * double(rgba.size() / 4));
}

class BranchFrames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(OpenTestGlContext());
    stopRequested = false;
    BuildAllContent();
  }
};

// One branch cell (about 0.75 across) 1.2 in front of the camera under the
// branches' dull material, lit from `lightZ` on the view axis: the mean
// level of the middle of the picture, where the cell's faces turned to the
// camera are.
double CellLevelLitFrom(float lightZ) {
  ResetFrameState();
  UnbindTarget();
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ResetModelview();
  glTranslatef(0.0f, 0.0f, -1.2f);
  RotateX(20.0f);
  UseProgram(TriplanarBumpScaledProgram);
  SetTriplanarBumpScaled(40.0f, 2.0f, 0.4f, 120.0f, 1.0f, 0.0f);
  SetTriplanarScale(1.0f, 1.0f, 1.0f);
  SetUniform3f(TriplanarBumpScaledProgram, "lightx", 0.0f, 0.0f, lightZ);
  BindTextureUnit(GL_TEXTURE1_ARB, 31);  // FineBumpNormalTexture
  BindTextureUnit(GL_TEXTURE0_ARB, 32);  // BlueMetalTexture
  DrawModel(HexCellModel, AllMeshes, 0, kPositions | kNormals);
  UseNoProgram();
  BindTextureUnit(GL_TEXTURE1_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  glFinish();
  SavePicture(lightZ > 0 ? "branch_cell_front_lit" : "branch_cell_back_lit", 1280, 720);
  return MeanLevel(ReadPixelsRgba(560, 280, 160, 160));
}

// The cell's normals point inward; its lighting takes that into account, so
// the faces the camera sees are lit by a light beside the camera and dark
// with the light behind the cell, not the other way round.
TEST_F(BranchFrames, TheFacesTurnedToTheLightAreLit) {
  const double front = CellLevelLitFrom(5.0f), behind = CellLevelLitFrom(-5.0f);
  EXPECT_GT(front, behind + 20.0) << "light beside the camera " << front << ", behind the cell " << behind;
  EXPECT_GT(front, 20.0);
}

// A few frames as the show draws them: the scene's end is black, a beat's
// flash brightens the frame just after it, and the sky reads blue-green.
TEST_F(BranchFrames, FadeFlashAndSky) {
  auto frameAt = [](double t) {
    ReplayShowTo(t, 60.0);
    RunScene(kBranchesScene);
    glFinish();
    return ReadPixelsRgba(0, 0, 1280, 720);
  };

  EXPECT_LT(MeanLevel(frameAt(135.638)), 1.0) << "faded to black at the scene's end";

  // The same state drawn just before and just after the beat at 131.0105:
  // the flash adds up to 0.4 of white on top.
  ResetCarriedState();
  ReplayShowTo(131.0, 60.0);
  kBranchesScene.step();
  demoTime = 131.0f;
  kBranchesScene.draw();
  const double before = MeanLevel(ReadPixelsRgba(0, 0, 1280, 720));
  demoTime = 131.02f;
  kBranchesScene.draw();
  const std::vector<uint8_t> after = ReadPixelsRgba(0, 0, 1280, 720);
  EXPECT_GT(MeanLevel(after), before + 40.0) << "before " << before;
  SavePicture("branches_flash", 1280, 720);

  // The sky backdrop in the scene's middle (no flash, no split): cyan, so
  // blue and green above red, for all the glow's white.
  const std::vector<uint8_t> sky = frameAt(126.0);
  double r = 0, g = 0, b = 0;
  for (size_t i = 0; i < sky.size(); i += 4) r += sky[i], g += sky[i + 1], b += sky[i + 2];
  EXPECT_GT(b, 1.05 * r);
  EXPECT_GT(g, 1.05 * r);
  SavePicture("branches_sky", 1280, 720);
}

}  // namespace
