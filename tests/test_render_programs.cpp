// Shader programs: building and its messages, the catalogue's uniforms, and
// what the programs compute, read back from small fixtures.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/display_state.h"
#include "platform/resources.h"
#include "render/passes.h"
#include "render/post.h"
#include "shell/demo_loop.h"
#include "tests/test_render_fixtures.h"

namespace {

constexpr int kWindow = 64;

class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenTestGlContext(kWindow, kWindow));
    ASSERT_TRUE(BuildRenderingOnce());
    ResetFrameState();
    ResetTextureMatrix();
    ResetModelview();
  }
  void TearDown() override {
    UseNoProgram();
    ClearResourceOverrides();
    stopRequested = false;
  }
};

// A quad over the viewport at NDC depth z with identity matrices, clockwise
// like the screen passes; texture coordinates 0..1.
void DrawQuadAtDepth(float z) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex3f(-1, -1, z);
  glTexCoord2f(0, 1), glVertex3f(-1, 1, z);
  glTexCoord2f(1, 1), glVertex3f(1, 1, z);
  glTexCoord2f(1, 0), glVertex3f(1, -1, z);
  glEnd();
}

// Texture matrix 0 = the bias that maps NDC -1..1 to 0..1, so the
// projective programs see the quad's own position as light coordinates.
void LoadBiasTextureMatrix() {
  gl.ActiveTextureARB(GL_TEXTURE0_ARB);
  ResetTextureMatrix();
  glTranslatef(0.5f, 0.5f, 0.5f);
  glScalef(0.5f, 0.5f, 0.5f);
  glMatrixMode(GL_MODELVIEW);
}

Rgba Grey(int v) { return {uint8_t(v), uint8_t(v), uint8_t(v), 255}; }

uint8_t Byte(double v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0)); }

// --- Building ---

TEST_F(ProgramsTest, EveryProgramOfTheCatalogueBuildsWithoutAMessage) {
  std::vector<std::string> messages;
  BuildRenderingOnce(&messages);
  EXPECT_TRUE(messages.empty()) << messages.front();
  for (const ProgramEntry& entry : kProgramCatalogue) {
    GLint linked = 0;
    ASSERT_NE(entry.program->handle, 0u) << entry.name;
    gl.GetObjectParameterivARB(entry.program->handle, GL_OBJECT_LINK_STATUS_ARB, &linked);
    EXPECT_EQ(linked, 1) << entry.name;
  }
  EXPECT_STREQ(kProgramCatalogue[0].name, "TriplanarDisplaceProgram");  // the loading screen's four come first
  EXPECT_STREQ(kProgramCatalogue[kLoadingProgramCount - 1].name, "DepthOfFieldProgram");
}

