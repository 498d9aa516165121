// Scene 6: chess pieces in glass cubes. High up in the chess room nine
// tinted glass cubes, each holding a piece, circle and tumble while the
// camera orbits them; then twelve cubes snap into a block at right angles
// while keyed shots roll the camera. A flash marks every cut; the picture
// shakes apart in colour at the end. The game of scene 5 stays as it is.
#include <cmath>
#include <string>

#include "core/show_clock.h"
#include "mesh/models.h"
#include "render/camera.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/post.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/chess_room.h"
#include "scenes/colour_split.h"
#include "scenes/glass.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"

namespace {

// --- Cubes ---

constexpr float kCirclingLo = 110.968f, kCirclingHi = 117.144f;  // nine cubes circle
constexpr float kBlockLo = 117.144f, kBlockHi = 123.303f;        // twelve stand in the block
constexpr int kCirclingCount = 9;

// The block: 1 where a cube stands, indexed [b][i][j]; b runs along z, i
// along y, j along x. Twelve cells are set.
constexpr int kBlockSide = 3;
const uint8_t kBlockLayout[kBlockSide][kBlockSide][kBlockSide] = {
    //  i = 0      i = 1      i = 2     (j = 0, 1, 2 in each)
    {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}},  // b = 0
    {{0, 1, 0}, {1, 1, 1}, {0, 1, 0}},  // b = 1
    {{0, 0, 0}, {1, 1, 1}, {0, 1, 0}},  // b = 2
};

// Nine cubes on a circle of radius 1.2 about (1, 5.42, 0), bobbing and
// tumbling; angles in degrees.
void PlaceCirclingCubes(double t) {
  glassObjectCount = kCirclingCount;
  for (int index = 0; index < kCirclingCount; ++index) {
    const double i = index;
    GlassObject& cube = glassObjects[index];
    cube.x = float(1.2f * std::sin(t + 0.69f * i) + 1.0);
    cube.y = float(std::sin(5.0 * i + t) + 5.42f);
    cube.z = float(1.2f * std::cos(0.69f * i + t));
    cube.a = float(180.0 * t + 130.0 * i);
    cube.b = float(140.0 * t + 290.0 * i);
    cube.c = float(120.0 * t + 320.0 * i);
  }
}

// The k-th set cell of the layout (b outermost, then i, then j) holds cube
// k, 0.8 apart, turned by whole multiples of 90 degrees.
void PlaceBlockCubes() {
  int k = 0;
  for (int b = 0; b < kBlockSide; ++b)
    for (int i = 0; i < kBlockSide; ++i)
      for (int j = 0; j < kBlockSide; ++j) {
        if (!kBlockLayout[b][i][j] || k >= kGlassObjectCapacity) continue;
        GlassObject& cube = glassObjects[k];
        cube.x = float(0.8f * double(j) - 1.2f);
        cube.y = float(0.8f * double(i) - 1.2f + 5.4f);
        cube.z = float(0.8f * double(b) - 0.8f);
        cube.a = float(540.0 * k);
        cube.b = float(540.0 * k + 90.0 * b);
        cube.c = float(540.0 * k + 90.0 * j);
        ++k;
      }
  glassObjectCount = k;
}

// --- Camera ---

// Orbits about the y axis: eye (r sin(w t + p), a sin(t + q) + rise (t - lo)
// + height, r cos(w t + p)), target (0, targetRise (t - lo) + targetHeight, 0).
struct OrbitShot {
  float lo, hi;
  float radius, rate, phase;
  float bob, bobPhase, rise, height;
  float targetRise, targetHeight;
};
const OrbitShot kOrbitShots[] = {
    //  lo        hi        radius  rate   phase  bob   bobPh  rise  height  tRise  tHeight
    {110.968f, 112.512f, 1.7f,   1.0f,  0.0f,  0.5f, 0.0f,  1.2f, 2.42f,  0.7f,  4.42f},
    {112.512f, 114.056f, 1.7f,   1.3f,  2.0f,  1.5f, 0.0f,  0.0f, 5.42f,  0.0f,  5.42f},
    {114.056f, 115.6f,   1.7f,  -1.9f, -5.0f,  1.5f, 4.0f,  0.0f, 5.42f,  0.0f,  5.42f},
    {115.6f,   117.144f, 1.4f,   1.5f,  5.0f,  1.5f, 8.0f,  0.0f, 4.42f,  0.0f,  5.42f},
};

