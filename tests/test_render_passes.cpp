// Screen passes and the blur / depth-of-field chain in a 640 x 480 window
// (letterbox factor 0.75: bands of 60 pixels), read back from fixtures.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/cpu_blur_gl.h"
#include "render/passes.h"
#include "render/post.h"
#include "render/state.h"
#include "scenes/toolkit.h"
#include "shell/display.h"
#include "tests/test_render_fixtures.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kBand = 60;
constexpr Rgba kWhite = {255, 255, 255, 255};

class PassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenTestGlContext(kWidth, kHeight));
    ASSERT_TRUE(BuildRenderingOnce());
    ResetFrameState();
  }
  void TearDown() override {
    UseNoProgram();
    UnbindTarget();
    BindTextureUnit(GL_TEXTURE0_ARB, 0);
  }
};

GLint Integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

Rgba Grey(int v) { return {uint8_t(v), uint8_t(v), uint8_t(v), 255}; }

// The state a pass leaves, as the table of each pass gives it.
struct LeftState {
  bool depthTest, texture2D, blend;
};
::testing::AssertionResult Leaves(LeftState want) {
  const LeftState got = {glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, glIsEnabled(GL_TEXTURE_2D) == GL_TRUE,
                         glIsEnabled(GL_BLEND) == GL_TRUE};
  if (got.depthTest == want.depthTest && got.texture2D == want.texture2D && got.blend == want.blend)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "depth test " << got.depthTest << ", 2-D texturing " << got.texture2D
                                       << ", blending " << got.blend;
}

::testing::AssertionResult ColourIsWhite() {
  float c[4];
  glGetFloatv(GL_CURRENT_COLOR, c);
  if (c[0] == 1 && c[1] == 1 && c[2] == 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "colour " << c[0] << ", " << c[1] << ", " << c[2];
}

// --- Screen passes ---

TEST_F(PassesTest, LetterboxLeavesBandsOfSixtyPixels) {
  EXPECT_DOUBLE_EQ(LetterboxFactor(), 0.75);
  UploadSolid(90, kWhite);
  ClearColour(0.2f);
  DrawLetterboxed(90);
  SavePicture("letterbox", kWidth, kHeight);
  const Rgba band = Grey(51);
  for (int y : {0, kBand - 1, kHeight - kBand, kHeight - 1}) EXPECT_TRUE(RgbNear(PixelAt(320, y), band)) << y;
  for (int y : {kBand, kHeight / 2, kHeight - kBand - 1}) EXPECT_TRUE(RgbNear(PixelAt(0, y), kWhite)) << y;
  EXPECT_TRUE(Leaves({false, false, false}));
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 90);
  // FillLetterbox: the same quad in the current colour.
  glColor3f(0.0f, 0.0f, 1.0f);
  FillLetterbox();
  EXPECT_TRUE(RgbNear(PixelAt(320, kBand), {0, 0, 255, 0}));
  EXPECT_TRUE(RgbNear(PixelAt(320, kBand - 1), band));
  glColor3f(1.0f, 1.0f, 1.0f);
}