TEST_F(ProgramsTest, EveryUniformTheSetUpsAndScenesUseIsFoundByName) {
  // The uniforms each program reads (the unread "angel" and "rad" of the
  // wave program's vertex stage are compiled away).
  struct Case {
    const ShaderProgram* program;
    std::vector<const char*> names;
  } cases[] = {
      {&TriplanarDisplaceProgram, {"HeigthSampler", "BumpSampler", "ColorSampler", "uvel", "tex_scale", "alfa", "lightx"}},
      {&BlurXProgram, {"BlurXSampler", "blurness"}},
      {&BlurYProgram, {"BlurXSampler", "blurness"}},
      {&DepthOfFieldProgram, {"FullSampler", "Blur", "DepthSampler", "range", "focus", "far", "near"}},
      {&ChromaticProgram, {"Sampler", "angel", "rad"}},
      {&WaveDistortProgram, {"Sampler", "Sampler2", "efkoef", "sinkoef", "efkoef2"}},
      {&ShadowedTileProgram, {"Texture1", "Texture2", "Texture3", "Shadow", "T1tile", "T2tile", "T3tile", "col"}},
      {&CubeReflectProgram, {"buf", "buf2", "color", "reflfactor", "reflspec", "textfactor", "speclevel", "lightlevel", "light"}},
      {&BumpTangentProgram, {"Texture1", "Texture2", "kftile1", "kfsplevel", "kfspec", "kflight", "freak", "light"}},
      {&GBufferShadeProgram, {"map", "map2", "map3", "map4", "mixer", "scale", "numfx"}},
      {&WhiteMaskProgram, {"map"}},
      {&InflateReflectProgram, {"buf", "map", "color", "param", "k", "k2", "light"}},
      {&ProjectedOverlayProgram, {"map", "map2"}},
      {&DiffuseWhiteProgram, {"lightx"}},
      {&TriplanarBumpProgram, {"TextureSampler", "BumpSampler", "r", "kf1", "kf2", "spkf", "tex_scale2", "multi", "lightx"}},
      {&TriplanarBumpScaledProgram, {"TextureSampler", "BumpSampler", "r", "kf1", "kf2", "spkf", "tex_scale2", "multi", "lightx", "Scale"}},
      {&TwoTextureBlendProgram, {"Texture1", "Texture2"}},
      {&ProjectorProgram, {"ProjMap", "color"}},
      {&ShadowPcfProgram, {"ShadowMap", "shada", "delta"}},
      {&ProjectedDetailProgram, {"map", "map2"}},
      {&ProjectorShadowProgram, {"ProjMap", "ShadowMap"}},
      {&TriplanarBumpGroundProgram, {"TextureSampler", "BumpSampler", "r", "kf1", "kf2", "spkf", "tex_scale2", "multi", "lightx", "gr", "flag", "mash"}},
      {&EdgeBlurXProgram, {"BlurXSampler", "blurness"}},
      {&EdgeBlurYProgram, {"BlurXSampler", "blurness"}},
  };
  for (const Case& c : cases)
    for (const char* name : c.names)
      EXPECT_NE(gl.GetUniformLocationARB(c.program->handle, name), -1)
          << "\"" << name << "\" in program " << c.program->handle;
}

TEST_F(ProgramsTest, FailedStagesAreReportedAndALinkFailureStopsTheShow) {
  static const char kBrokenVertex[] = "void main() { gl_Position = undefined_thing; }";
  static const char kBrokenFragment[] = "void main() { gl_FragColor = vec4(1.0) }";
  OverrideResource(ResourceType::Shader, 900, kBrokenVertex, sizeof kBrokenVertex - 1);
  OverrideResource(ResourceType::Shader, 901, kBrokenFragment, sizeof kBrokenFragment - 1);
  struct Case {
    int vertex, fragment;
    std::vector<std::string> messages;
  } cases[] = {
      {900, 116, {"ERROR: Vertex Shader not compiled", "ERROR: Shader Link Is Error!"}},
      {112, 901, {"ERROR: Fragment Shader not compiled", "ERROR: Shader Link Is Error!"}},
      // A missing text is empty: reported as not compiled, and without a
      // main the link fails.
      {112, 999, {"ERROR: Fragment Shader not compiled", "ERROR: Shader Link Is Error!"}},
  };
  for (const Case& c : cases) {
    stopRequested = false;
    MessageLog log;
    ShaderProgram program;
    BuildProgram(&program, c.vertex, c.fragment);
    EXPECT_NE(program.handle, 0u);
    EXPECT_EQ(log.Lines(), c.messages) << c.vertex << "/" << c.fragment;
    EXPECT_TRUE(stopRequested) << c.vertex << "/" << c.fragment;
    for (const LoggedMessage& m : log.messages()) EXPECT_EQ(m.icon, MessageIcon::Exclamation);
  }
}