void RunOrbitShot(const OrbitShot& s) {
  if (!InTimeWindow(s.lo, s.hi)) return;
  const double t = demoTime;
  const double since = t - double(s.lo);
  const double angle = double(s.rate) * t + s.phase;
  cameraEye = {float(s.radius * std::sin(angle)), float(s.bob * std::sin(t + s.bobPhase) + s.rise * since + s.height),
               float(s.radius * std::cos(angle))};
  cameraTarget = {0.0f, float(s.targetRise * since + s.targetHeight), 0.0f};
}

// Eye and target keys of the keyed shots (three bytes per key, see camera.h).
const uint8_t kEye5[] = {108, 241, 164, 147, 241, 161};
const uint8_t kTarget5[] = {128, 255, 102, 117, 255, 102};
const uint8_t kEye6[] = {129, 255, 105, 129, 247, 105, 111, 247, 99};
const uint8_t kTarget6[] = {105, 206, 131, 90, 232, 148, 138, 220, 145};
const uint8_t kEye7[] = {103, 210, 151, 121, 214, 154};
const uint8_t kTarget7[] = {116, 255, 122, 118, 219, 100};
const uint8_t kEye8[] = {116, 255, 129, 105, 245, 135};
const uint8_t kTarget8[] = {136, 202, 117, 155, 242, 106};

//   lo           hi           move                     eye    target    keys  dur    off   scale
const CameraShot kKeyedShots[] = {
    {117.144f,   118.68375f,  CameraMoveKind::Linear, kEye5, kTarget5, 2,    2.3f,  0.0f, 5.67374f},
    {118.68375f, 120.2235f,   CameraMoveKind::Spline, kEye6, kTarget6, 3,    12.3f, 4.0f, 6.35001f},
    {120.2235f,  121.76325f,  CameraMoveKind::Linear, kEye7, kTarget7, 2,    2.3f,  0.0f, 6.92705f},
    {121.76325f, 123.303f,    CameraMoveKind::Linear, kEye8, kTarget8, 2,    2.3f,  0.0f, 6.60001f},
};

// The camera rolls during two of the keyed shots, by degrees per unit of
// time since the block formed.
struct RollWindow {
  float lo, hi, degreesPerUnit;
};
const RollWindow kRolls[] = {
    //  lo           hi           degrees per unit
    {117.144f,   118.68375f,  10.0f},
    {120.2235f,  121.76325f,  -15.0f},
};
constexpr float kRollStart = 117.144f;

float RollAngle() {
  for (const RollWindow& r : kRolls)
    if (InTimeWindow(r.lo, r.hi)) return float(r.degreesPerUnit * (double(demoTime) - kRollStart));
  return 0.0f;
}

// White flashes at the cuts.
const float kCuts[] = {110.968f, 112.512f, 114.056f, 115.6f, 117.144f, 118.68375f, 120.2235f, 121.76325f};

// The colour shake grows over the last 0.6 units.
constexpr float kShakeLo = 122.7f, kShakeHi = 123.303f;

// --- State step ---

void StepGlassCubes() {
  const double t = demoTime;
  if (InTimeWindow(kCirclingLo, kCirclingHi)) PlaceCirclingCubes(t);
  if (InTimeWindow(kBlockLo, kBlockHi)) PlaceBlockCubes();
  for (const OrbitShot& shot : kOrbitShots) RunOrbitShot(shot);
  RunCameraShots(kKeyedShots);
}

// --- Drawing ---

// The piece inside cube n, by n mod 5.
const int kCubePieces[5] = {kKnight, kBishop, kQueen, kRook, kKing};

void UnbindUnits210() {
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE1_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
}