TEST_F(PassesTest, ScreenQuadSpansRescaleAndRepeat) {
  // A 1280 x 720 picture in four quadrants into a 512 x 512 target: spans
  // 1 rescale the whole picture.
  const Rgba quadrants[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  UploadSlot(90, renderWidth, renderHeight, [&](int x, int y) {
    return quadrants[(x >= renderWidth / 2) + 2 * (y >= renderHeight / 2)];
  });
  BindTarget(SmallSceneTarget);
  DrawScreenQuad(90, 1.0f, 1.0f);
  EXPECT_TRUE(RgbNear(PixelAt(0, 0), quadrants[0]));
  EXPECT_TRUE(RgbNear(PixelAt(511, 0), quadrants[1]));
  EXPECT_TRUE(RgbNear(PixelAt(0, 511), quadrants[2]));
  EXPECT_TRUE(RgbNear(PixelAt(511, 511), quadrants[3]));
  EXPECT_TRUE(RgbNear(PixelAt(255, 255), quadrants[0]));
  EXPECT_TRUE(RgbNear(PixelAt(256, 256), quadrants[3]));

  // Spans 2 run the coordinates from -1 to 2: a repeating texture shows
  // three times across, each copy a third of the target.
  glBindTexture(GL_TEXTURE_2D, 90);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  DrawScreenQuad(90, 2.0f, 2.0f);
  for (int copy = 0; copy < 3; ++copy) {
    const int left = copy * 512 / 3 + 20, right = (copy + 1) * 512 / 3 - 20;
    EXPECT_TRUE(RgbNear(PixelAt(left, 20), quadrants[0])) << copy;
    EXPECT_TRUE(RgbNear(PixelAt(right, 20), quadrants[1])) << copy;
    EXPECT_TRUE(RgbNear(PixelAt(left, 491), quadrants[2])) << copy;
  }
  UnbindTarget();
}

TEST_F(PassesTest, MaskedSpriteSubtractsItsHaloThenAddsThePicture) {
  // Picture in slot 90, halo in 91; t runs downwards: the picture's first
  // row (t = 0) lands at the top of the rectangle.
  UploadSlot(90, 1, 2, [](int, int y) { return y == 0 ? Rgba{0, 0, 0, 255} : Rgba{64, 64, 64, 255}; });
  UploadSlot(91, 1, 2, [](int, int) { return Rgba{255, 255, 255, 255}; });
  struct Case {
    float strength;
    int top, bottom;  // expected grey in the upper and lower half of the sprite
  } cases[] = {
      {1.0f, 0, 64},     // white - halo + picture
      {0.5f, 128, 160},  // white - 0.5 + 0.5 x picture
      {0.0f, 255, 255},  // invisible
  };
  for (const Case& c : cases) {
    ClearColour(1.0f);
    gl.ActiveTextureARB(GL_TEXTURE1_ARB);  // whatever unit the caller left active
    // x 0.5 .. 1.5 and y 0.5 .. 1.5 half-viewports: pixels 160..480, 120..360.
    DrawMaskedSprite(90, c.strength, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(RgbNear(PixelAt(300, 300), Grey(c.top), 2)) << c.strength;
    EXPECT_TRUE(RgbNear(PixelAt(300, 150), Grey(c.bottom), 2)) << c.strength;
    EXPECT_TRUE(RgbNear(PixelAt(150, 300), kWhite)) << c.strength;
    EXPECT_TRUE(RgbNear(PixelAt(300, 370), kWhite)) << c.strength;
  }
  EXPECT_TRUE(Leaves({true, true, false}));
  EXPECT_EQ(Integer(GL_BLEND_EQUATION), GL_FUNC_ADD);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 90);
  glDisable(GL_TEXTURE_2D);
}

TEST_F(PassesTest, FadesMultiplyAndAddOverTheLetterboxOnly) {
  struct Case {
    const char* name;
    void (*fade)(float);
    float clear, level;
    int inside;
  } cases[] = {
      {"multiply by 0.5", FadeMultiply, 1.0f, 0.5f, 128},
      {"multiply by 0", FadeMultiply, 1.0f, 0.0f, 0},
      {"multiply by 1", FadeMultiply, 0.6f, 1.0f, 153},
      {"add 0.25", FadeAdd, 0.4f, 0.25f, 166},
      {"add 1", FadeAdd, 0.4f, 1.0f, 255},
  };
  for (const Case& c : cases) {
    ClearColour(c.clear);
    glDisable(GL_DEPTH_TEST);
    c.fade(c.level);
    const int outside = static_cast<int>(std::lround(c.clear * 255));
    EXPECT_TRUE(RgbNear(PixelAt(320, 240), Grey(c.inside), 1)) << c.name;
    EXPECT_TRUE(RgbNear(PixelAt(320, kBand - 1), Grey(outside), 1)) << c.name;
    EXPECT_TRUE(Leaves({false, false, false})) << c.name;
    EXPECT_TRUE(ColourIsWhite()) << c.name;
  }
}

TEST_F(PassesTest, DarkenBandAndGreyPanelCoverTheirRectangles) {
  ClearColour(1.0f);
  DarkenBand(0.25f);
  // (-1, -0.5) .. (-0.2, -0.2): pixels x 0..255, y 120..191.
  EXPECT_TRUE(RgbNear(PixelAt(0, 120), Grey(191)));
  EXPECT_TRUE(RgbNear(PixelAt(255, 191), Grey(191)));
  EXPECT_TRUE(RgbNear(PixelAt(256, 150), kWhite));
  EXPECT_TRUE(RgbNear(PixelAt(100, 192), kWhite));
  EXPECT_TRUE(RgbNear(PixelAt(100, 119), kWhite));
  EXPECT_TRUE(Leaves({true, false, false}));
  EXPECT_TRUE(ColourIsWhite());

  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0.3f, 0.0f, 0.0f);  // the panel ignores and resets the matrices
  DrawGreyPanel(0.3f);
  // (-0.6, -0.7) .. (0, 0.7): pixels x 128..319, y 72..407.
  EXPECT_TRUE(RgbNear(PixelAt(128, 72), Grey(77)));
  EXPECT_TRUE(RgbNear(PixelAt(319, 407), Grey(77)));
  EXPECT_TRUE(RgbNear(PixelAt(320, 240), kWhite));
  EXPECT_TRUE(RgbNear(PixelAt(127, 240), kWhite));
  EXPECT_TRUE(Leaves({true, false, false}));
  EXPECT_TRUE(ColourIsWhite());
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_PROJECTION);
  float m[16];
  for (GLenum matrix : {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX}) {
    glGetFloatv(matrix, m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  }
}