TEST_F(ProgramsTest, TextWithoutTerminatorCompilesAndUnknownUniformsAreIgnored) {
  // The text ends without a line end; the bytes after it are not part of
  // it and must not reach the compiler.
  static const char kText[] = "void main()\r\n{\r\n    gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);\r\n}GARBAGE";
  OverrideResource(ResourceType::Shader, 902, kText, std::strlen(kText) - std::strlen("GARBAGE"));
  MessageLog log;
  ShaderProgram program;
  BuildProgram(&program, 112, 902);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(stopRequested);

  UseProgram(program);
  while (glGetError() != GL_NO_ERROR) {
  }
  SetUniform1f(program, "not_declared", 1.0f);
  SetUniform3f(program, "not_declared", 1.0f, 2.0f, 3.0f);
  SetUniform1i(program, "not_declared", 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  DrawQuadAtDepth(0.0f);
  EXPECT_TRUE(RgbNear(PixelAt(5, 5), {0, 255, 0, 255}, 0));
}

// --- Screen passes ---

TEST_F(ProgramsTest, BlurTapsFollowTheGaussianWeightsAndBlurnessZeroReturnsTheInput) {
  // One white column in a 64-texel-wide texture; a blurness that makes the
  // step almost exactly one texel (error 0.0002 texel after 7 taps).
  UploadSlot(90, kWindow, kWindow, [](int x, int) { return x == 32 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255}; });
  UploadSlot(91, kWindow, kWindow, [](int, int y) { return y == 32 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255}; });
  const float oneTexel = (1.0f / kWindow) / 0.01953f;
  const double weights[8] = {0.134598, 0.127325, 0.107778, 0.081638, 0.055335, 0.033562, 0.018216, 0.008847};

  ClearColour(0.0f);
  BlurHorizontal(90, oneTexel);
  const std::vector<uint8_t> row = ReadPixelsRgb(0, 10, kWindow, 1);
  BlurVertical(91, oneTexel);
  const std::vector<uint8_t> column = ReadPixelsRgb(10, 0, 1, kWindow);
  for (int k = -9; k <= 9; ++k) {
    const double w = std::abs(k) <= 7 ? weights[std::abs(k)] : 0.0;
    EXPECT_NEAR(row[(32 + k) * 3], w * 255, 1.0) << "horizontal tap " << k;
    EXPECT_NEAR(column[(32 + k) * 3], w * 255, 1.0) << "vertical tap " << k;
  }

  UploadSlot(92, kWindow, kWindow, [](int x, int y) {
    return Rgba{uint8_t(x * 4), uint8_t(y * 4), uint8_t((x * 7 + y * 13) & 255), 255};
  });
  for (const ShaderProgram* program : {&BlurXProgram, &BlurYProgram}) {
    UseProgram(*program);
    SetUniform1f(*program, "blurness", 0.0f);
    DrawScreenQuad(92, 1.0f, 1.0f);
    const std::vector<uint8_t> out = ReadPixelsRgb(0, 0, kWindow, kWindow);
    for (int i = 0; i < kWindow * kWindow; i += 37)
      EXPECT_EQ(out[i * 3 + 2], uint8_t(((i % kWindow) * 7 + (i / kWindow) * 13) & 255)) << i;
  }
}

TEST_F(ProgramsTest, EdgeBlurKeepsTexelsWhereAlphaJumpsOrIsZero) {
  // A white column at x = 32; alpha 1 left of x = 40, 0.5 from there on,
  // and 0 everywhere in the upper half.
  UploadSlot(93, kWindow, kWindow, [](int x, int y) {
    const uint8_t c = x == 32 || x == 44 ? 255 : 0;
    const uint8_t a = y >= 32 ? 0 : x < 40 ? 255 : 128;
    return Rgba{c, c, c, a};
  });
  const float oneTexel = (1.0f / kWindow) / 0.01953f;
  UseProgram(EdgeBlurXProgram);
  SetUniform1f(EdgeBlurXProgram, "blurness", oneTexel);
  DrawScreenQuad(93, 1.0f, 1.0f);
  UseNoProgram();
  const std::vector<uint8_t> smooth = ReadPixelsRgb(0, 10, kWindow, 1);
  const std::vector<uint8_t> zero = ReadPixelsRgb(0, 50, kWindow, 1);
  EXPECT_NEAR(smooth[32 * 3], 0.134598 * 255, 1.0);  // smooth alpha: blurred
  EXPECT_NEAR(smooth[31 * 3], 0.127325 * 255, 1.0);
  EXPECT_EQ(smooth[39 * 3], 0);                       // its neighbour's alpha differs: kept (black)
  EXPECT_NEAR(smooth[44 * 3], 0.134598 * 255, 1.0);  // alpha 0.5 but smooth: blurred
  EXPECT_EQ(zero[32 * 3], 255);                       // alpha 0: kept
  EXPECT_EQ(zero[31 * 3], 0);
}

