// Time logic of the tile-floor scenes and the end credits, the cut flash and
// the frame grid: plain CPU code, no GL.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/show_clock.h"
#include "mesh/models.h"
#include "render/camera.h"
#include "scenes/scene01.h"
#include "scenes/scene02.h"
#include "scenes/scene10.h"
#include "scenes/tile_stage.h"
#include "scenes/toolkit.h"
#include "shell/command_line.h"
#include "shell/frame_grid.h"

namespace {

float After(float t) { return std::nextafter(t, 1000.0f); }

TEST(FloatingObjectsOverlay, StrengthsAtWindowEdges) {
  struct Case {
    float t;
    float band, signature, title;
  } cases[] = {
      {6.86316f, 0, 0, 0},            // band ramp not yet started
      {8.26316f, 1, 0, 0},            // band ramp's end
      {12.14534f, 1, 0.9777f, 0},     // the title's ramp window opens after this
      {12.2316f, 1, 1, 0.4540f},      // signature ramp's end: 1
      {12.33534f, 1, 1, 1},           // title fully in
      {16.0f, 1, 1, 1},               // signature hold's last frame before its ramp-down window
      {16.0585f, 1, 0.9582f, 1},      // overlap: the ramp-down, applied last, wins
      {17.0585f, 1, 0.2439f, 0},      // title ramped out
      {17.4f, 1, 0, 0},               // signature ramped out
      {17.7f, 1, 0, 0},               // band hold's end
      {18.0585f, 0, 0, 0},            // band ramped out
      {18.3f, 0, 0, 0},               // after every window: the last assignment (0) stays
  };
  for (const Case& c : cases) {
    demoTime = c.t;
    const OverlayStrengths s = ComputeOverlayStrengths();
    EXPECT_NEAR(s.band, c.band, 1e-3) << "t = " << c.t;
    EXPECT_NEAR(s.signature, c.signature, 1e-3) << "t = " << c.t;
    EXPECT_NEAR(s.title, c.title, 1e-3) << "t = " << c.t;
  }
  // Just inside the overlap the signature is already below 1.
  demoTime = After(16.0f);
  EXPECT_LT(ComputeOverlayStrengths().signature, 1.0f);
  EXPECT_GT(ComputeOverlayStrengths().signature, 0.999f);
}

TEST(FloatingObjectsOverlay, FadeInFromBlack) {
  demoTime = 1e-6f;
  EXPECT_LT(ComputeOverlayStrengths().fade, 1e-5f);
  demoTime = 1.5f;
  EXPECT_NEAR(ComputeOverlayStrengths().fade, 0.5f, 1e-6);
  demoTime = 3.0f;
  EXPECT_EQ(ComputeOverlayStrengths().fade, 1.0f);
  demoTime = 10.0f;
  EXPECT_EQ(ComputeOverlayStrengths().fade, 1.0f);
}

TEST(FloatingObjects, DriftAlongZ) {
  MoveFloatingObjects(10.0f);
  EXPECT_NEAR(floatingObjectPositions[1].x, std::sin(1.3) + 2, 1e-6);
  EXPECT_NEAR(floatingObjectPositions[1].y, 0.6 * std::sin(0.8) + 1, 1e-6);
  EXPECT_NEAR(floatingObjectPositions[1].z, 11 - 0.3 - 3, 1e-5);
  EXPECT_NEAR(floatingObjectPositions[29].z, 11 - 0.3 * 29 - 3, 1e-5);
}

TEST(FigureStage, GlowBandByWindow) {
  struct Case {
    float t, step;
    float tiling, depth, growth;
  } cases[] = {
      {20.0f, 1.5f, 3, 0.2f, 0},                  // no band shot yet: defaults, no growth
      {30.8173f, 1.5f, 3, 0.2f, 0},               // the first band window opens after this
      {After(30.8173f), 1.5f, 8, 0.03f, 0.0009f},
      {33.90565f, 2.0f, 8, 0.03f, 0.0012f},
      {After(33.90565f), 2.0f, 6, 0.1f, 0.0016f},
      {After(36.994f), 1.0f, 3, 0.2f, 0.001f},
      {48.0f, 0.0f, 3, 0.2f, 0},                  // a frame step of 0 grows nothing
  };
  for (const Case& c : cases) {
    stage = StageState{};
    stage.glowHeight = 0.5f;
    StepFigureStage(c.t, c.step);
    EXPECT_EQ(stage.glowTiling, c.tiling) << "t = " << c.t;
    EXPECT_EQ(stage.glowDepth, c.depth) << "t = " << c.t;
    EXPECT_NEAR(stage.glowHeight - 0.5f, c.growth, 1e-7) << "t = " << c.t;
  }
}

TEST(FigureStage, ShadowSeesThePreviousFramesFigureMode) {
  stage = StageState{};  // scene 1 left it clear
  EXPECT_FALSE(StepFigureStage(18.6f, 1.0f));
  EXPECT_TRUE(stage.figureMode);
  EXPECT_TRUE(StepFigureStage(18.7f, 1.0f));
}

TEST(FigureCutFades, BlackAtEachCutAndBackAfter) {
  struct Case {
    float t, level;
  } cases[] = {
      {27.8173f, 1},   {29.3173f, 0.5f}, {30.8173f, 0},  {30.9673f, 0.5f}, {31.1173f, 1},
      {33.90565f, 0},  {36.994f, 0},     {40.0733f, 0},  {43.1526f, 0},    {46.24095f, 0},
      {46.54095f, 1},  {49.0f, 1},       {33.75565f, 0.5f},
  };
  for (const Case& c : cases) {
    demoTime = c.t;
    EXPECT_NEAR(CutFadeLevel(), c.level, 1e-4) << "t = " << c.t;
  }
}

TEST(FigureWave, FlickerOnlyInTheLastHalfUnit) {
  struct Case {
    float t;
    bool flicker;
  } cases[] = {
      {48.8f, false},      // the window opens after this
      {48.0001f, false},   // w is about 0.3 here, but u is 0 outside the window
      {49.0f, false},      // 147000 mod 1000 = 0: w = 0
      {49.01f, true},      // mod 1000 = 30: w = 0.3
      {49.1f, false},      // mod 1000 = 300: w > 1, replaced by 0
      {49.3293f, false},   // mod 1000 = 987
  };
  for (const Case& c : cases) {
    demoTime = c.t;
    const WaveTerms w = ComputeWaveTerms(c.t);
    EXPECT_EQ(w.efkoef > 0.0f, c.flicker) << "t = " << c.t << " efkoef " << w.efkoef;
    EXPECT_EQ(w.sinkoef, c.t);
    if (c.t <= 48.8f) {
      EXPECT_EQ(w.efkoef2, 0.0f);
    }
  }
  demoTime = 49.3293f;
  EXPECT_NEAR(ComputeWaveTerms(49.3293f).efkoef2, 0.4f, 1e-6);
  // The strength follows w = (trunc(3000 t) mod 1000) / 100 while it is at most 1.
  demoTime = 49.0f + 0.1f / 3.0f * 0.33f;
  const WaveTerms w = ComputeWaveTerms(demoTime);
  const double n = std::fmod(std::trunc(double(demoTime) * 3000.0), 1000.0);
  EXPECT_NEAR(w.efkoef, RampUp(48.8f, 49.3293f) * n * 0.01, 1e-6);
}

TEST(EndCredits, LinesStaggerByTwoTenths) {
  for (int i = 0; i < kCreditLineCount; ++i) {
    const CreditLine line = CreditLineAt(i);
    EXPECT_NEAR(line.envelope.a, 181.782 + 0.2 * i, 1e-4) << i;
    EXPECT_NEAR(line.envelope.b, 182.282 + 0.2 * i, 1e-4) << i;
    EXPECT_NEAR(line.envelope.c, 187.5 + 0.2 * i, 1e-4) << i;
    EXPECT_NEAR(line.envelope.d, 188.0 + 0.2 * i, 1e-4) << i;
    EXPECT_NEAR(line.y, 1.46 - 0.09 * i, 1e-6) << i;
    EXPECT_NEAR(line.t, 0.0755 * i, 1e-6) << i;
  }
  // Line 12 fades in last and out last.
  const HoldEnvelope last = CreditLineAt(12).envelope;
  EXPECT_NEAR(last.a, 184.182f, 1e-4);
  EXPECT_NEAR(last.d, 190.4f, 1e-4);
}

TEST(EndCredits, EnvelopeRisesHoldsFallsAndEndsAtZero) {
  const HoldEnvelope panel = {178.782f, 180.782f, 190.0f, 191.0f};
  struct Case {
    float t, v;
  } cases[] = {
      {178.782f, 0}, {179.782f, 0.5f}, {180.782f, 1}, {185.0f, 1}, {190.0f, 1}, {190.5f, 0.5f}, {191.0f, 0},
      {191.05f, 0},  // after its last window: the ramp up returns 0 again
  };
  for (const Case& c : cases) {
    demoTime = c.t;
    EXPECT_NEAR(Strength(panel), c.v, 1e-4) << "t = " << c.t;
  }
}

TEST(CutFlash, DecaysFromFourTenthsOverThreeTenths) {
  const float c = 40.0733f;
  EXPECT_EQ(CutFlashLevel(c, c), 0.0f);
  EXPECT_NEAR(CutFlashLevel(c, After(c)), 0.4f, 1e-5);
  EXPECT_NEAR(CutFlashLevel(c, c + 0.15f), 0.2f, 1e-4);
  EXPECT_NEAR(CutFlashLevel(c, c + 0.3f), 0.0f, 1e-7);
  EXPECT_EQ(CutFlashLevel(c, After(c + 0.3f)), 0.0f);
  EXPECT_EQ(CutFlashLevel(c, c - 1.0f), 0.0f);
}

TEST(FrameGrid, HoldsAtZeroUntilTheMusicLeavesRowTwoThenStartsAtTheOffset) {
  FrameGrid grid(60.0);
  int held = 0;
  do {
    grid.Advance();
    if (demoTime == 0.0f) ++held;
  } while (demoTime == 0.0f && grid.Pass() < 10000);
  // Three rows of the song (speed 6 at 117 BPM) are about 0.385 s: the
  // hold ends with the first 1024-frame block heard after them.
  EXPECT_GE(grid.Millis(), 384u);
  EXPECT_LE(grid.Millis(), 430u);
  EXPECT_GT(held, 20);
  // The first pass after the hold: 0.32 plus one frame.
  EXPECT_NEAR(demoTime, 0.32 + 17 * 0.00075187965, 0.001);
  const float first = demoTime;
  grid.Advance();
  EXPECT_GT(demoTime, first);
  EXPECT_NEAR(frameStep, 16 * 0.075187966, 0.08);
}

TEST(LookAtMatrix, MatchesTheLookAtConstruction) {
  // From (0, 0, 5) towards the origin: a translation by -5 along z.
  const Matrix4 m = LookAtMatrix({0, 0, 5}, {0, 0, 0});
  const Point3 p = TransformPointBy(m.m, {0, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
  EXPECT_NEAR(p.z, -5, 1e-6);
  // Looking along +x: the world point ahead lies on the view's -z axis.
  const Matrix4 side = LookAtMatrix({1, 2, 3}, {4, 2, 3});
  const Point3 q = TransformPointBy(side.m, {5, 2, 3});
  EXPECT_NEAR(q.x, 0, 1e-6);
  EXPECT_NEAR(q.y, 0, 1e-6);
  EXPECT_NEAR(q.z, -4, 1e-5);
}

}  // namespace

namespace {

int RunVeltrane(std::vector<const char*> words) {
  words.insert(words.begin(), "veltrane");
  return RunCommandLine(int(words.size()), const_cast<char**>(words.data()));
}

TEST(StateCommand, PrintsWhatTheFrameReadsWithoutGl) {
  testing::internal::CaptureStdout();
  ASSERT_EQ(RunVeltrane({"state", "40", "--fps", "30"}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* line : {"t 40\n", "scene 2 figure\n", "eye ", "target ", "object 0 0 0.85", "object 1 ",
                           "figureMode 1\n", "glowTiling 3\n", "glowHeight "})
    EXPECT_NE(out.find(line), std::string::npos) << line << " in:\n" << out;
  // The band has grown through the three band shots: about 3.1 x 0.06 +
  // 3.1 x 0.08 + 3.0 x 0.1 at 30 frames per second.
  const size_t at = out.find("glowHeight ");
  const double height = std::stod(out.substr(at + 11));
  EXPECT_NEAR(height, 0.06 * 3.08865 + 0.08 * 3.08835 + 0.1 * 3.0793, 0.01);

  testing::internal::CaptureStdout();
  ASSERT_EQ(RunVeltrane({"state", "5"}), 0);
  const std::string first = testing::internal::GetCapturedStdout();
  EXPECT_NE(first.find("object 29 "), std::string::npos);
  EXPECT_NE(first.find("figureMode 0\n"), std::string::npos);

  testing::internal::CaptureStderr();
  EXPECT_EQ(RunVeltrane({"state", "0"}), 2);
  EXPECT_EQ(RunVeltrane({"state", "200"}), 2);
  EXPECT_EQ(RunVeltrane({"state", "10", "--fps", "0"}), 2);
  testing::internal::GetCapturedStderr();
}

}  // namespace