TEST_F(PassesTest, PassesRestoreTheCallersMatrices) {
  ResetModelview();
  glTranslatef(1.0f, 2.0f, 3.0f);
  UploadSolid(90, kWhite);
  UploadSolid(91, kWhite);
  DrawScreenQuad(90, 1.0f, 1.0f);
  DrawLetterboxed(90);
  FillLetterbox();
  DrawMaskedSprite(90, 1.0f, 0, 0, 1, 1, 0, 0, 1, 1);
  FadeMultiply(1.0f);
  DarkenBand(0.0f);
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[12], 1.0f);
  EXPECT_EQ(m[14], 3.0f);
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  EXPECT_NEAR(m[0], 1.0 / std::tan(22.5 * M_PI / 180) / (1280.0 / 720.0), 1e-5);  // the scene projection
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

// --- Post chain ---

// SceneTarget: a checkerboard of single pixels (which any blur turns grey)
// and a depth of dLeft in the left half, dRight in the right half.
void FillScene(double dLeft, double dRight) {
  UploadSlot(92, renderWidth, renderHeight, [](int x, int y) { return (x + y) % 2 ? kWhite : Rgba{0, 0, 0, 255}; });
  BindTarget(SceneTarget);
  DrawScreenQuad(92, 1.0f, 1.0f);
  glEnable(GL_SCISSOR_TEST);
  for (int half = 0; half < 2; ++half) {
    glScissor(half * renderWidth / 2, 0, renderWidth / 2, renderHeight);
    glClearDepth(half ? dRight : dLeft);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
  glClearDepth(1.0);
  UnbindTarget();
}

// Window depth of a point at eye distance `distance` under a perspective
// projection with these planes.
double DepthAt(double distance, double nearPlane, double farPlane) {
  const double ndc = (farPlane + nearPlane) / (farPlane - nearPlane) -
                     2.0 * farPlane * nearPlane / ((farPlane - nearPlane) * distance);
  return ndc * 0.5 + 0.5;
}

// How far a row of PostTarget is from the sharp checkerboard: 0 sharp,
// about 127 when fully blurred to grey.
double Sharpness(int x0, int y, int count) {
  const std::vector<uint8_t> row = ReadPixelsRgb(x0, y, count, 1);
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += std::fabs(row[i * 3] - ((x0 + i + y) % 2 ? 255.0 : 0.0));
  return sum / count;
}

TEST_F(PassesTest, DepthOfFieldKeepsTheFocusSharpAndBlursFarFromIt) {
  const float nearPlane = 1.0f, farPlane = 101.0f;
  FillScene(DepthAt(11.0, nearPlane, farPlane), DepthAt(50.0, nearPlane, farPlane));
  struct Case {
    const char* name;
    float focus, range;
    bool leftSharp, rightSharp;
  } cases[] = {
      {"range 0 keeps everything sharp", 11.0f, 0.0f, true, true},
      {"focus on the left half", 11.0f, 1.0f, true, false},  // right: 39 units away, w = 1
      {"focus on the right half", 50.0f, 1.0f, false, true},
  };
  for (const Case& c : cases) {
    SetDepthOfField(c.focus, c.range, nearPlane, farPlane);
    dofIntoPostTarget = true;
    DepthOfField(kSceneSlot, 0.1f);
    dofIntoPostTarget = false;
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB) << c.name;
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0) << c.name;
    BindTarget(PostTarget);
    const double left = Sharpness(100, 300, 200), right = Sharpness(900, 300, 200);
    EXPECT_EQ(left < 1.0, c.leftSharp) << c.name << ": left " << left;
    EXPECT_EQ(right < 1.0, c.rightSharp) << c.name << ": right " << right;
    if (!c.rightSharp) {
      EXPECT_GT(right, 100.0) << c.name;
    }
    if (c.leftSharp && !c.rightSharp) SavePicture("dof_focus_left", renderWidth, renderHeight);
    UnbindTarget();
  }
}

