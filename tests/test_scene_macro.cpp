// Scene 4 (macro structures): shots and flashes by window, the procedural
// cameras, the exact-white bloom mask, and the shadow and G-buffer passes
// drawing the same structure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/display_state.h"
#include "core/show_clock.h"
#include "render/camera.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/shader_program.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/carried_state.h"
#include "scenes/macro_structures.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"
#include "shell/precalc.h"
#include "tests/support/gl_context.h"
#include "tests/test_render_fixtures.h"

namespace {

// Sets the two clock globals the scene reads and runs only its step, so the tests can check the
// shot and camera without drawing. cameraEye, cameraTarget and demoTime keep this frame's values
// until the next call, and the redraws further down rely on that.
void StepAt(float t) {
  demoTime = t;
  frameStep = 1.0f;
  kMacroStructuresScene.step();
}

// Prints the scene's report and parses the number after the first "name " in it. The search is not
// tied to the start of a line, so the name must not occur earlier as the tail of another word. A
// missing name gives -1, which matches no shot or flash expected here.
double ReportValue(const std::string& name) {
  StateReport report;
  kMacroStructuresScene.report(report);
  const std::string& text = report.Text();
  const size_t at = text.find(name + " ");
  if (at == std::string::npos) return -1.0;
  return std::strtod(text.c_str() + at + name.size() + 1, nullptr);
}

// The next float above t. A window includes its upper end: 77.0624f is still shot 1, and the very
// next float is shot 2.
float After(float t) { return std::nextafter(t, 1000.0f); }

TEST(MacroStructureShots, ShotAndCutFlashByWindow) {
  struct Case {
    float t;
    int shot;
    double flash;
  };
  const double justAfter = 0.4;  // the cut flash starts at almost 0.4
  // Each cut is tried at the last float of one window and the first of the next. Floats near 80
  // lie about 7.6e-6 apart, so the flash has hardly begun to fall at the second and stays within
  // the 1e-4 tolerance; 0.3 after a cut it must be gone.
  const Case cases[] = {
      {After(73.9827f), 1, justAfter},
      {74.5f,           1, 0},
      {77.0624f,        1, 0},
      {After(77.0624f), 2, justAfter},
      {80.1421f,        2, 0},
      {After(80.1421f), 3, justAfter},
      {83.23005f,       3, 0},
      {After(83.23005f), 0, justAfter},
      {83.23005f + 0.3f, 0, 0},
      {86.318f,         0, 0},
  };
  for (const Case& c : cases) {
    // Carried state is not reset between cases, so shot and flash have to follow from t alone.
    StepAt(c.t);
    EXPECT_EQ(ReportValue("shot"), c.shot) << "t " << c.t;
    EXPECT_NEAR(ReportValue("flash"), c.flash, 1e-4) << "t " << c.t;
  }
}

TEST(MacroStructureShots, CamerasCircleTheStructureAndTheLastShotHoldsItsTarget) {
  StepAt(85.0f);
  EXPECT_EQ(cameraTarget.x, 0.0f);
  EXPECT_EQ(cameraTarget.y, 0.12f);
  EXPECT_EQ(cameraTarget.z, 0.0f);
  const double t = 85.0f;
  // The expected values are worked out in double from the same float time, hence the small
  // tolerance. The eye's height swings between -0.02 and 0.18.
  EXPECT_NEAR(cameraEye.x, -0.2 * std::sin(0.5 * t), 1e-6);
  EXPECT_NEAR(cameraEye.y, 0.1 * std::sin(0.7 * t + 5.2) + 0.08, 1e-6);

  StepAt(75.0f);  // shot 1 jitters its target
  const double t1 = 75.0f;
  EXPECT_NEAR(cameraTarget.y, 0.1 + 0.004 * std::sin(4 * t1), 1e-6);
  // The distance from the vertical axis is checked instead of x and z, so the test holds at
  // whatever angle the eye has reached.
  EXPECT_NEAR(std::hypot(cameraEye.x, cameraEye.z), 0.2, 1e-6);
}

// The context and the content are set up once for the whole suite, and the static flag keeps a
// repeated suite setup from building the content again. Nothing is reset between tests, so each
// one starts from ResetFrameState or ResetCarriedState itself.
class MacroGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(OpenTestGlContext());
    static bool built = false;
    if (!built) BuildAllContent();
    built = true;
  }
};

