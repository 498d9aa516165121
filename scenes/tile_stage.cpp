// The tile-floor stage: floor, figure, reflective objects, projected
// shadows and the sprite glow.
#include "scenes/tile_stage.h"

#include "core/display_state.h"
#include "core/show_clock.h"
#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "render/camera.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/post.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/shader_program.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/carried_state.h"
#include "scenes/toolkit.h"

// Rows b = -2..3, columns i = -2..3.
const uint8_t kTileLayout[kTileGridSide * kTileGridSide] = {
    0, 1, 0, 1, 1, 1,  // b = -2
    1, 1, 1, 1, 1, 0,  // b = -1
    1, 1, 1, 1, 0, 0,  // b = 0
    0, 1, 1, 0, 1, 1,  // b = 1
    0, 1, 1, 1, 0, 1,  // b = 2
    0, 1, 1, 0, 1, 0,  // b = 3
};

StageState stage;

namespace {

constexpr unsigned kLit = kPositions | kNormals;

// Texture slots.
constexpr int kWarmNoiseSlot = 16;
constexpr int kColourNoiseSlot = 18;
constexpr int kGreyMarbleSlot = 36;
constexpr int kGlowDiscSlot = 47;
constexpr int kBakeSlot = 66;
constexpr int kGlow256Slot = 70;
constexpr int kGlow128Slot = 71;

constexpr float kFigureOffset = -0.057f;  // each copy stands this far behind its own centre

// Assigning a fresh StageState takes every default from the struct itself, so a new field resets
// without a change here but needs its own line in ReportStage.
void ResetStage() { stage = StageState{}; }
void ReportStage(StateReport& report) {
  report.Line("figureMode", {stage.figureMode ? 1.0 : 0.0});
  report.Line("glowTiling", {stage.glowTiling});
  report.Line("glowDepth", {stage.glowDepth});
  report.Line("glowHeight", {stage.glowHeight});
}
const CarriedStateRegistration kRegisterStage{{"stage", ResetStage, ReportStage}};

// Front copy at its offset; back copy turned half round about y first.
void PlaceFigureFront() { glTranslatef(0.0f, 0.0f, kFigureOffset); }
// The turn comes first, so the offset runs along the turned z axis: local z -0.057 lands at
// +0.057, on the other side of the origin from the front copy.
void PlaceFigureBack() {
  RotateY(180.0f);
  glTranslatef(0.0f, 0.0f, kFigureOffset);
}

void DrawFigureCopy(void (*place)(), unsigned flags) {
  PushModelview();
  place();
  DrawModel(FigureModel, 0, 0, flags);
  PopModelview();
}

void DrawObjectShapes(unsigned flags) {
  DrawModel(CornerCubesModel, 0, 0, flags);
  DrawModel(FacetCubeModel, 0, 0, flags);
}

}  // namespace

// The range check must come before the lookup, as cells outside the grid have no entry. Cell (3,
// -1) reads index 1 x 6 + 5 = 11, which is 0, so no tile stands there.
bool TileStandsAt(int i, int b) {
  if (i < -2 || i > 3 || b < -2 || b > 3) return false;
  return kTileLayout[(b + 2) * kTileGridSide + (i + 2)] != 0;
}

// --- Floor ---

void DrawTileFloor(bool lit) {
  const unsigned flags = lit ? kLit : kPositions;
  if (lit) {
    UseProgram(DiffuseWhiteProgram);
    // The centre becomes an eye-space point under the modelview current at this moment, so the
    // view must already be set and no tile transform pushed yet. A cube capture thus gets a fresh
    // light position for each face.
    diffuseLightBatch.centres[0] = {0.0f, -0.1f, 0.0f};
    UpdateParticleBatch(diffuseLightBatch, 0.0f);
    const Point3 light = diffuseLightBatch.eyeCentres[0];
    SetUniform3f(DiffuseWhiteProgram, "lightx", light.x, light.y, light.z);
  }
  for (int i = -2; i <= 3; ++i) {
    for (int b = -2; b <= 3; ++b) {
      if (!TileStandsAt(i, b)) continue;
      // The translation follows a scale by 2, so neighbouring tiles stand 0.4 apart and rising
      // indices run towards negative x and z: i = 3 gives x = -0.6, which lands at -1.2.
      const float x = -0.2f * float(i), z = -0.2f * float(b);
      PushModelview();
      glScalef(2.0f, 2.0f, 2.0f);
      glTranslatef(x, 0.0f, z);
      // Without this copy of the transform, each tile would receive the same patch of the
      // projected shadow, the one belonging to an untransformed tile.
      PushTextureMatrix();
      glScalef(2.0f, 2.0f, 2.0f);
      glTranslatef(x, 0.0f, z);
      DrawModel(FloorTileModel, 0, 0, flags);
      PopTextureMatrix();
      PopModelview();
    }
  }
  DrawModel(FloorSlabModel, 0, 0, flags);
  if (lit) UseNoProgram();
}