TEST_F(ProgramsTest, ColourSplitPassesThePictureAtRadiusZeroAndShiftsGreenAndBlue) {
  UploadSlot(94, 8, 8, [](int x, int y) { return Rgba{uint8_t(x * 30), uint8_t(x * 30 + 5), uint8_t(y * 30 + 7), 255}; });
  glViewport(0, 0, 8, 8);
  UseProgram(ChromaticProgram);
  SetUniform1f(ChromaticProgram, "angel", 1.0f);
  SetUniform1f(ChromaticProgram, "rad", 0.0f);
  DrawScreenQuad(94, 1.0f, 1.0f);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_TRUE(RgbNear(PixelAt(x, y), {uint8_t(x * 30), uint8_t(x * 30 + 5), uint8_t(y * 30 + 7), 0}, 0))
          << x << ", " << y;
  // angel pi/2: the offset is one texel along +x, green read from the
  // right, blue from the left.
  SetUniform1f(ChromaticProgram, "angel", 1.5707964f);
  SetUniform1f(ChromaticProgram, "rad", 1.0f / 8.0f);
  DrawScreenQuad(94, 1.0f, 1.0f);
  EXPECT_TRUE(RgbNear(PixelAt(3, 2), {90, 4 * 30 + 5, 2 * 30 + 7, 0}, 0));
  UploadSlot(95, 8, 8, [](int x, int) { return Rgba{0, 0, uint8_t(x * 30), 255}; });
  DrawScreenQuad(95, 1.0f, 1.0f);
  EXPECT_EQ(PixelAt(3, 2).b, 2 * 30);
  glViewport(0, 0, kWindow, kWindow);
}

TEST_F(ProgramsTest, WaveDistortionAtStrengthZeroPassesThePicture) {
  UploadSlot(96, kWindow, kWindow, [](int x, int y) { return Rgba{uint8_t(x * 4), uint8_t(y * 4), 100, 255}; });
  UploadSolid(97, {255, 255, 255, 255});
  BindTextureUnit(GL_TEXTURE2_ARB, 97);
  UseProgram(WaveDistortProgram);
  SetUniform1i(WaveDistortProgram, "Sampler2", 2);
  SetUniform1f(WaveDistortProgram, "sinkoef", 7.3f);
  SetUniform1f(WaveDistortProgram, "efkoef2", 0.0f);
  SetUniform1f(WaveDistortProgram, "efkoef", 0.0f);
  DrawScreenQuad(96, 1.0f, 1.0f);
  const std::vector<uint8_t> plain = ReadPixelsRgb(0, 0, kWindow, kWindow);
  for (int y = 0; y < kWindow; y += 7)
    for (int x = 0; x < kWindow; x += 5)
      ASSERT_TRUE(RgbNear({plain[(y * kWindow + x) * 3], plain[(y * kWindow + x) * 3 + 1],
                           plain[(y * kWindow + x) * 3 + 2], 0},
                          {uint8_t(x * 4), uint8_t(y * 4), 100, 0}, 0))
          << x << ", " << y;
  SetUniform1f(WaveDistortProgram, "efkoef", 0.8f);
  DrawScreenQuad(96, 1.0f, 1.0f);
  EXPECT_NE(ReadPixelsRgb(0, 0, kWindow, kWindow), plain);  // and some strength distorts it
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
}

TEST_F(ProgramsTest, PlainCopyDrawsWhatTheSplitAndTheWaveDrawAtStrengthZero) {
  UploadSlot(96, kWindow, kWindow, [](int x, int y) { return Rgba{uint8_t(x * 4), uint8_t(y * 4), uint8_t(x ^ y), 255}; });
  UploadSolid(97, {255, 255, 255, 255});
  const auto drawn = [](const ShaderProgram& program) {
    UseProgram(program);
    DrawScreenQuad(96, 1.0f, 1.0f);
    UseNoProgram();
    return ReadPixelsRgb(0, 0, kWindow, kWindow);
  };
  const std::vector<uint8_t> copy = drawn(PlainCopyProgram);
  UseProgram(ChromaticProgram);
  SetUniform1f(ChromaticProgram, "angel", 0.7f);
  SetUniform1f(ChromaticProgram, "rad", 0.0f);
  EXPECT_EQ(drawn(ChromaticProgram), copy) << "colour split at distance 0";
  BindTextureUnit(GL_TEXTURE2_ARB, 97);
  UseProgram(WaveDistortProgram);
  SetUniform1i(WaveDistortProgram, "Sampler2", 2);
  SetUniform1f(WaveDistortProgram, "sinkoef", 49.2f);
  SetUniform1f(WaveDistortProgram, "efkoef", 0.0f);
  SetUniform1f(WaveDistortProgram, "efkoef2", 0.0f);
  EXPECT_EQ(drawn(WaveDistortProgram), copy) << "wave distortion at strength 0";
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
}

