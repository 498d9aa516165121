// Scene 9: the car on the track. Headlights on, the car drives along the
// swept track, following its points and headings; the wheels roll with the
// distance and the front wheels steer with the bends. The first two shots
// watch from a camera placed along the track, the others ride with the
// car, the last one circles it. A blurred shadow from straight above, the
// glowing light strips, a flash at each cut and a fade to black.
#include <cmath>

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
#include "scenes/car.h"
#include "scenes/carried_state.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"

namespace {

// --- Tables ---

// The car parameter s along the track tables: s = q + 4 with
// q = 0.03 (t - 154.133)^2, then each row that holds t overrides it:
// quadratic rows give q + base, linear rows 1.2 (t - lo) + base, so the
// linear rows restart the drive near the track's beginning.
enum class Drive { Quadratic, Linear };
struct DriveWindow {
  float lo, hi;
  Drive kind;
  float base;
};
constexpr float kDriveStart = 154.133f;
constexpr double kDriveAcceleration = 0.03;
constexpr double kDriveSpeed = 1.2;
const DriveWindow kDriveWindows[] = {
    //  lo           hi         kind              base
    {160.292f,   172.623f,  Drive::Quadratic, 5.0f},
    {166.468f,   172.623f,  Drive::Linear,    3.0f},
    {171.08424f, 190.728f,  Drive::Linear,    3.0f},
    {174.16275f, 190.728f,  Drive::Linear,    3.0f},
    {177.24225f, 178.782f,  Drive::Linear,    4.0f},
};

// Track-relative shots: the camera's offset is added to the track point at
// the anchor m = start + rate (t - lo), and it looks at the car. Outside
// these windows the camera rides with the car.
struct AnchorWindow {
  float lo, hi;
  float start, rate;
};
const AnchorWindow kAnchorWindows[] = {
    //  lo           hi          start  rate
    {154.133f,   157.2125f, 4.0f,  0.0f},
    {157.2125f,  160.292f,  4.5f,  0.1f},
};

// Keyed shots. Their eye and target are offsets from the anchor's track
// point (track-relative) or in the car's frame (car-relative).
const uint8_t kEyeA[] = {125, 129, 134, 123, 129, 132};
const uint8_t kTargetA[] = {193, 112, 0, 248, 112, 50};
const uint8_t kEye2[] = {130, 129, 124, 130, 130, 130};
const uint8_t kTarget2[] = {45, 145, 254, 25, 111, 14};
const uint8_t kEye3[] = {128, 131, 125, 128, 130, 123, 128, 129, 122, 128, 129, 111};
const uint8_t kTarget3[] = {128, 69, 245, 128, 69, 243, 128, 107, 255, 128, 107, 243};
const uint8_t kEye4[] = {120, 129, 123, 124, 129, 131};
const uint8_t kTarget4[] = {255, 103, 210, 247, 95, 31};
const uint8_t kEye5[] = {129, 129, 133, 126, 129, 132};
const uint8_t kTarget5[] = {86, 128, 1, 194, 150, 13};
const uint8_t kEye6[] = {122, 130, 137, 123, 129, 119};
const uint8_t kTarget6[] = {201, 96, 0, 216, 104, 247};
const uint8_t kEye7[] = {130, 129, 130, 129, 129, 128};
const uint8_t kTarget7[] = {1, 128, 165, 0, 128, 163};
const uint8_t kEye8[] = {127, 129, 126, 125, 129, 128};
const uint8_t kTarget8[] = {127, 129, 255, 236, 122, 192};
const uint8_t kEye9[] = {129, 129, 123, 127, 130, 124};
const uint8_t kTarget9[] = {71, 115, 254, 157, 60, 218};
const uint8_t kEye10[] = {126, 129, 130, 127, 130, 129};
const uint8_t kTarget10[] = {186, 42, 27, 201, 121, 0};

//   lo           hi          move                     eye     target     keys  dur   off   scale
const CameraShot kShots[] = {
    {154.133f,   157.2125f,  CameraMoveKind::Linear, kEyeA,  kTargetA,  2,    3.3f, 0.0f, 2.03103f},
    {157.2125f,  160.292f,   CameraMoveKind::Linear, kEyeA,  kTargetA,  2,    3.2f, 0.0f, 2.03103f},
    {160.292f,   163.38f,    CameraMoveKind::Linear, kEye2,  kTarget2,  2,    3.2f, 0.0f, 2.9204f},
    {163.38f,    166.468f,   CameraMoveKind::Spline, kEye3,  kTarget3,  4,    6.6f, 1.3f, 2.84507f},
    {166.468f,   168.00674f, CameraMoveKind::Linear, kEye4,  kTarget4,  2,    1.7f, 0.0f, 2.3545f},
    {168.00674f, 169.5455f,  CameraMoveKind::Linear, kEye5,  kTarget5,  2,    1.7f, 0.0f, 2.74317f},
    {169.5455f,  171.08424f, CameraMoveKind::Linear, kEye6,  kTarget6,  2,    1.7f, 0.0f, 2.36751f},
    {171.08424f, 172.623f,   CameraMoveKind::Linear, kEye7,  kTarget7,  2,    2.7f, 0.0f, 2.86154f},
    {172.623f,   174.16275f, CameraMoveKind::Linear, kEye8,  kTarget8,  2,    2.7f, 0.0f, 2.968f},
    {174.16275f, 175.7025f,  CameraMoveKind::Linear, kEye9,  kTarget9,  2,    2.7f, 0.0f, 2.58275f},
    {175.7025f,  177.24225f, CameraMoveKind::Linear, kEye10, kTarget10, 2,    1.7f, 0.0f, 2.57111f},
};

// The last shot circles the car: eye = P + (0.09 sin(t - 2), 0.01,
// 0.09 cos(t - 2)), looking at P with a faint tremble.
constexpr float kCircleLo = 177.24225f;
constexpr float kCircleHi = 178.782f;

// A sideways shake after the cut at 164.8127, dying away by 165.2.
constexpr float kShakeLo = 164.8127f;
constexpr float kShakeHi = 165.4f;
constexpr float kShakeRampHi = 165.2f;
// A faint tremble of the target from 166.468 on.
constexpr float kJitterLo = 166.468f;
constexpr float kJitterHi = 192.728f;

// The car's orientation lags behind its position along the track (x and y
// headings read earlier); the steering is the y heading's change over 0.01.
constexpr double kPitchLag = 0.56;
constexpr double kYawLag = 0.47;
constexpr double kSteerLead = 0.46;
constexpr double kSteerGain = 45.0;
constexpr float kOffsetDrop = 0.01f;  // the camera offset's y, lowered every frame

const float kCutTimes[] = {154.133f,  157.2125f,  160.292f,  163.38f,    164.8127f, 166.468f, 168.00674f,
                           169.5455f, 171.08424f, 172.623f,  174.16275f, 175.7025f, 177.24225f};
constexpr float kFadeLo = 178.24225f;
constexpr float kFadeHi = 178.782f;

// Ground pass rows: texture slots on units 3..0 (65: the blurred car
// shadow, 26: WhiteTexture, no shadow), the three tilings and the track
// meshes drawn with them. Only the road (mesh 0) takes the shadow.
struct GroundRow {
  int unit3, unit2, unit1, unit0;
  float tiling1[2], tiling2[2], tiling3[2];
  unsigned meshes[2];
  int meshCount;
};
const GroundRow kGroundRows[] = {
    // u3  u2  u1  u0  tiling 1      tiling 2        tiling 3      meshes
    {65,  5,  7,  1, {5.0f, 5.0f}, {1.0f, 0.1f},   {1.0f, 0.5f}, {0, 0}, 1},  // road
    {26,  8,  7,  6, {4.0f, 4.0f}, {0.7f, 0.07f},  {1.0f, 0.5f}, {2, 6}, 2},  // walls
    {26, 10, 11,  9, {1.0f, 0.5f}, {0.7f, 0.07f},  {1.0f, 0.5f}, {3, 5}, 2},  // light strips
    {26,  8, 13, 12, {1.0f, 0.5f}, {0.7f, 0.07f},  {1.0f, 0.5f}, {4, 0}, 1},  // roof
    {26, 15, 11, 14, {1.0f, 0.5f}, {0.7f, 0.07f},  {1.0f, 0.5f}, {1, 7}, 2},  // kerbs
};
constexpr unsigned kLightStripMeshes[] = {3, 5};

// --- State ---

float carParameter = 4.0f;  // s: position along the track tables, rewritten every frame

void ResetCarParameter() { carParameter = 4.0f; }
void ReportCarParameter(StateReport& report) { report.Line("carParameter", {carParameter}); }
const CarriedStateRegistration kRegisterCarParameter{{"car track", ResetCarParameter, ReportCarParameter}};

// What this frame draws from, written by the step.
struct TrackFrame {
  Point3 car = {0.0f, 0.0f, 0.0f};  // P, the track point at s
  float rx = 0.0f, ry = 0.0f, rz = 0.0f;  // the car's orientation, degrees
  bool carRelative = false;
  double anchor = 0.0;  // m, the track parameter of the camera's anchor (track-relative shots)
};
TrackFrame frame;

// --- Track sampling ---

Point3 TrackPoint(double u) {
  const float* points = RaceTrackPoints();
  return {float(TableSpline(points, u, 3, 0)), float(TableSpline(points, u, 3, 1)),
          float(TableSpline(points, u, 3, 2))};
}

double Heading(int axis, double u) { return TableSpline(raceTrackAngles, u, 3, axis); }

// --- Step ---

float CarParameterAt(double t) {
  const double q = kDriveAcceleration * (t - double(kDriveStart)) * (t - double(kDriveStart));
  double s = q + 4.0;
  for (const DriveWindow& w : kDriveWindows) {
    if (!InTimeWindow(w.lo, w.hi)) continue;
    s = w.kind == Drive::Quadratic ? q + double(w.base) : kDriveSpeed * (t - double(w.lo)) + double(w.base);
  }
  return float(s);
}

void RunKeyedShotsWithShake() {
  RunCameraShots(kShots);
  const double t = demoTime;
  if (InTimeWindow(kShakeLo, kShakeHi)) {
    float v = 0.0f;
    RampDownInto(&v, kShakeLo, kShakeRampHi);
    const double wobble = std::sin(16.0 * double(v));
    const double e = 0.005 * double(v) * wobble * wobble;
    cameraEye.x = float(double(cameraEye.x) + e);
    cameraTarget.x = float(double(cameraTarget.x) + e);
  }
  if (InTimeWindow(kJitterLo, kJitterHi)) {
    cameraTarget = {float(double(cameraTarget.x) + 0.003 * std::sin(170.0 * t)),
                    float(double(cameraTarget.y) + 0.003 * std::sin(180.0 * t)),
                    float(double(cameraTarget.z) + 0.003 * std::sin(150.0 * t))};
  }
}

Point3 Add(const Point3& a, const Point3& b) {
  return {float(double(a.x) + b.x), float(double(a.y) + b.y), float(double(a.z) + b.z)};
}

void PlaceCamera(const AnchorWindow* anchor, double t) {
  const Point3& p = frame.car;
  if (anchor) {
    frame.anchor = double(anchor->start) + double(anchor->rate) * (t - double(anchor->lo));
    cameraEye = Add(cameraEye, TrackPoint(frame.anchor));
    cameraTarget = p;
  } else {
    Matrix4 r = Matrix4::Identity();
    r.RotateX(frame.rx);
    r.RotateY(frame.ry);
    r.RotateZ(frame.rz);
    cameraEye = Add(TransformPointBy(r.m, cameraEye), p);
    cameraTarget = Add(TransformPointBy(r.m, cameraTarget), p);
  }
  if (InTimeWindow(kCircleLo, kCircleHi)) {
    cameraEye = {float(double(p.x) + 0.09 * std::sin(t - 2.0)), float(double(p.y) + 0.01),
                 float(double(p.z) + 0.09 * std::cos(t - 2.0))};
    cameraTarget = {float(double(p.x) + 0.0002 * std::sin(50.0 * t)),
                    float(double(p.y) + 0.0002 * std::sin(80.0 * t)),
                    float(double(p.z) + 0.0002 * std::sin(30.0 * t))};
  }
}

void StepCarTrack() {
  const double t = demoTime;
  headlights = true;
  carParameter = CarParameterAt(t);
  wheelSpin = carParameter;

  const AnchorWindow* anchor = nullptr;
  for (const AnchorWindow& w : kAnchorWindows)
    if (InTimeWindow(w.lo, w.hi)) anchor = &w;
  frame.carRelative = anchor == nullptr;
  RunKeyedShotsWithShake();

  const double s = carParameter;
  frame.car = TrackPoint(s);
  cameraEye.y = float(double(cameraEye.y) - double(kOffsetDrop));
  frame.rz = float(Heading(2, s));
  frame.rx = float(Heading(0, s - kPitchLag));
  frame.ry = float(Heading(1, s - kYawLag));
  SetFrontSteering(float(kSteerGain * (Heading(1, s - kSteerLead) - Heading(1, s - kYawLag))));

  PlaceCamera(anchor, t);
}

// --- Passes ---

// The track with its textures; only the road takes the projected shadow.
void DrawGround() {
  const ShaderProgram& tile = ShadowedTileProgram;
  UseProgram(tile);
  SetUniform1i(tile, "Texture1", 0);
  SetUniform1i(tile, "Texture2", 1);
  SetUniform1i(tile, "Texture3", 2);
  SetUniform1i(tile, "Shadow", 3);
  bool first = true;
  for (const GroundRow& row : kGroundRows) {
    BindTextureUnit(GL_TEXTURE3_ARB, row.unit3);
    BindTextureUnit(GL_TEXTURE2_ARB, row.unit2);
    BindTextureUnit(GL_TEXTURE1_ARB, row.unit1);
    BindTextureUnit(GL_TEXTURE0_ARB, row.unit0);
    SetShadowedTileTiling(row.tiling1[0], row.tiling1[1], row.tiling2[0], row.tiling2[1], row.tiling3[0],
                          row.tiling3[1]);
    if (first) SetUniform3f(tile, "col", 0.8f, 1.0f, 0.9f);
    first = false;
    for (int i = 0; i < row.meshCount; ++i) DrawModel(RaceTrackModel, row.meshes[i], 0, kPositions | kTexCoords);
  }
  UseNoProgram();
}

void PlaceTrackCar() { PlaceCar(frame.car.x, frame.car.y, frame.car.z, frame.rx, frame.ry, frame.rz); }

void CaptureReflection() {
  const Point3& p = frame.car;
  const Point3 eye = {p.x, float(double(p.y) + 0.02), p.z};
  const Point3 target = {float(double(eye.x) + (double(cameraTarget.x) - cameraEye.x)),
                         float(double(eye.y) + (double(cameraTarget.y) - cameraEye.y)),
                         float(double(eye.z) + (double(cameraTarget.z) - cameraEye.z))};
  CaptureCube(CubeCapture::Track, eye, target, [] { DrawGround(); });
}

// Straight down onto the car from 0.15 above.
void SetUpTopProjector() {
  const Point3& p = frame.car;
  SetSceneProjection(45.0f, 1000.0f);
  ResetModelview();
  LookAt({float(double(p.x) + 0.001), float(double(p.y) + 0.15), p.z}, p);
  ReadBackLightMatrices(lightMatrices[0]);
}

// The silhouette from above, dark grey on white, blurred into slot 65.
void DrawCarShadow() {
  PlaceTrackCar();
  ScaleCar();
  PushModelview();
  glDisable(GL_TEXTURE_2D);
  glColor3f(0.1f, 0.1f, 0.1f);
  BindTarget(ShadowTarget);
  ClearColour(1.0f);
  ClearDepth();
  DrawCarSilhouette(false);
  UnbindTarget();
  BlurShadowTarget(0.2f, 0.6f);
  PopModelview();
  glEnable(GL_DEPTH_TEST);
}

void LookThroughCamera() { LookAt(cameraEye, cameraTarget); }

void DrawMainView() {
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  LoadLightTextureMatrix(lightMatrices[0]);
  ResetModelview();
  LookThroughCamera();

  BindTarget(SceneTarget);
  ClearColour(0.0f);
  ClearDepth();
  DrawGround();

  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  ResetTextureMatrix();
  PushModelview();
  PlaceTrackCar();
  SetLightPoint(0.0f, 1.0f, 0.0f);
  ScaleCar();
  DrawCar();
  PopModelview();
  UnbindTarget();
}

void DrawDepthOfField() {
  glColor3f(1.0f, 1.0f, 1.0f);
  SetDepthOfField(0.1f, 0.012f, 0.3f, 200.0f);
  DepthOfField(kSceneSlot, 0.07f);  // dofIntoPostTarget stays clear: straight to the window
}

// The strips drawn white where they are seen, blurred and added onto the
// window.
void DrawLightStrips() {
  glEnable(GL_DEPTH_TEST);
  BindTarget(SceneTarget);
  ClearColour(0.0f);
  ResetModelview();
  LookThroughCamera();
  UseNoProgram();
  glDisable(GL_TEXTURE_2D);
  glColor3f(1.0f, 1.0f, 1.0f);
  EnablePolygonOffset(-2.0f, 4.0f);
  for (unsigned mesh : kLightStripMeshes) DrawModel(RaceTrackModel, mesh, 0, kPositions);
  DisablePolygonOffset();
  UnbindTarget();
  Blur2D(kSceneSlot, true, 0.2f, 0.4f);
  Blur2D(kBlurYSlot, false, 0.0f, 0.9f);
  Blur2D(kBlurYSlot, false, 0.0f, 0.9f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  DrawLetterboxed(kBlurYSlot);
  glDisable(GL_BLEND);
}

void FadeOut() {
  float f = 1.0f;
  RampDownInto(&f, kFadeLo, kFadeHi);
  FadeMultiply(f);
}

void DrawCarTrack() {
  ResetFrameState();
  CaptureReflection();
  SetUpTopProjector();
  DrawCarShadow();
  DrawMainView();
  DrawDepthOfField();
  DrawLightStrips();
  for (float cut : kCutTimes) CutFlash(cut);
  FadeOut();
}

void ReportCarTrack(StateReport& report) {
  report.Line("object 0", {frame.car.x, frame.car.y, frame.car.z});  // the car
  report.Line("carAngles", {frame.rx, frame.ry, frame.rz});
  report.Line("cameraMode", frame.carRelative ? "car-relative" : "track-relative");
  if (!frame.carRelative) report.Line("trackAnchor", {frame.anchor});
}

}  // namespace

const Scene kCarTrackScene = {"car track", StepCarTrack, DrawCarTrack, ReportCarTrack};