void DrawCubePiece(int n) {
  UseProgram(TriplanarBumpProgram);
  SetTriplanarBump(300.0f, 1.0f, 1.0f, 130.0f, 0.3f, 0.5f);
  const Point3 light = LightPoint();
  SetUniform3f(TriplanarBumpProgram, "lightx", -light.x, -light.y, -light.z);
  BindTextureUnit(GL_TEXTURE1_ARB, kGreyMarbleSlot);
  BindTextureUnit(GL_TEXTURE0_ARB, kStripeGlowSlot);
  DrawPiece(kCubePieces[n % 5]);
  UnbindUnits210();
  UseNoProgram();
}

void BeginRoomView() {
  BindTarget(SceneTarget);
  ClearDepth();  // the room covers the whole view
  ResetModelview();
  glColor3f(1.0f, 1.0f, 1.0f);
  RotateZ(RollAngle());
  LookAt(cameraEye, cameraTarget);
  SetLightPoint(kRoomLight.x, kRoomLight.y, kRoomLight.z);
}

// Back to front, each cube tinted a little differently and refracting what
// was drawn before it.
void DrawCubes() {
  SortObjectsByDepth();
  UseProgram(InflateReflectProgram);
  const Point3 light = LightPoint();
  SetUniform3f(InflateReflectProgram, "light", light.x, light.y, light.z);
  UseNoProgram();
  glColor3f(1.0f, 1.0f, 1.0f);
  UnbindUnits210();

  const double t = demoTime;
  BeginGlassObjectPass();
  for (int k = 0; k < glassObjectCount; ++k) {
    const int n = GlassDrawOrderObject(k);
    const GlassObject& cube = glassObjects[n];
    PushModelview();
    UseProgram(InflateReflectProgram);
    SetInflateReflectColour(float(1.0 + 0.1f * std::sin(n + t)), float(1.0 + 0.1f * std::sin(n + 0.8f * t)),
                            float(1.0 + 0.1f * std::sin(n + 1.2f * t)));
    UseNoProgram();
    glTranslatef(cube.x, cube.y, cube.z);
    RotateZ(cube.a);
    RotateY(cube.c);
    RotateX(cube.b);
    DrawGlassObject(GlassVariant::Cube, false, [n] { DrawCubePiece(n); });
    PopModelview();
  }
}

void ApplyDepthOfField() {
  PushModelview();
  SetDepthOfField(1.0f, 0.2f, 0.001f, 100.0f);
  dofIntoPostTarget = true;
  DepthOfField(kSceneSlot, 0.1f);
  dofIntoPostTarget = false;
  PopModelview();
}

void PresentWithColourShake() {
  const double u = RampUp(kShakeLo, kShakeHi);
  UseProgram(ChromaticProgram);
  SetChromaticAngel();
  const float rad = float(double(0.05f) * u * std::sin(340.0 * double(demoTime)));
  SetUniform1f(ChromaticProgram, "rad", rad);
  if (rad == 0.0f) UseProgram(PlainCopyProgram);  // the shake changes nothing
  DrawLetterboxed(kPostSlot);
  UseNoProgram();
}

void DrawGlassCubes() {
  ResetFrameState();
  CaptureRoomCube(cameraEye, cameraTarget);
  glEnable(GL_DEPTH_TEST);
  CaptureWindowProjector();
  SetSceneProjection(45.0f, 100.0f);
  BeginRoomView();
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  DrawRoom(kRoomLitSet);
  DrawCubes();
  ProjectWindowLight();
  UnbindTarget();
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  ResetTextureMatrix();
  glColor3f(1.0f, 1.0f, 1.0f);
  ApplyDepthOfField();
  AddWindowGlow();
  PresentWithColourShake();
  for (float cut : kCuts) CutFlash(cut);
}

void ReportGlassCubes(StateReport& report) {
  for (int i = 0; i < glassObjectCount; ++i) {
    const GlassObject& cube = glassObjects[i];
    report.Line("object " + std::to_string(i), {cube.x, cube.y, cube.z});
  }
  report.Line("roll", {RollAngle()});
}

}  // namespace

const Scene kGlassCubesScene = {"glass cubes", StepGlassCubes, DrawGlassCubes, ReportGlassCubes};
