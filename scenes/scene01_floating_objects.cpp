// Scene 1: thirty reflective objects drift along z over the tile floor
// while the camera glides in; object 0 spins at the centre and casts the
// projected shadow; depth of field and the sprite glow; the signature and
// title images fade in and out over a darkened band; the whole picture
// fades in from black over the first 3 units.
#include "scenes/scene01.h"

#include <cmath>

#include "core/show_clock.h"
#include "mesh/models.h"
#include "render/camera.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/scenes.h"
#include "scenes/tile_stage.h"
#include "scenes/toolkit.h"

namespace {

// --- Camera ---

const uint8_t kEye1[] = {179, 132, 142, 144, 132, 149};
const uint8_t kTarget1[] = {53, 114, 254, 55, 209, 27};
const uint8_t kEye2[] = {104, 140, 121, 105, 132, 116, 104, 137, 104};
const uint8_t kTarget2[] = {254, 188, 128, 252, 188, 108, 255, 178, 128};

//   lo         hi         move                     eye    target    keys  dur    off   scale
const CameraShot kShots[] = {
    {0.0f,      6.16316f,  CameraMoveKind::Linear, kEye1, kTarget1, 2,    10.6f, 0.4f, 2.24843f},
    {6.16316f,  18.4985f,  CameraMoveKind::Spline, kEye2, kTarget2, 3,    16.6f, 0.3f, 2.41647f},
};

// --- Light camera ---

const Point3 kLightEye = {0.6f, 1.15f, 0.01f};
const Point3 kLightTarget = {-0.1f, 0.251f, 0.0f};

// --- Text images ---

constexpr float kTextLo = 6.16316f, kTextHi = 18.4585f;   // band and images drawn only here
constexpr float kTitleLo = 12.13534f, kTitleHi = 18.0585f;  // the title only here

//                 slot  x      y     w     h     s     t      sw    th
struct SpriteArgs {
  int slot;
  float x, y, w, h, s, t, sw, th;
};
constexpr SpriteArgs kSignature = {49, 0.32f, 0.3f, 0.5f, 0.5f, 0.0f, 0.25f, 1.0f, 0.5f};
constexpr SpriteArgs kTitle = {51, 0.22f, 0.4f, 0.7f, 0.7f, 0.0f, 0.25f, 1.0f, 0.5f};

void DrawSprite(const SpriteArgs& a, float strength) {
  DrawMaskedSprite(a.slot, strength, a.x, a.y, a.w, a.h, a.s, a.t, a.sw, a.th);
}

// --- Frame ---

OverlayStrengths overlay;  // this frame's, written by the step

void ResetObjects() {
  for (int j = 1; j < kFloatingObjectCount; ++j) floatingObjectPositions[j] = {0.0f, 0.0f, 0.0f};
  floatingObjectPositions[0] = {0.0f, 0.4f, 0.0f};
}
// Rewritten every frame of the scene; reset with the builder's values.
const CarriedStateRegistration kRegisterObjects{{"floating objects", ResetObjects, nullptr}};

void StepFloatingObjects() {
  MoveFloatingObjects(demoTime);
  RunCameraShots(kShots);
  stage.figureMode = false;  // this scene's casters are object 0 (cleared after its shadow pass each frame)
  overlay = ComputeOverlayStrengths();
}

void DrawFloatingObjects() {
  ResetFrameState();

  SetLightCamera(kLightEye, kLightTarget);
  RenderShadowSilhouettes(false);

  BindTarget(SceneTarget);
  ClearColour(0.7f);
  ClearDepth();
  ResetModelview();
  LookAt(cameraEye, cameraTarget);
  DrawTileFloor(true);
  ProjectShadowsOntoFloor();

  CaptureReflectionFrom(floatingObjectPositions[0]);

  SetSceneProjection(45.0f, 100.0f);
  BindTarget(SceneTarget);
  for (int i = 0; i < kFloatingObjectCount; ++i) DrawReflectiveObject(i, floatingObjectPositions[i]);
  UnbindTarget();

  DepthOfFieldIntoPost();

  AddSpriteGlow();

  if (InTimeWindow(kTextLo, kTextHi)) {
    BindTarget(PostTarget);
    DarkenBand(0.2f * overlay.band);
    DrawSprite(kSignature, overlay.signature);
    if (InTimeWindow(kTitleLo, kTitleHi)) DrawSprite(kTitle, overlay.title);
    UnbindTarget();
  }

  DrawLetterboxed(kPostSlot);
  FadeMultiply(overlay.fade);
}

void ReportFloatingObjects(StateReport& report) {
  for (int i = 0; i < kFloatingObjectCount; ++i) {
    const Point3& p = floatingObjectPositions[i];
    report.Line("object " + std::to_string(i), {p.x, p.y, p.z});
  }
}

}  // namespace

void MoveFloatingObjects(float t) {
  // Single-precision constants, arithmetic in double, stored as floats.
  constexpr double kSpreadX = 1.3f, kHeight = 0.6f, kSpreadY = 0.8f, kStep = 0.3f;
  for (int j = 1; j < kFloatingObjectCount; ++j) {
    floatingObjectPositions[j] = {float(std::sin(kSpreadX * j) + 2.0), float(kHeight * std::sin(kSpreadY * j) + 1.0),
                                  float(11.0 - kStep * j - kStep * double(t))};
  }
}

OverlayStrengths ComputeOverlayStrengths() {
  OverlayStrengths s;
  // Each ramp applies only inside its own window, in this order; outside
  // them all a strength keeps its last assignment.
  RampUpInto(&s.band, 6.86316f, 8.26316f);
  if (InTimeWindow(8.26316f, 17.7f)) s.band = 1.0f;
  RampDownInto(&s.band, 17.7f, 18.0585f);

  RampUpInto(&s.signature, 8.36316f, 12.2316f);
  if (InTimeWindow(12.2316f, 16.0585f)) s.signature = 1.0f;
  RampDownInto(&s.signature, 16.0f, 17.4f);

  RampUpInto(&s.title, 12.14534f, 12.33534f);
  if (InTimeWindow(12.33534f, 16.0585f)) s.title = 1.0f;
  RampDownInto(&s.title, 16.0585f, 17.0585f);

  RampUpInto(&s.fade, 0.0f, 3.0f);
  return s;
}

const Scene kFloatingObjectsScene = {"floating objects", StepFloatingObjects, DrawFloatingObjects,
                                     ReportFloatingObjects};
