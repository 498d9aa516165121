// The car shared by the studio and track scenes: wheel table, placement,
// shaded drawing and silhouette.
#include "scenes/car.h"

#include "core/display_state.h"
#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "render/gl.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/carried_state.h"
#include "scenes/toolkit.h"

// --- Wheel table, spin, headlights ---

namespace {

// Hubs in the model's frame (before ScaleCar); the steered pair is at +z,
// the nose end.
//   x        y       z        base   steering
constexpr Wheel kInitialWheels[kWheelCount] = {
    {-0.055f, -0.02f, 0.09f,   0.0f,   0.0f},  // 0 front left
    {0.055f,  -0.02f, 0.09f,   180.0f, 0.0f},  // 1 front right
    {-0.055f, -0.02f, -0.125f, 0.0f,   0.0f},  // 2 rear left
    {0.055f,  -0.02f, -0.125f, 180.0f, 0.0f},  // 3 rear right
};

void ResetCar() {
  for (int i = 0; i < kWheelCount; ++i) wheelTable[i] = kInitialWheels[i];
  wheelSpin = 0.0f;
  headlights = false;
}

void ReportCar(StateReport& report) {
  report.Line("wheelTable.steering", {wheelTable[0].steering, wheelTable[1].steering, wheelTable[2].steering,
                                      wheelTable[3].steering});
  report.Line("wheelSpin", {wheelSpin});
  report.Line("headlights", {headlights ? 1.0 : 0.0});
}

const CarriedStateRegistration kRegisterCar{{"car", ResetCar, ReportCar}};

}  // namespace

Wheel wheelTable[kWheelCount] = {kInitialWheels[0], kInitialWheels[1], kInitialWheels[2], kInitialWheels[3]};
float wheelSpin = 0.0f;
bool headlights = false;

void SetFrontSteering(float degrees) {
  for (int i = 0; i < kFrontWheelCount; ++i) wheelTable[i].steering = degrees;
}

// --- Placement ---

void PlaceCar(float x, float y, float z, float rx, float ry, float rz) {
  glTranslatef(x, y, z);
  RotateX(rx);
  RotateY(ry);
  RotateZ(rz);
}

void ScaleCar() {
  glScalef(0.45f, 0.45f, 0.45f);
  glTranslatef(0.0f, 0.0395f, 0.0f);
}

namespace {

constexpr float kShadedSpinFactor = 11000.0f;     // degrees per unit of wheel spin
constexpr float kSilhouetteSpinFactor = 6000.0f;

// The wheel's turn about its axle: the right-hand wheels face the other
// way, so they turn backwards to roll forwards.
float SpinAngle(const Wheel& wheel, float factor) {
  const double side = wheel.baseAngle == 180.0f ? -1.0 : 1.0;
  return float(double(wheelSpin) * side * double(factor));
}

// --- Shaded car ---

// Material presets of the cube-reflection program.
struct Material {
  float reflfactor, textfactor, r, g, b, speclevel, lightlevel, reflspec;
};
//                               refl  text  r     g     b     spec  light reflspec
constexpr Material kPaint       = {0.3f, 1.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.5f, 1.3f};  // body: the paint picture
constexpr Material kLampLens    = {0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
constexpr Material kLampHousing = {0.5f, 0.0f, 0.3f, 0.3f, 0.3f, 1.0f, 1.0f, 1.0f};
constexpr Material kFloorPan    = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.0f, 1.0f};
constexpr Material kBlackParts  = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};  // helmet, wing plates, arms, hubs
constexpr Material kWings       = {0.3f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};  // front and rear wing
constexpr Material kRimMetal    = {0.8f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};

void SetMaterial(const Material& m) {
  SetCubeReflectMaterial(m.reflfactor, m.textfactor, m.r, m.g, m.b, m.speclevel, m.lightlevel, m.reflspec);
}

constexpr unsigned kLit = kPositions | kNormals;
constexpr unsigned kBumped = kPositions | kNormals | kTexCoords | kTangents | kBinormals;
constexpr int kPaintSlot = 66;          // BakeTarget's picture
constexpr int kSignTexture = 2;         // the tyre's tread picture
constexpr int kSignNormalTexture = 4;   // and its normal map

void DrawLit(Model& model, unsigned mesh) { DrawModel(model, mesh, 0, kLit); }