TEST_F(ProgramsTest, OnlyProgramsThatMoveVerticesAreMarkedSo) {
  // Draws outside the view are skipped for programs that place vertices as
  // the fixed-function pipeline does: all but the two that scale or
  // displace them in their vertex stage.
  for (const ProgramEntry& entry : kProgramCatalogue) {
    const bool moves = entry.program == &TriplanarDisplaceProgram || entry.program == &TriplanarBumpScaledProgram;
    EXPECT_EQ(entry.program->plainPositions, !moves) << entry.name;
    UseProgram(*entry.program);
    EXPECT_EQ(CurrentProgramPlacesPlainly(), !moves) << entry.name;
  }
  UseNoProgram();
  EXPECT_TRUE(CurrentProgramPlacesPlainly()) << "the fixed-function pipeline";
  gl.UseProgramObjectARB(CubeReflectProgram.handle);  // current without UseProgram: unknown
  EXPECT_FALSE(CurrentProgramPlacesPlainly());
  UseNoProgram();
}

// --- Flat outputs: solid textures over a quad facing the viewer ---

TEST_F(ProgramsTest, SurfaceFormulasOverSolidTextures) {
  // Texture units 0..3 hold solid greys (or colours) for each case; the
  // quad has normal (0, 0, 1), identity matrices, texture matrix identity.
  struct Case {
    const char* name;
    const ShaderProgram* program;
    Rgba units[4];
    void (*setUp)();
    Rgba expected;
  } cases[] = {
      {"two-texture blend 0.7 T1 + 0.2 T2", &TwoTextureBlendProgram, {Grey(200), Grey(100)},
       [] {
         SetUniform1i(TwoTextureBlendProgram, "Texture1", 0);
         SetUniform1i(TwoTextureBlendProgram, "Texture2", 1);
       },
       Grey(160)},
      {"shadowed tile (T1 - T2) x T3 x col x shadow", &ShadowedTileProgram, {Grey(204), Grey(51), Grey(128), Grey(255)},
       [] {
         const ShaderProgram& p = ShadowedTileProgram;
         SetUniform1i(p, "Texture1", 0), SetUniform1i(p, "Texture2", 1), SetUniform1i(p, "Texture3", 2);
         SetUniform1i(p, "Shadow", 3);
         SetShadowedTileTiling(1, 1, 3, 3, 0.5f, 0.5f);
         SetUniform3f(p, "col", 1.0f, 0.5f, 2.0f);
       },
       {77, 38, 154, 0}},
      {"projected overlay map + 0.3 map2", &ProjectedOverlayProgram, {Grey(100), Grey(200)},
       [] { SetUniform1i(ProjectedOverlayProgram, "map2", 1); }, Grey(160)},
      {"projected detail 0.4 map2 x red(map)", &ProjectedDetailProgram, {Grey(128), Grey(200)},
       [] { SetUniform1i(ProjectedDetailProgram, "map2", 1); }, Grey(40)},
      {"diffuse white facing the light", &DiffuseWhiteProgram, {},
       [] { SetUniform3f(DiffuseWhiteProgram, "lightx", 0.0f, 0.0f, 5.0f); }, Grey(255)},
      {"diffuse white edge-on to the light", &DiffuseWhiteProgram, {},
       [] { SetUniform3f(DiffuseWhiteProgram, "lightx", 1e6f, 0.0f, 0.0f); }, Grey(128)},
      {"cube reflect, textfactor 0: the uniform colour", &CubeReflectProgram, {Grey(0), Grey(255)},
       [] {
         SetUniform1i(CubeReflectProgram, "buf2", 1);  // a cube and a 2-D sampler cannot share unit 0
         SetCubeReflectMaterial(0.0f, 0.0f, 0.2f, 0.4f, 0.6f, 0.0f, 0.0f, 1.0f);
         SetCubeReflectLight(0.0f, 0.0f, 5.0f);
       },
       {51, 102, 153, 0}},
      {"cube reflect, textfactor 1: the texture, lit", &CubeReflectProgram, {Grey(0), {200, 100, 50, 255}},
       [] {
         SetUniform1i(CubeReflectProgram, "buf2", 1);
         SetCubeReflectMaterial(0.0f, 1.0f, 0.2f, 0.4f, 0.6f, 0.0f, 0.5f, 1.0f);
         SetCubeReflectLight(0.0f, 0.0f, -5.0f);  // lt = vertex - light = (0, 0, 5): d = 1, light 1
       },
       {200, 100, 50, 0}},
      {"tri-planar bump, flat bump: the texture x kf2", &TriplanarBumpProgram, {{200, 100, 50, 255}, Grey(128)},
       [] {
         SetTriplanarBump(1.0f, 1.0f, 0.0f, 10.0f, 0.0f, 0.5f);
         SetUniform3f(TriplanarBumpProgram, "lightx", 0.0f, 0.0f, 5.0f);
       },
       {100, 50, 25, 0}},
      {"tri-planar ground, flag 1 keeps only the highlight (0)", &TriplanarBumpGroundProgram, {Grey(200), Grey(128)},
       [] {
         const ShaderProgram& p = TriplanarBumpGroundProgram;
         SetTriplanarBumpGround(1.0f, 1.0f, 0.0f, 10.0f, 0.0f, 1.0f);
         SetUniform1f(p, "gr", 1.0f), SetUniform1f(p, "flag", 1.0f), SetUniform1f(p, "mash", 0.5f);
       },
       Grey(0)},
      {"tri-planar ground above the band: as tri-planar bump", &TriplanarBumpGroundProgram, {Grey(200), Grey(128)},
       [] {
         const ShaderProgram& p = TriplanarBumpGroundProgram;
         SetTriplanarBumpGround(1.0f, 1.0f, 0.0f, 10.0f, 0.0f, 1.0f);
         SetUniform1f(p, "gr", -5.0f), SetUniform1f(p, "flag", 0.0f), SetUniform1f(p, "mash", 0.5f);
       },
       Grey(200)},
  };
  const GLenum units[4] = {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB};
  for (const Case& c : cases) {
    for (int u = 0; u < 4; ++u) UploadSolid(90 + u, c.units[u]);
    for (int u = 3; u >= 0; --u) BindTextureUnit(units[u], 90 + u);
    glClearColor(0.9f, 0.1f, 0.5f, 0.0f);  // a colour no case expects: a draw that failed shows
    glClear(GL_COLOR_BUFFER_BIT);
    UseProgram(*c.program);
    c.setUp();
    glNormal3f(0.0f, 0.0f, 1.0f);
    DrawQuadAtDepth(0.0f);
    UseNoProgram();
    EXPECT_TRUE(RgbNear(PixelAt(kWindow / 2, kWindow / 2), c.expected, 2)) << c.name;
  }
  for (int u = 3; u >= 0; --u) BindTextureUnit(units[u], 0);
}