TEST_F(PassesTest, DepthOfFieldWithoutTheFlagGoesLetterboxedToTheWindow) {
  FillScene(0.5, 0.5);
  BindTarget(PostTarget);
  ClearColour(0.75f);
  UnbindTarget();
  ClearColour(0.25f);
  SetDepthOfField(0.0f, 0.0f, 1.0f, 100.0f);
  DepthOfField(kSceneSlot, 0.1f);
  EXPECT_TRUE(RgbNear(PixelAt(320, kBand - 1), Grey(64)));  // bands untouched
  EXPECT_TRUE(RgbNear(PixelAt(320, kHeight - kBand), Grey(64)));
  // The sharp checkerboard, halved in size by linear filtering: mid grey.
  EXPECT_TRUE(RgbNear(PixelAt(320, 240), Grey(128), 3));
  EXPECT_TRUE(RgbNear(PixelAt(5, kBand), Grey(128), 3));
  BindTarget(PostTarget);
  EXPECT_TRUE(RgbNear(PixelAt(640, 360), Grey(191)));  // PostTarget untouched
  UnbindTarget();
  for (GLenum unit : {GL_TEXTURE2_ARB, GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
    gl.ActiveTextureARB(unit);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0) << unit - GL_TEXTURE0_ARB;
  }
}

// Peak-to-peak green along a stretch of a row of the window: the stripes'
// full swing where sharp, much less where blurred.
int Swing(int x0, int y, int count) {
  const std::vector<uint8_t> row = ReadPixelsRgb(x0, y, count, 1);
  int low = 255, high = 0;
  for (int i = 0; i < count; ++i) low = std::min<int>(low, row[i * 3 + 1]), high = std::max<int>(high, row[i * 3 + 1]);
  return high - low;
}

