// The lit-surface programs on real geometry: displacement scaling, the
// tangent-space light, cube reflections, and a gallery of every surface
// program on spheres (saved as a picture when VELTRANE_TEST_PICTURES is
// set).
#include <cmath>
#include <vector>

#include "render/passes.h"
#include "tests/test_render_fixtures.h"

namespace {

constexpr int kSize = 256;

class SurfacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenTestGlContext(kSize, kSize));
    ASSERT_TRUE(BuildRenderingOnce());
    ResetFrameState();
    glDisable(GL_CULL_FACE);  // GLU's spheres wind counter-clockwise
    ClearDepth();
  }
  void TearDown() override {
    UseNoProgram();
    for (GLenum unit : {GL_TEXTURE3_ARB, GL_TEXTURE2_ARB, GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) BindTextureUnit(unit, 0);
  }
};

void DrawSphere(double radius) {
  GLUquadric* quadric = gluNewQuadric();
  gluQuadricNormals(quadric, GLU_SMOOTH);
  gluQuadricTexture(quadric, GL_TRUE);
  gluSphere(quadric, radius, 48, 32);
  gluDeleteQuadric(quadric);
}

// Mipmapped, repeating, linear: the textures as the show's look.
void UploadPattern(int slot, int size, Rgba (*fill)(int x, int y, int size)) {
  std::vector<uint8_t> bytes(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Rgba c = fill(x, y, size);
      uint8_t* p = &bytes[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  gl.ActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, slot);
  gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, size, size, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
}

double Wave(int x, int y, int size) {
  const double u = 2 * M_PI * x / size, v = 2 * M_PI * y / size;
  return 0.5 + 0.25 * std::sin(3 * u + std::sin(2 * v)) + 0.25 * std::sin(5 * v + std::cos(u));
}
uint8_t Unit(double v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255)); }

Rgba ColourPattern(int x, int y, int size) {
  const double h = Wave(x, y, size);
  return {Unit(0.3 + 0.7 * h), Unit(0.2 + 0.5 * h * h), Unit(0.6 - 0.4 * h), 255};
}
Rgba HeightPattern(int x, int y, int size) {
  const uint8_t h = Unit(Wave(x, y, size));
  return {h, h, h, 255};
}
// The height pattern's slopes as a normal map (0..1 encoding -1..1).
Rgba NormalPattern(int x, int y, int size) {
  const double dx = (Wave(x + 1, y, size) - Wave(x - 1, y, size)) * 8, dy = (Wave(x, y + 1, size) - Wave(x, y - 1, size)) * 8;
  const double l = std::sqrt(dx * dx + dy * dy + 1);
  return {Unit(0.5 - 0.5 * dx / l), Unit(0.5 - 0.5 * dy / l), Unit(0.5 + 0.5 / l), 255};
}
// A warm ramp along the diagonal, for the displacement's colour lookup.
Rgba RampPattern(int x, int y, int size) {
  const double t = double(x + y) / (2 * size);
  return {Unit(0.2 + t), Unit(0.1 + 0.8 * t * t), Unit(0.4 - 0.3 * t), 255};
}