TEST_F(ProgramsTest, ProjectorShadowAddsTheProjectedPictureToTheFilteredShadow) {
  UploadSolid(90, Grey(204));  // p = 0.8
  LoadBiasTextureMatrix();
  BindTextureUnit(GL_TEXTURE1_ARB, 90);
  BindTextureUnit(GL_TEXTURE2_ARB, kShadowDepthSlot);
  UseProgram(ProjectorShadowProgram);
  SetUniform1i(ProjectorShadowProgram, "ProjMap", 1);
  SetUniform1i(ProjectorShadowProgram, "ShadowMap", 2);
  struct Case {
    double stored;  // the light's depth map, everywhere
    int expected;   // s - 1 + p at light-space z 0.5
  } cases[] = {{1.0, 204}, {0.25, 51}};  // lit: p; every tap behind: 0.4 - 1 + 0.8
  for (const Case& c : cases) {
    BindTarget(ShadowTarget);
    glClearDepth(c.stored);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    UnbindTarget();
    DrawQuadAtDepth(0.0f);
    EXPECT_TRUE(RgbNear(PixelAt(kWindow / 2, kWindow / 2), Grey(c.expected), 1)) << c.stored;
  }
  UseNoProgram();
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE1_ARB, 0);
  ResetTextureMatrix();
}