TEST_F(PassesTest, StandardFrameTailKeepsTheFocusedObjectSharp) {
  // Striped spheres at distances 3 (left, in focus), 6 and 14 (right),
  // drawn into SceneTarget with the scene projection; then depth of field
  // into PostTarget and the colour split letterboxed into the window.
  UploadSlot(92, 64, 64, [](int x, int) { return (x / 2) % 2 ? kWhite : Rgba{40, 40, 40, 255}; });
  glBindTexture(GL_TEXTURE_2D, 92);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  BindTarget(SceneTarget);
  ResetFrameState();
  SetSceneProjection(45.0f, 100.0f);
  ClearDepth();
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  BindTextureUnit(GL_TEXTURE0_ARB, 92);
  const float spheres[3][4] = {{-1.1f, 0.0f, -3.0f, 0.6f}, {0.6f, 0.3f, -6.0f, 1.0f}, {5.0f, 0.5f, -14.0f, 2.2f}};
  GLUquadric* quadric = gluNewQuadric();
  gluQuadricTexture(quadric, GL_TRUE);
  for (const auto& sphere : spheres) {
    ResetModelview();
    glTranslatef(sphere[0], sphere[1], sphere[2]);
    RotateX(90.0f);
    gluSphere(quadric, sphere[3], 48, 32);
  }
  gluDeleteQuadric(quadric);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  UnbindTarget();

  SetDepthOfField(3.0f, 0.4f, 0.001f, 100.0f);
  dofIntoPostTarget = true;
  DepthOfField(kSceneSlot, 0.3f);
  dofIntoPostTarget = false;
  ClearColour(0.0f);
  UseProgram(ChromaticProgram);
  SetUniform1f(ChromaticProgram, "angel", 0.8f);
  SetUniform1f(ChromaticProgram, "rad", 0.003f);
  DrawLetterboxed(kPostSlot);
  UseNoProgram();
  SavePicture("frame_tail", kWidth, kHeight);

  // Across the middle of the near sphere (x about 125..185, y 240) and of
  // the far one (x about 460..520, y 225).
  EXPECT_GT(Swing(125, 240, 60), 150);
  EXPECT_LT(Swing(460, 225, 60), 60);
  EXPECT_TRUE(RgbNear(PixelAt(320, 10), {0, 0, 0, 0}));  // the band stays black
}

TEST_F(PassesTest, Blur2DChainsBothHalvesAndEndsOnTheWindow) {
  FillScene(1.0, 1.0);
  Blur2D(kSceneSlot, true, 0.0f, 0.0f);  // blurness 0: a plain copy through both halves
  BindTarget(BlurTargetY);
  EXPECT_LT(Sharpness(100, 300, 200), 1.0);
  Blur2D(kSceneSlot, true, 0.2f, 0.2f);
  BindTarget(BlurTargetY);
  EXPECT_GT(Sharpness(100, 300, 200), 100.0);
  UnbindTarget();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kWidth);
  EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
}

// --- Blurs of a picture black outside a box ---

// Noise into slot's render-size picture, kept only within box (the rest
// black); its format and filtering stay.
void FillNoise(int slot, const PixelBox& box, uint32_t seed) {
  std::vector<uint8_t> p(size_t(renderWidth) * renderHeight * 4);
  for (int y = 0; y < renderHeight; ++y)
    for (int x = 0; x < renderWidth; ++x)
      for (int c = 0; c < 4; ++c) {
        seed = seed * 1103515245u + 12345u;
        const bool in = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
        p[(size_t(y) * renderWidth + x) * 4 + c] = in ? uint8_t(seed >> 23) : 0;
      }
  BindTextureUnit(GL_TEXTURE0_ARB, slot);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, renderWidth, renderHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
}

//   blurness along x and y, clear first, under an additive blend
struct BlurStep {
  float x, y;
  bool clearFirst, additive;
};