// --- Figure ---

void DrawFigure(bool withGlow) {
  UseProgram(CubeReflectProgram);
  BindCubeMap(WindowCube);
  BindTextureUnit(GL_TEXTURE1_ARB, kBakeSlot);
  SetUniform1i(CubeReflectProgram, "buf2", 1);
  SetCubeReflectMaterial(0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
  SetCubeReflectLight(0.0f, 3.0f, 5.0f);
  DrawFigureCopy(PlaceFigureFront, kLit);
  SetCubeReflectMaterial(0.1f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  DrawFigureCopy(PlaceFigureBack, kLit);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UnbindCubeMap();
  UseNoProgram();
  if (!withGlow) return;

  glEnable(GL_BLEND);
  // Adds the band to the colour the first pass left, so black output changes nothing.
  glBlendFunc(GL_ONE, GL_ONE);
  const ShaderProgram& p = TriplanarBumpGroundProgram;
  UseProgram(p);
  SetTriplanarBumpGround(300.0f, stage.glowTiling, 2.0f, 30.0f, 0.1f, 0.1f);
  SetUniform3f(p, "lightx", 0.0f, 0.0f, -5.0f);
  SetUniform1f(p, "gr", stage.glowHeight);
  SetUniform1f(p, "flag", 0.0f);
  SetUniform1f(p, "mash", stage.glowDepth);
  BindTextureUnit(GL_TEXTURE1_ARB, kGreyMarbleSlot);
  BindTextureUnit(GL_TEXTURE0_ARB, kWarmNoiseSlot);
  DrawFigureCopy(PlaceFigureFront, kLit);
  // Only unit 0's texture differs for the back copy; the marble on unit 1 and the uniforms carry
  // over from the front one.
  BindTextureUnit(GL_TEXTURE0_ARB, kColourNoiseSlot);
  DrawFigureCopy(PlaceFigureBack, kLit);
  glDisable(GL_BLEND);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UseNoProgram();
}

// --- Reflections ---

void CaptureReflectionCube(const Point3& eye, const Point3& target) {
  // The callback runs once per face. The figure samples WindowCube, not the ReflectionCube being
  // drawn into.
  CaptureCube(CubeCapture::TileFloor, eye, target, [] {
    DrawTileFloor(true);
    if (stage.figureMode) DrawFigure(false);
  });
}

// The target is c + (c - eye), so the view continues the line from the camera through c. With c =
// (0, 0.4, 0) and the eye at (0, 1, 3) it is (0, -0.2, -3). The push and pop are needed because
// the capture resets the modelview for each face.
void CaptureReflectionFrom(const Point3& c) {
  PushModelview();
  CaptureReflectionCube(c, {2.0f * c.x - cameraEye.x, 2.0f * c.y - cameraEye.y, 2.0f * c.z - cameraEye.z});
  PopModelview();
}

void DrawReflectiveObject(int index, const Point3& position) {
  UseProgram(CubeReflectProgram);
  BindCubeMap(ReflectionCube);
  BindTextureUnit(GL_TEXTURE1_ARB, kBakeSlot);
  SetUniform1i(CubeReflectProgram, "buf2", 1);
  if (index == 0)
    SetCubeReflectMaterial(0.2f, 0.0f, 0.3f, 0.3f, 0.3f, 1.0f, 1.0f, 1.0f);
  else
    SetCubeReflectMaterial(0.1f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f);
  SetCubeReflectLight(0.0f, 3.0f, 5.0f);

  PushModelview();
  glTranslatef(position.x, position.y, position.z);
  // The index terms keep the objects out of step: at time 10, object 1 stands at 193 degrees about
  // x and 287 about y. Object 0 has no such term, and RenderShadowSilhouettes repeats its angles.
  RotateX(float(43.0 * index + 15.0 * double(demoTime)));
  RotateY(float(87.0 * index + 20.0 * double(demoTime)));
  DrawModel(CornerCubesModel, 0, 0, kLit);
  SetCubeReflectMaterial(0.05f, 0.0f, 0.4f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
  DrawModel(FacetCubeModel, 0, 0, kLit);
  PopModelview();

  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UnbindCubeMap();
  UseNoProgram();
}

// --- Shadows ---

void SetLightCamera(const Point3& eye, const Point3& target) {
  SetSceneProjection(45.0f, 100.0f);
  ResetModelview();
  LookAt(eye, target);
  ReadBackLightMatrices(lightMatrices[0]);
}

void RenderShadowSilhouettes(bool figureCasts) {
  PushModelview();
  glDisable(GL_TEXTURE_2D);
  glColor3f(0.1f, 0.1f, 0.1f);
  BindTarget(ShadowTarget);
  ClearColour(1.0f);
  ClearDepth();
  if (figureCasts) {
    DrawFigureCopy(PlaceFigureFront, kPositions);
    DrawFigureCopy(PlaceFigureBack, kPositions);
  } else {
    // Must match object 0's position and the rotations in DrawReflectiveObject, or the shadow
    // drifts away from its caster.
    glTranslatef(0.0f, 0.4f, 0.0f);
    RotateX(float(15.0 * double(demoTime)));
    RotateY(float(20.0 * double(demoTime)));
    DrawObjectShapes(kPositions);
  }
  UnbindTarget();
  BlurShadowTarget(0.2f, 0.2f);
  PopModelview();
  glEnable(GL_DEPTH_TEST);
}

void ProjectShadowsOntoFloor() {
  PushModelview();
  PushTextureMatrix();
  UseProgram(ProjectorProgram);
  BindTextureUnit(GL_TEXTURE1_ARB, kSmallBlurSlot);
  // These calls act on the texture bound to the active unit, so they must come before unit 0 is
  // selected again. Clamping stops the shadow from repeating across floor outside the light's
  // view.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SetUniform1i(ProjectorProgram, "ProjMap", 1);
  SetUniform3f(ProjectorProgram, "color", 1.0f, 1.0f, 1.0f);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);

  // Loaded with unit 0 active and before the floor is drawn, since DrawTileFloor multiplies each
  // tile's transform onto this matrix.
  LoadLightTextureMatrix(lightMatrices[0]);

  glEnable(GL_BLEND);
  // The floor keeps its colour times one minus the program's output: 0 leaves it unchanged, 0.9
  // leaves a tenth.
  glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
  glDepthMask(GL_FALSE);
  DrawTileFloor(false);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  DisablePolygonOffset();
  UseNoProgram();
  PopModelview();
  PopTextureMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// --- Post-processing ---

void DepthOfFieldIntoPost() {
  glColor3f(1.0f, 1.0f, 1.0f);
  PushModelview();
  SetDepthOfField(0.01f, 1.5f, 0.001f, 100.0f);
  // The flag redirects this one call and is cleared straight after, so that it does not affect
  // later ones.
  dofIntoPostTarget = true;
  DepthOfField(kSceneSlot, 0.1f);
  dofIntoPostTarget = false;
  PopModelview();
}

// --- Sprite glow ---

void AddSpriteGlow() {
  BindTarget(SceneTarget);
  // Only colour is cleared, because the scene's depth has to hide the sprite. The scene picture is
  // lost here, so depth of field must have read it already.
  ClearColour(0.0f);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  BindTextureUnit(GL_TEXTURE0_ARB, kGlowDiscSlot);
  lightBatch.centres[0] = {24.0f, 9.0f, 0.0f};
  UpdateParticleBatch(lightBatch, 15.0f);
  lightBatch.colours[0] = 0.9f;
  lightBatch.colours[1] = 0.8f;
  lightBatch.colours[2] = 0.6f;
  DrawParticleBatch(lightBatch);
  UnbindTarget();

  BindTarget(GlowTarget256);
  BlurHorizontal(kSceneSlot, 1.1f);
  BindTarget(GlowTarget128);
  BlurVertical(kGlow256Slot, 1.1f);
  // Each pass reads the target written just before it, never the one bound. The chain ends in the
  // 128 target, whose slot is then added to the picture.
  for (int i = 0; i < 3; ++i) {
    BindTarget(GlowTarget256);
    DrawScreenQuad(kGlow128Slot, 1.0f, 1.0f);
    BindTarget(GlowTarget128);
    DrawScreenQuad(kGlow256Slot, 1.0f, 1.0f);
    UnbindTarget();
  }

  AddOntoPostTarget(kGlow128Slot);
}