// --- Projective and shadow programs ---

TEST_F(ProgramsTest, ShadowPcfCountsTapsBehindTheStoredDepth) {
  // The lamp's depth map holds 0.5 everywhere.
  BindTarget(ShadowTarget);
  glClearDepth(0.5);
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepth(1.0);
  UnbindTarget();
  LoadBiasTextureMatrix();
  BindTextureUnit(GL_TEXTURE1_ARB, kShadowDepthSlot);
  UseProgram(ShadowPcfProgram);
  struct Case {
    float quadZ;  // NDC; light-space z = 0.5 z + 0.5
    float shada;
    double expected;
  } cases[] = {
      {0.5f, 1.0f, 1.0},    // behind, but shada 1: no shadow at all
      {0.5f, 0.0f, 0.0},    // fully occluded
      {0.5f, 0.3f, 0.3},
      {-0.5f, 0.0f, 1.0},   // in front of the stored depth: lit
  };
  for (const Case& c : cases) {
    SetShadowPcf(0.005f, c.shada);
    DrawQuadAtDepth(c.quadZ);
    const uint8_t want = Byte(c.expected);
    EXPECT_TRUE(RgbNear(PixelAt(kWindow / 2, kWindow / 2), {want, want, want, 255}, 1))
        << "z " << c.quadZ << " shada " << c.shada;
  }
  UseNoProgram();
  BindTextureUnit(GL_TEXTURE1_ARB, 0);
  ResetTextureMatrix();
}

TEST_F(ProgramsTest, ProjectorInvertsOnGreyWhenColourXIsOneAndFadesOtherwise) {
  UploadSolid(90, {51, 102, 153, 255});  // p = (0.2, 0.4, 0.6)
  LoadBiasTextureMatrix();
  BindTextureUnit(GL_TEXTURE1_ARB, 90);
  UseProgram(ProjectorProgram);
  SetUniform1i(ProjectorProgram, "ProjMap", 1);
  SetUniform3f(ProjectorProgram, "color", 1.0f, 0.5f, 0.5f);
  DrawQuadAtDepth(0.0f);
  const Rgba inverted = {Byte(0.6), Byte(0.4), Byte(0.2), 255};
  EXPECT_TRUE(RgbNear(PixelAt(kWindow / 2, kWindow / 2), inverted));
  EXPECT_TRUE(RgbNear(PixelAt(0, 0), inverted));  // no fall-off towards the edge

  // Otherwise: (0.8 - p x fall) x color; at the centre fall is 0, near
  // the corner it is almost sqrt 2.
  SetUniform3f(ProjectorProgram, "color", 0.5f, 1.0f, 1.0f);
  DrawQuadAtDepth(0.0f);
  EXPECT_TRUE(RgbNear(PixelAt(kWindow / 2, kWindow / 2), {Byte(0.4), Byte(0.8), Byte(0.8), 255}, 3));
  const double fall = std::sqrt(2.0) * (1.0 - 1.0 / kWindow);
  EXPECT_TRUE(RgbNear(PixelAt(0, 0), {Byte((0.8 - 0.2 * fall) * 0.5), Byte(0.8 - 0.4 * fall), Byte(0.8 - 0.6 * fall), 255}, 2));
  UseNoProgram();
  BindTextureUnit(GL_TEXTURE1_ARB, 0);
  ResetTextureMatrix();
}