// The scene picture black outside box and noise within, the blur pair and
// PostTarget holding noise (what earlier passes left), then the chain, by
// BoxedBlurs or by Blur2D, added onto PostTarget; slot 63 and PostTarget
// after.
std::vector<uint8_t> BlurChain(const std::vector<BlurStep>& chain, const PixelBox& box, bool boxed) {
  const PixelBox whole = {0, 0, renderWidth, renderHeight};
  FillNoise(kSceneSlot, box, 1u);
  FillNoise(kBlurXSlot, whole, 2u);
  FillNoise(kBlurYSlot, whole, 3u);
  FillNoise(kPostSlot, whole, 4u);
  BoxedBlurs blurs(box);
  for (size_t i = 0; i < chain.size(); ++i) {
    const BlurStep& step = chain[i];
    if (step.additive) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
    }
    const int slot = i == 0 ? kSceneSlot : kBlurYSlot;
    if (boxed)
      blurs.Blur2D(slot, step.clearFirst, step.x, step.y);
    else
      Blur2D(slot, step.clearFirst, step.x, step.y);
    glDisable(GL_BLEND);
  }
  if (boxed)
    AddOntoPostTarget(kBlurYSlot, blurs.Result());
  else
    AddOntoPostTarget(kBlurYSlot);
  std::vector<uint8_t> pictures = ReadRenderSizePicture(kBlurYSlot);
  const std::vector<uint8_t> post = ReadRenderSizePicture(kPostSlot);
  pictures.insert(pictures.end(), post.begin(), post.end());
  return pictures;
}

TEST_F(PassesTest, BlursWithinABoxGiveTheWholeBlursPictures) {
  const struct {
    const char* name;
    std::vector<BlurStep> chain;
  } chains[] = {
      {"glow", {{2.9f, 2.9f, true, false}, {1.5f, 1.5f, false, false}, {0.4f, 0.4f, false, false}}},
      {"additive", {{0.4f, 2.3f, true, true}, {0.2f, 0.6f, false, true}, {0.1f, 0.4f, false, false}}},
      {"narrow", {{0.05f, 0.02f, true, true}, {0.03f, 0.0f, false, true}, {0.02f, 0.03f, false, false}}},
  };
  const PixelBox boxes[] = {kEmptyBox, {600, 300, 640, 331}, {0, 0, 50, 40}, {1190, 650, 1280, 720}};
  for (const auto& c : chains)
    for (const PixelBox& box : boxes) {
      const std::vector<uint8_t> whole = BlurChain(c.chain, box, false);
      const std::vector<uint8_t> boxed = BlurChain(c.chain, box, true);
      size_t differing = 0;
      for (size_t i = 0; i < whole.size(); ++i)
        if (i % 4 != 3 && whole[i] != boxed[i]) ++differing;
      EXPECT_EQ(differing, 0u) << c.name << " chain, box " << box.x0 << ", " << box.y0 << " to " << box.x1 << ", "
                               << box.y1;
      EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
      EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    }
}

TEST_F(PassesTest, DrawsTellWhetherAnyFragmentPassed) {
  BindTarget(SceneTarget);
  ClearDepth();
  glEnable(GL_DEPTH_TEST);
  for (GLenum mode : {GLenum(GL_PROJECTION), GLenum(GL_MODELVIEW)}) {
    glMatrixMode(mode);
    glPushMatrix();
    glLoadIdentity();
  }
  const auto quad = [] { DrawRect(0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f); };
  EXPECT_TRUE(DrawPassesAnySample(quad));
  glDepthFunc(GL_NEVER);
  EXPECT_FALSE(DrawPassesAnySample(quad));
  glDepthFunc(GL_LEQUAL);
  EXPECT_FALSE(DrawPassesAnySample([] { DrawRect(2.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f); }));  // off the view
  for (GLenum mode : {GLenum(GL_PROJECTION), GLenum(GL_MODELVIEW)}) {
    glMatrixMode(mode);
    glPopMatrix();
  }
  glDisable(GL_DEPTH_TEST);
  UnbindTarget();
}

}  // namespace