// The six faces of the reflection cube in six plain colours.
const Rgba kFaceColours[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                              {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
void FillReflectionCube() {
  CreateCubeMap(ReflectionCube, 64);
  BindCubeMap(ReflectionCube);
  RenderTarget face;
  InitTarget(&face, 64, 64, 0);
  CreateTarget(&face);
  AddColourTexture(&face, 97, GL_CLAMP_TO_EDGE, GL_RGB);
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, ReflectionCube);
  for (int i = 0; i < 6; ++i) {
    BindTarget(face);
    glClearColor(kFaceColours[i].r / 255.0f, kFaceColours[i].g / 255.0f, kFaceColours[i].b / 255.0f, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    CopyToCubeFace(i, 0, 64);
  }
  UnbindTarget();
  UnbindCubeMap();
}

// Silhouette width in pixels along the middle row: pixels brighter than
// the black background.
int SilhouetteWidth() {
  const std::vector<uint8_t> row = ReadPixelsRgb(0, kSize / 2, kSize, 1);
  int width = 0;
  for (int x = 0; x < kSize; ++x) width += row[x * 3] + row[x * 3 + 1] + row[x * 3 + 2] > 0;
  return width;
}

TEST_F(SurfacesTest, DisplacementAtUvelThirtyDrawsTheObjectLarger) {
  // Orthographic view, so the homogeneous w = 0.7 scales the picture by
  // exactly 1 / 0.7. Height 0 everywhere: only the w term acts.
  UploadSolid(90, {0, 0, 0, 255});
  UploadSolid(91, {128, 128, 128, 255});
  UploadSolid(92, {200, 200, 200, 255});
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -10, 10);
  ResetModelview();
  BindTextureUnit(GL_TEXTURE2_ARB, 92);
  BindTextureUnit(GL_TEXTURE1_ARB, 91);
  BindTextureUnit(GL_TEXTURE0_ARB, 90);
  UseProgram(TriplanarDisplaceProgram);
  SetUniform1i(TriplanarDisplaceProgram, "BumpSampler", 1);
  SetUniform1i(TriplanarDisplaceProgram, "ColorSampler", 2);
  SetUniform1f(TriplanarDisplaceProgram, "tex_scale", 3.0f);
  SetUniform1f(TriplanarDisplaceProgram, "alfa", 0.0f);
  // L = -normalize(lightx - vertex): a light behind the object lights the
  // side facing the viewer, so no pixel of the silhouette is black.
  SetUniform3f(TriplanarDisplaceProgram, "lightx", 0.0f, 0.0f, -5.0f);
  int widths[2];
  const float uvels[2] = {0.0f, 30.0f};
  for (int i = 0; i < 2; ++i) {
    ClearColour(0.0f);
    ClearDepth();
    SetUniform1f(TriplanarDisplaceProgram, "uvel", uvels[i]);
    DrawSphere(0.35);
    widths[i] = SilhouetteWidth();
  }
  EXPECT_NEAR(widths[0], 0.35 * kSize, 2);
  EXPECT_NEAR(widths[1], 0.35 / 0.7 * kSize, 2);
}

TEST_F(SurfacesTest, BumpTangentLightsInTangentSpace) {
  // A quad facing the viewer; the normal map points along +x of tangent
  // space; the light lies to the left of the quad, so the vector from the
  // light to the surface is +x in eye space. freak 0, kflight 1, no
  // highlight: the output is Texture1 x d.
  UploadSolid(90, {200, 200, 200, 255});
  UploadSolid(91, {255, 128, 128, 255});
  BindTextureUnit(GL_TEXTURE1_ARB, 91);
  BindTextureUnit(GL_TEXTURE0_ARB, 90);
  UseProgram(BumpTangentProgram);
  SetBumpTangentMaterial(0.0f, 1.0f, 1.0f, 1.0f);
  SetUniform1f(BumpTangentProgram, "freak", 0.0f);
  SetBumpTangentLight(-1000.0f, 0.0f, -3.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  struct Case {
    const char* name;
    float tangent[3], binormal[3];
    double d;
  } cases[] = {
      {"tangent along +x", {1, 0, 0}, {0, 1, 0}, 1.0},
      {"tangent along -x", {-1, 0, 0}, {0, -1, 0}, -1.0},   // lit from behind the map: negative, clamped
      {"tangent along y", {0, 1, 0}, {-1, 0, 0}, 0.0},
      {"binormal along +x", {0, -1, 0}, {1, 0, 0}, 0.0},     // m.x meets the tangent only
  };
  for (const Case& c : cases) {
    ClearColour(0.0f);
    glNormal3f(0, 0, 1);
    gl.MultiTexCoord3fARB(GL_TEXTURE1_ARB, c.tangent[0], c.tangent[1], c.tangent[2]);
    gl.MultiTexCoord3fARB(GL_TEXTURE2_ARB, c.binormal[0], c.binormal[1], c.binormal[2]);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex3f(-1, -1, 0);
    glTexCoord2f(0, 1), glVertex3f(-1, 1, 0);
    glTexCoord2f(1, 1), glVertex3f(1, 1, 0);
    glTexCoord2f(1, 0), glVertex3f(1, -1, 0);
    glEnd();
    const uint8_t want = Unit(200 / 255.0 * std::fmax(c.d, 0.0));
    EXPECT_TRUE(RgbNear(PixelAt(kSize / 2, kSize / 2), {want, want, want, 255}, 2)) << c.name;
  }
}

TEST_F(SurfacesTest, FullReflectionShowsOnlyTheCubeScaledByReflspec) {
  FillReflectionCube();
  UploadSolid(90, {255, 255, 255, 255});
  SetProjection(1.0f, 1.0f, 45.0f, 100.0f);
  ResetModelview();
  glTranslatef(0.0f, 0.0f, -3.0f);
  BindTextureUnit(GL_TEXTURE1_ARB, 90);
  gl.ActiveTextureARB(GL_TEXTURE0_ARB);
  BindCubeMap(ReflectionCube);
  UseProgram(CubeReflectProgram);
  SetUniform1i(CubeReflectProgram, "buf2", 1);
  SetCubeReflectMaterial(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.5f);  // reflfactor 1, reflspec 0.5
  SetCubeReflectLight(0.0f, 0.0f, 5.0f);
  ClearColour(0.0f);
  DrawSphere(1.0);
  UseNoProgram();
  UnbindCubeMap();
  // At the centre the view ray comes straight back: +Z face, half strength.
  EXPECT_TRUE(RgbNear(PixelAt(kSize / 2, kSize / 2), {0, 128, 128, 0}, 2));
  // Where the normal turns 45 degrees towards +x (95 pixels right of the
  // centre) the view ray leaves towards +X.
  EXPECT_TRUE(RgbNear(PixelAt(kSize / 2 + 95, kSize / 2), {128, 0, 0, 0}, 2));
}

// --- Gallery ---

struct GalleryEntry {
  const char* name;
  const ShaderProgram* program;
  void (*setUp)();
};

void SetUpDisplace() {
  const ShaderProgram& p = TriplanarDisplaceProgram;
  BindTextureUnit(GL_TEXTURE2_ARB, 93);
  BindTextureUnit(GL_TEXTURE1_ARB, 92);
  BindTextureUnit(GL_TEXTURE0_ARB, 91);
  SetUniform1i(p, "BumpSampler", 1);
  SetUniform1i(p, "ColorSampler", 2);
  SetUniform1f(p, "uvel", 30.0f);
  SetUniform1f(p, "alfa", 0.0f);
  SetUniform1f(p, "tex_scale", 0.5f);
  SetUniform3f(p, "lightx", 3.0f, 3.0f, 3.0f);
}
void SetUpCubeReflect() {
  BindTextureUnit(GL_TEXTURE1_ARB, 90);
  gl.ActiveTextureARB(GL_TEXTURE0_ARB);
  BindCubeMap(ReflectionCube);
  SetUniform1i(CubeReflectProgram, "buf2", 1);
  SetCubeReflectMaterial(0.3f, 0.5f, 0.8f, 0.8f, 0.9f, 1.0f, 1.0f, 1.0f);
  SetCubeReflectLight(3.0f, 3.0f, 0.0f);
}
void SetUpInflate() {
  BindTextureUnit(GL_TEXTURE1_ARB, 90);
  gl.ActiveTextureARB(GL_TEXTURE0_ARB);
  BindCubeMap(ReflectionCube);
  SetInflateReflect(0.3f, 1.0f, 0.8f);
  SetInflateReflectColour(0.9f, 1.0f, 1.0f);
  SetUniform3f(InflateReflectProgram, "light", 3.0f, 3.0f, 0.0f);
}
void SetUpDiffuse() { SetUniform3f(DiffuseWhiteProgram, "lightx", 3.0f, 3.0f, 3.0f); }
void SetUpTriplanar(const ShaderProgram& p, void (*set)(float, float, float, float, float, float)) {
  BindTextureUnit(GL_TEXTURE1_ARB, 92);
  BindTextureUnit(GL_TEXTURE0_ARB, 90);
  set(60.0f, 2.0f, 0.6f, 30.0f, 0.6f, 0.5f);
  SetUniform3f(p, "lightx", 3.0f, 3.0f, 3.0f);
}
void SetUpTriplanarBump() { SetUpTriplanar(TriplanarBumpProgram, SetTriplanarBump); }
void SetUpTriplanarScaled() {
  SetUpTriplanar(TriplanarBumpScaledProgram, SetTriplanarBumpScaled);
  SetTriplanarScale(1.3f, 0.7f, 1.0f);
}
void SetUpTriplanarGround() {
  SetUpTriplanar(TriplanarBumpGroundProgram, SetTriplanarBumpGround);
  SetUniform1f(TriplanarBumpGroundProgram, "gr", 0.2f);
  SetUniform1f(TriplanarBumpGroundProgram, "flag", 0.0f);
  SetUniform1f(TriplanarBumpGroundProgram, "mash", 0.5f);
}
void SetUpTwoTextures() {
  BindTextureUnit(GL_TEXTURE1_ARB, 91);
  BindTextureUnit(GL_TEXTURE0_ARB, 90);
  SetUniform1i(TwoTextureBlendProgram, "Texture1", 0);
  SetUniform1i(TwoTextureBlendProgram, "Texture2", 1);
}

TEST_F(SurfacesTest, GalleryOfSurfaceProgramsOnSpheres) {
  UploadPattern(90, 256, ColourPattern);
  UploadPattern(91, 256, HeightPattern);
  UploadPattern(92, 256, NormalPattern);
  UploadPattern(93, 64, RampPattern);
  FillReflectionCube();
  const GalleryEntry entries[] = {
      {"displace", &TriplanarDisplaceProgram, SetUpDisplace},
      {"cube reflect", &CubeReflectProgram, SetUpCubeReflect},
      {"inflate reflect", &InflateReflectProgram, SetUpInflate},
      {"diffuse white", &DiffuseWhiteProgram, SetUpDiffuse},
      {"tri-planar bump", &TriplanarBumpProgram, SetUpTriplanarBump},
      {"tri-planar scaled", &TriplanarBumpScaledProgram, SetUpTriplanarScaled},
      {"tri-planar ground", &TriplanarBumpGroundProgram, SetUpTriplanarGround},
      {"two textures", &TwoTextureBlendProgram, SetUpTwoTextures},
  };
  // Four columns of 256 x 256 cells in an off-screen target of their own.
  constexpr int kColumns = 4, kRows = 2, kCell = 256;
  RenderTarget gallery;
  InitTarget(&gallery, kColumns * kCell, kRows * kCell, kDepth24);
  CreateTarget(&gallery);
  AddColourTexture(&gallery, 96, GL_CLAMP_TO_EDGE, GL_RGB);
  BindTarget(gallery);
  glClearColor(0.15f, 0.15f, 0.2f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SetProjection(1.0f, 1.0f, 45.0f, 100.0f);
  for (int i = 0; i < kColumns * kRows; ++i) {
    const int x = (i % kColumns) * kCell, y = (kRows - 1 - i / kColumns) * kCell;
    glViewport(x, y, kCell, kCell);
    ResetModelview();
    glTranslatef(0.0f, 0.0f, -3.2f);
    RotateX(-30.0f);
    UseProgram(*entries[i].program);
    entries[i].setUp();
    DrawSphere(1.0);
    UseNoProgram();
    UnbindCubeMap();
    const Rgba centre = PixelAt(x + kCell / 2, y + kCell / 2);
    EXPECT_FALSE(centre.r == 38 && centre.g == 38 && centre.b == 51) << entries[i].name << " drew nothing";
  }
  SavePicture("surfaces", kColumns * kCell, kRows * kCell);
  UnbindTarget();
}

}  // namespace