// Only texels exactly (1, 1, 1, 1) pass the bloom mask.
TEST_F(MacroGl, BloomMaskTakesExactWhiteOnly) {
  // The texture has to be float: in 8 bits 0.999 becomes 254.7, rounds to 255 and could not be
  // told from white.
  const float texels[4][4] = {{1, 1, 1, 1}, {0.999f, 1, 1, 1}, {1, 1, 0.999f, 1}, {0.5f, 0.5f, 0.5f, 1}};
  glBindTexture(GL_TEXTURE_2D, 91);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F_ARB, 4, 1, 0, GL_RGBA, GL_FLOAT, texels);
  // Nearest filtering keeps neighbouring texels from blending, and the texture has no mipmaps,
  // which the default minifying filter would need.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);

  ResetFrameState();
  BindTarget(CubeFaceTarget);
  UseProgram(WhiteMaskProgram);
  DrawScreenQuad(91, 1.0f, 1.0f);
  UseNoProgram();
  const int expected[4] = {255, 0, 0, 0};
  // The four texels stretch over the target as columns 128 pixels wide, so x = 64, 192, 320 and
  // 448 are their middles.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(64 + 128 * i, 256).r, expected[i]) << "texel " << i;
  UnbindTarget();
}

// The scene's shadow pass and G-buffer pass against the structure drawn
// again here at the frame's shot and time: both must match it, and a
// structure at another time must not.
TEST_F(MacroGl, ShadowAndGBufferPassesDrawTheFramesStructure) {
  const int width = 1024;
  auto shadowPicture = [&] {
    BindTarget(ShadowTarget);
    std::vector<uint8_t> p = ReadPixelsRgba(0, 0, width, width);
    UnbindTarget();
    return p;
  };
  // Normals are in the second colour attachment. The read buffer belongs to the framebuffer
  // object, so it is put back to the first attachment for whoever reads this target next.
  auto normals = [&] {
    BindTarget(GBufferTarget);
    glReadBuffer(GL_COLOR_ATTACHMENT1_EXT);
    std::vector<float> p(size_t(renderWidth) * renderHeight * 4);
    glReadPixels(0, 0, renderWidth, renderHeight, GL_RGBA, GL_FLOAT, p.data());
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    UnbindTarget();
    return p;
  };
  // Draws the structure in grey 0.3, about 77 of 255, on a white clear, seen from almost straight
  // above.
  auto redrawShadow = [&](double t) {
    ResetFrameState();
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.3f, 0.3f, 0.3f);
    BindTarget(ShadowTarget);
    ClearColour(1.0f);
    ClearDepth();
    SetProjection(512.0f, 512.0f, 120.0f, 100.0f);
    LookAt({0.0f, 0.35f, 0.0001f}, {0.0f, 0.0f, 0.0f});
    DrawMacroStructure(3, t);
    UnbindTarget();
  };
  auto redrawGBuffer = [&](double t) {
    ResetFrameState();
    ResetModelview();
    LookAt(cameraEye, cameraTarget);
    BindTarget(GBufferTarget);
    ClearColour(0.0f);
    ClearDepth();
    UseProgram(GBufferProgram);
    DrawMacroStructure(3, t);
    UseNoProgram();
    UnbindTarget();
  };

  ResetCarriedState();
  StepAt(81.5f);
  ASSERT_EQ(ReportValue("shot"), 3);
  kMacroStructuresScene.draw();
  // Both pictures are copied out before any redraw, because the redraws write into the same
  // targets.
  const std::vector<uint8_t> sceneShadow = shadowPicture();
  const std::vector<float> sceneNormals = normals();
  SavePicture("scene04_shot3", renderWidth, renderHeight);

  int covered = 0;
  // Looks at the red byte of each pixel: the clear leaves 255 and the structure about 77, so 128
  // separates them.
  for (size_t i = 0; i < sceneShadow.size(); i += 4) covered += sceneShadow[i] < 128;
  EXPECT_GT(covered, 1000) << "the structure casts a shadow";
  int withNormal = 0;
  for (size_t i = 0; i < sceneNormals.size(); i += 4)
    withNormal += std::fabs(sceneNormals[i]) + std::fabs(sceneNormals[i + 1]) + std::fabs(sceneNormals[i + 2]) > 0.04f;
  EXPECT_GT(withNormal, 1000) << "the structure is in the G-buffer";

  redrawShadow(demoTime);
  // Compared inside EXPECT_TRUE so that a mismatch does not print the vectors, 4 MB for the shadow
  // picture alone.
  EXPECT_TRUE(shadowPicture() == sceneShadow) << "shadow pass: the frame's structure";
  redrawGBuffer(demoTime);
  EXPECT_TRUE(normals() == sceneNormals) << "G-buffer pass: the frame's structure";
  redrawShadow(demoTime + 0.5);
  EXPECT_FALSE(shadowPicture() == sceneShadow) << "the structure moves with time";
}