void DrawShadedWheel(const Wheel& wheel, const Point3& light) {
  UseProgram(CubeReflectProgram);
  SetMaterial(kRimMetal);
  PushModelview();
  glTranslatef(wheel.x, wheel.y, wheel.z);
  RotateY(wheel.baseAngle + wheel.steering);
  RotateX(SpinAngle(wheel, kShadedSpinFactor));
  DrawLit(RimModel, 0);
  DrawLit(CarPartsModel, 2);
  SetMaterial(kBlackParts);
  DrawLit(CarPartsModel, 3);
  DrawLit(CarPartsModel, 4);

  // The tyre: bump-mapped tread on units 1 and 2.
  const ShaderProgram& bump = BumpTangentProgram;
  UseProgram(bump);
  BindTextureUnit(GL_TEXTURE1_ARB, kSignTexture);
  BindTextureUnit(GL_TEXTURE2_ARB, kSignNormalTexture);
  SetBumpTangentMaterial(0.3f, 2.0f, 1.0f, 1.0f);
  SetBumpTangentLight(light.x, light.y, light.z);
  SetUniform1i(bump, "Texture1", 1);
  SetUniform1i(bump, "Texture2", 2);
  SetUniform1f(bump, "freak", 0.7f);
  DrawModel(CarPartsModel, 0, 0, kBumped);
  SetUniform1f(bump, "freak", 0.0f);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  PopModelview();
}

}  // namespace

void DrawCar() {
  const Point3 light = LightPoint();
  const ShaderProgram& reflect = CubeReflectProgram;
  UseProgram(reflect);
  BindCubeMap(ReflectionCube);
  BindTextureUnit(GL_TEXTURE1_ARB, kPaintSlot);
  SetUniform1i(reflect, "buf2", 1);
  SetCubeReflectLight(light.x, light.y, light.z);

  SetMaterial(kPaint);
  DrawLit(RaceCarModel, 0);
  if (headlights) {
    SetMaterial(kLampLens);
    DrawLit(RaceCarModel, 9);
    SetMaterial(kLampHousing);
    DrawLit(RaceCarModel, 10);
  }
  SetMaterial(kFloorPan);
  DrawLit(RaceCarModel, 1);
  SetMaterial(kBlackParts);
  for (unsigned mesh : {4u, 7u, 8u}) DrawLit(RaceCarModel, mesh);
  for (unsigned mesh : {5u, 6u, 7u, 8u}) DrawLit(CarPartsModel, mesh);
  SetMaterial(kWings);
  DrawLit(RaceCarModel, 2);
  DrawLit(RaceCarModel, 3);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);

  for (const Wheel& wheel : wheelTable) DrawShadedWheel(wheel, light);

  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UnbindCubeMap();
  UseNoProgram();
}

// --- Silhouette ---

void DrawCarSilhouette(bool follow) {
  if (follow) glColor3f(0.0f, 0.0f, 0.0f);
  for (unsigned mesh : {0u, 1u, 4u, 7u, 8u}) DrawModel(RaceCarModel, mesh, 0, kPositions);
  for (unsigned mesh : {5u, 6u, 7u, 8u}) DrawModel(CarPartsModel, mesh, 0, kPositions);
  for (unsigned mesh : {2u, 3u}) DrawModel(RaceCarModel, mesh, 0, kPositions);

  for (const Wheel& wheel : wheelTable) {
    const float turn = wheel.baseAngle + wheel.steering;
    const float spin = SpinAngle(wheel, kSilhouetteSpinFactor);
    PushModelview();
    if (follow) {
      PushTextureMatrix();
      glTranslatef(wheel.x, wheel.y, wheel.z);
      RotateY(turn);
      RotateX(spin);
      glMatrixMode(GL_MODELVIEW);
    }
    glTranslatef(wheel.x, wheel.y, wheel.z);
    RotateY(turn);
    RotateX(spin);
    DrawModel(RimModel, 0, 0, kPositions);
    for (unsigned mesh : {2u, 3u, 4u, 0u}) DrawModel(CarPartsModel, mesh, 0, kPositions);
    if (follow) PopTextureMatrix();
    PopModelview();
  }
  if (follow) glColor3f(1.0f, 1.0f, 1.0f);
}