TEST_F(ProgramsTest, WhiteMaskPicksOnlyExactWhite) {
  const Rgba texels[5] = {{255, 255, 255, 255}, {255, 255, 254, 255}, {255, 255, 255, 254}, {0, 0, 0, 255},
                          {254, 255, 255, 255}};
  UploadSlot(90, 5, 1, [&](int x, int) { return texels[x]; });
  glViewport(0, 0, 5, 1);
  UseProgram(WhiteMaskProgram);
  DrawScreenQuad(90, 1.0f, 1.0f);
  UseNoProgram();
  const std::vector<uint8_t> out = ReadPixelsRgb(0, 0, 5, 1);
  EXPECT_EQ(out, (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  glViewport(0, 0, kWindow, kWindow);
}

// The G-buffer shading of the normals in slot 90 over a 0.5 grey background,
// into the bound target: map2 a flat grey, positions and picture black.
void ShadeNormals() {
  UploadSolid(91, {100, 100, 100, 255});
  UploadSolid(92, {0, 0, 0, 255});
  UploadSolid(93, {0, 0, 0, 255});
  ClearColour(0.5f);
  BindTextureUnit(GL_TEXTURE1_ARB, 91);
  BindTextureUnit(GL_TEXTURE2_ARB, 92);
  BindTextureUnit(GL_TEXTURE3_ARB, 93);
  UseProgram(GBufferShadeProgram);
  SetGBufferShade(0.7f, 2.0f);
  SetUniform1i(GBufferShadeProgram, "numfx", 0);
  DrawScreenQuad(90, 1.0f, 1.0f);
  UseNoProgram();
  for (GLenum unit : {GL_TEXTURE3_ARB, GL_TEXTURE2_ARB, GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) BindTextureUnit(unit, 0);
}

TEST_F(ProgramsTest, GBufferShadeDiscardsTexelsWithoutANormal) {
  // Normals: zero in the left half (background), (0, -1, -1)/sqrt 2 mapped
  // into the texture in the right half.
  UploadSlot(90, kWindow, kWindow, [](int x, int) {
    return x < kWindow / 2 ? Rgba{0, 0, 0, 0} : Rgba{0, 0, 180, 255};
  });
  ShadeNormals();
  EXPECT_TRUE(RgbNear(PixelAt(5, 5), {128, 128, 128, 0}));  // discarded: background shows
  // nor = (0, 0, 0.706): d = -0.707, light = -2.41, spec 0 -> black.
  EXPECT_TRUE(RgbNear(PixelAt(50, 5), {0, 0, 0, 0}));
}

// A smoothed normal map as scene 4 leaves it, at the G-buffer's size:
// empty on the left, a surface facing the light on the right, except for
// its two outermost columns, whose normals the edge-aware smoothing left
// edge-on. Those columns take the normal from further in and come out as
// lit as the surface (edge-on they would shade black).
TEST_F(ProgramsTest, GBufferShadeLightsSilhouettesLikeTheSurfaceInside) {
  constexpr int kEdge = 640;  // the first column with geometry
  std::vector<float> normals(size_t(renderWidth) * renderHeight * 4, 0.0f);
  for (int y = 0; y < renderHeight; ++y)
    for (int x = kEdge; x < renderWidth; ++x) {
      float* n = &normals[(size_t(y) * renderWidth + x) * 4];
      const bool edgeOn = x < kEdge + 2;
      n[0] = edgeOn ? 1.0f : 0.0f;
      n[1] = n[2] = edgeOn ? 0.0f : -0.7f;
      n[3] = 0.5f;  // depth
    }
  glBindTexture(GL_TEXTURE_2D, 90);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F_ARB, renderWidth, renderHeight, 0, GL_RGBA, GL_FLOAT, normals.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  BindTarget(PostTarget);
  ShadeNormals();
  const Rgba inside = PixelAt(kEdge + 20, 300);
  EXPECT_GT(inside.r, 100) << "d = 0.99: lit, with a highlight";
  EXPECT_TRUE(RgbNear(PixelAt(kEdge, 300), inside));
  EXPECT_TRUE(RgbNear(PixelAt(kEdge + 1, 300), inside));
  EXPECT_TRUE(RgbNear(PixelAt(kEdge - 1, 300), {128, 128, 128, 0})) << "empty: the background shows";
  UnbindTarget();
}

}  // namespace