// The scene smooths its normals only where the structure can reach and
// leaves the rest cleared: the result must be the very one that smoothing
// the whole view gives.
TEST_F(MacroGl, SmoothingWithinTheStructureMatchesTheWholeView) {
  // The floats are read into integers of the same size, so the comparison is bit for bit: 0 and -0
  // count as different, and a NaN equals itself.
  auto smoothed = [] {
    BindTarget(FloatTargetB);
    std::vector<uint32_t> p(size_t(renderWidth) * renderHeight * 4);
    glReadPixels(0, 0, renderWidth, renderHeight, GL_RGBA, GL_FLOAT, p.data());
    UnbindTarget();
    return p;
  };
  struct Case {
    float t;
    int shot;
    float later;  // the later passes' blurness
  };
  const Case cases[] = {{78.5f, 2, 0.06f}, {81.5f, 3, 0.07f}};
  for (const Case& c : cases) {
    ResetCarriedState();
    StepAt(c.t);
    ASSERT_EQ(ReportValue("shot"), c.shot);
    kMacroStructuresScene.draw();
    // Taken before the passes below, which overwrite FloatTargetB.
    const std::vector<uint32_t> scene = smoothed();

    // The same passes over the whole view, from the frame's G-buffer.
    ResetFrameState();
    struct Pass {
      RenderTarget* target;
      ShaderProgram* program;
      int slot;
      float blurness;
    };
    // Eight passes, alternating X into A and Y into B so that none reads the target it writes. The
    // first pair starts from the G-buffer normals, the three later pairs from the result in B, and
    // the last pass leaves the final picture in B, where smoothed reads it.
    std::vector<Pass> passes = {{&FloatTargetA, &EdgeBlurXProgram, kGBufferNormalSlot, 0.03f},
                                {&FloatTargetB, &EdgeBlurYProgram, 87, 0.03f}};
    for (int i = 0; i < 3; ++i) {
      passes.push_back({&FloatTargetA, &EdgeBlurXProgram, 88, c.later});
      passes.push_back({&FloatTargetB, &EdgeBlurYProgram, 87, c.later});
    }
    for (const Pass& p : passes) {
      BindTarget(*p.target);
      UseProgram(*p.program);
      // Set on every pass, since the same two programs run with both the first and the later
      // blurness.
      SetUniform1f(*p.program, "blurness", p.blurness);
      DrawScreenQuad(p.slot, 1.0f, 1.0f);
      UseNoProgram();
      UnbindTarget();
    }
    const std::vector<uint32_t> whole = smoothed();
    // lit guards against an empty match: two pictures that are zero throughout would also agree.
    // It counts channel values, four to a pixel.
    size_t differing = 0, lit = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      differing += scene[i] != whole[i];
      lit += whole[i] != 0;
    }
    EXPECT_GT(lit, whole.size() / 10) << "t " << c.t << ": the structure has smoothed normals";
    EXPECT_EQ(differing, 0u) << "t " << c.t;
  }
}

}  // namespace
