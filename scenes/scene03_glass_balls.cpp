// Scene 3: rolling glass balls. Formations of glass balls roll over a
// reflective ground track lined with posts; the floor shows a mirrored
// render of the whole scene. Ten camera shots, two procedural (a damped
// shake after a cut, an orbit); at the end the camera rolls through 220
// degrees while the picture flashes white into scene 4.
#include <cmath>
#include <cstdint>
#include <string>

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
#include "scenes/glass.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"

namespace {

// --- Formations ---

// Writes the positions (x, y, z) of a formation's balls for the formation
// parameter a (and t for the bounce), leaving each record's rolling axis;
// returns the ball count. Angles in radians.
using Placement = int (*)(double a, double t, float b, GlassObject* balls);

void Place(GlassObject& ball, double x, double y, double z) {
  ball.x = float(x);
  ball.y = float(y);
  ball.z = float(z);
}

constexpr float kTriadStep = 2.09f;  // angle between the balls of a triad
constexpr float kRestHeight = 0.42f;

// Two rows of four crossing the track; b shifts them sideways.
int TwoRows(double a, double t, float b, GlassObject* balls) {
  for (int c = 0; c < 4; ++c)
    Place(balls[c], 0.9f * c + b, 0.32f * std::fabs(std::sin(c + 5.0 * t)) + kRestHeight,
          2.0 * std::sin(2.0 * c) - 2.0 * (a - 50.0));
  for (int d = 4; d < 8; ++d)
    Place(balls[d], b + 0.9f * d - 3.0, 0.32f * std::fabs(std::sin(d + 5.0 * t)) + kRestHeight,
          2.0 * std::sin(2.0 * d) - 2.0 * (a - 51.0));
  return 8;
}

//   one triad: its spin (q = 2.09 i + spin x a + phase), the centre it spins about
struct Triad {
  float spin;
  float centreX, centreZ;
};
const Triad kTriads[3] = {
    // spin    centre x  centre z
    {-1.2f,    0.0f,     0.0f},
    { 1.3f,    2.0f,     1.5f},
    { 1.0f,    2.5f,    -0.5f},
};
constexpr float kTriadRadius = 0.5f;

int SpinningTriads(double a, double, float, GlassObject* balls) {
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      const double q = double(kTriadStep) * i + double(kTriads[k].spin) * a;
      Place(balls[3 * k + i], kTriadRadius * std::sin(q) + kTriads[k].centreX, kRestHeight,
            kTriadRadius * std::cos(q) + kTriads[k].centreZ);
    }
  return 9;
}

// The triads' centres run round the unit circle about (1, 1), a third apart.
const float kOrbitPhases[3] = {0.0f, 2.09f, 4.18f};

int OrbitingTriads(double a, double, float, GlassObject* balls) {
  for (int k = 0; k < 3; ++k) {
    const double centreX = std::sin(a + kOrbitPhases[k]) + 1.0;
    const double centreZ = std::cos(a + kOrbitPhases[k]) + 1.0;
    for (int i = 0; i < 3; ++i) {
      const double q = double(kTriadStep) * i + double(kTriads[k].spin) * a;
      Place(balls[3 * k + i], centreX + kTriadRadius * std::sin(q), kRestHeight,
            centreZ + kTriadRadius * std::cos(q));
    }
  }
  return 9;
}

//   one ring of three about (2, 0): radius, bounce height, bounce phase (plus - minus)
struct Ring {
  float radius, bounce, phasePlus, phaseMinus;
};
const Ring kRings[3] = {
    // radius  bounce  phase
    {0.5f,     0.6f,   0.0f,  0.0f},
    {1.2f,     0.4f,   0.7f,  3.0f},
    {1.9f,     0.2f,   1.4f,  6.0f},
};

int BouncingRings(double a, double, float, GlassObject* balls) {
  const double b = 5.0 * a;
  for (int k = 0; k < 3; ++k) {
    const Ring& r = kRings[k];
    for (int i = 0; i < 3; ++i) {
      const double c = double(kTriadStep) * i;
      Place(balls[3 * k + i], r.radius * std::sin(a + c) + 2.0,
            std::fabs(r.bounce * std::sin(b + c + r.phasePlus - r.phaseMinus)) + kRestHeight,
            r.radius * std::cos(a + c));
    }
  }
  return 9;
}

//   one layer of three of the stack at (4, 2): radius, angle phase, height
struct StackLayer {
  float radius, phase, height;
};
const StackLayer kStackLayers[3] = {
    // radius  phase   height
    {0.93f,    0.0f,   0.4f},
    {0.465f,   1.045f, 0.4f},
    {0.463f,   0.0f,   1.055f},
};
constexpr float kStackTop = 1.715f;

int Stack(double, double, float, GlassObject* balls) {
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      const double q = double(kTriadStep) * i + kStackLayers[k].phase;
      Place(balls[3 * k + i], kStackLayers[k].radius * std::sin(q) + 4.0, kStackLayers[k].height,
            kStackLayers[k].radius * std::cos(q) + 2.0);
    }
  Place(balls[9], 4.0, kStackTop, 2.0);
  return 10;
}

// Formations by window: current positions at a = t + shift, previous
// positions at a = t + look-back shift; the stack stands still and keeps
// the angles and axes the rings left.
struct Formation {
  float lo, hi;
  Placement place;
  float b;  // the two rows' sideways shift
  float shift, lookBack;
  bool rolls;
};
const Formation kFormations[] = {
    //  lo          hi         placement        b      shift  look-back  roll
    {49.3293f,  52.40865f, TwoRows,         2.0f,  0.0f, -0.1f,  true},
    {52.40865f, 55.488f,   TwoRows,         0.0f, -7.0f, -7.1f,  true},
    {55.488f,   58.56805f, SpinningTriads,  0.0f,  0.0f, -0.2f,  true},
    {58.56805f, 61.6481f,  OrbitingTriads,  0.0f,  0.0f, -0.2f,  true},
    {61.6481f,  67.8195f,  BouncingRings,   0.0f,  0.0f, -0.2f,  true},
    {67.8195f,  77.87f,    Stack,           0.0f,  0.0f,  0.0f,  false},
};

constexpr float kRollDegreesPerUnit = 16.0f;
// The rolling was tuned as one increment per frame at 60 frames a second;
// each frame's increment is scaled by its own length over that frame's, so
// the balls turn as fast at any frame rate (and as before at 60).
constexpr double kTunedFrameStep = 1000.0 / 60.0 * double(kFrameStepPerMilli);

// Each ball turns by 16 degrees per unit of the distance between its
// current and look-back positions per 60 fps frame, about its horizontal
// motion direction turned 90 degrees about y. A ball that has not moved
// horizontally keeps its angle and its axis: there is no direction to roll in.
void RollBalls(int count, float step) {
  const double perFrame = double(step) / kTunedFrameStep;
  for (int j = 0; j < count; ++j) {
    GlassObject& ball = glassObjects[j];
    const double dx = double(ball.x) - glassPreviousPositions[j].x;
    const double dz = double(ball.z) - glassPreviousPositions[j].z;
    const double d = std::sqrt(dx * dx + dz * dz);
    if (d == 0.0) continue;
    glassRollingAngles[j] = float(glassRollingAngles[j] + kRollDegreesPerUnit * d * perFrame);
    ball.a = float(dz / d);
    ball.b = 0.0f;
    ball.c = float(-dx / d);
  }
}

void StepFormation(float t, float step) {
  for (const Formation& f : kFormations) {
    if (!InTimeWindow(f.lo, f.hi)) continue;
    glassObjectCount = f.place(double(t) + f.shift, t, f.b, glassObjects);
    if (f.rolls) {
      f.place(double(t) + f.lookBack, t, f.b, glassPreviousPositions);
      RollBalls(glassObjectCount, step);
    }
  }
}

// --- Camera ---

const uint8_t kEye1[] = {170, 130, 130, 173, 130, 79};
const uint8_t kTarget1[] = {255, 148, 134, 248, 148, 41};
const uint8_t kEye2[] = {159, 149, 216, 116, 149, 91};
const uint8_t kTarget2[] = {161, 130, 254, 149, 134, 115};
const uint8_t kEye3[] = {255, 136, 106, 231, 191, 140};
const uint8_t kTarget3[] = {164, 162, 141, 174, 113, 112};
const uint8_t kEye4[] = {102, 178, 240, 180, 176, 125};
const uint8_t kTarget4[] = {159, 97, 170, 254, 90, 168};
const uint8_t kEye6[] = {54, 254, 122, 98, 249, 100, 98, 196, 100, 164, 196, 103};
const uint8_t kTarget6[] = {113, 162, 92, 157, 157, 69, 196, 139, 105, 231, 104, 107};
const uint8_t kEye8[] = {225, 133, 134, 167, 133, 147, 198, 162, 221};
const uint8_t kTarget8[] = {241, 166, 207, 241, 146, 180, 255, 140, 165};
const uint8_t kEye9[] = {255, 140, 163, 230, 140, 229};
const uint8_t kTarget9[] = {203, 136, 205, 217, 136, 164};

// The keyed shots; the shake (60.108074, 61.6481] and the orbit (64.7338,
// 67.8195] fill the gaps between them.
constexpr CameraMoveKind kLinear = CameraMoveKind::Linear, kSpline = CameraMoveKind::Spline;
const CameraShot kShots[] = {
    //  lo           hi          move     eye    target    keys  dur    off    scale
    {49.3293f,   52.40865f,  kLinear, kEye1, kTarget1, 2,   3.3f,  0.0f,  4.39984f},
    {52.40865f,  55.488f,    kLinear, kEye2, kTarget2, 2,  11.6f,  0.0f,  8.71374f},
    {55.488f,    58.56805f,  kLinear, kEye3, kTarget3, 2,   3.6f,  0.0f,  3.80915f},
    {58.56805f,  60.108074f, kLinear, kEye4, kTarget4, 2,   3.6f,  0.0f,  3.14098f},
    {61.6481f,   64.7338f,   kSpline, kEye6, kTarget6, 4,   6.6f,  1.3f,  3.35f},
    {67.8195f,   70.9011f,   kSpline, kEye8, kTarget8, 3,   6.6f,  1.3f,  4.64577f},
    {70.9011f,   72.4419f,   kLinear, kEye9, kTarget9, 2,   3.6f,  0.0f,  5.75566f},
    {72.4419f,   73.9827f,   kSpline, kEye8, kTarget8, 3,   5.6f, 11.3f,  4.64577f},
};

// The damped shake after the cut at 60.108074: s falls from 1 to 0 over
// (60.108074, 60.6] and the camera's z swings with 0.4 s sin(11 s)^2, while
// the camera slides along x.
constexpr float kShakeLo = 60.108074f, kShakeHi = 61.6481f;
constexpr float kShakeDampEnd = 60.6f;

void Shake(float t) {
  float s = 0.0f;
  RampDownInto(&s, kShakeLo, kShakeDampEnd);
  const double swing = std::sin(11.0 * s);
  const float z = float(1.0 + 0.4f * s * swing * swing);
  cameraEye = {float(3.0 + 0.5 * (double(t) - kShakeLo)), 1.2f, z};
  cameraTarget = {2.0f, 0.8f, z};
}

// Circling the rings at radius 2.8 about (2, 0), low over the floor.
constexpr float kOrbitLo = 64.7338f, kOrbitHi = 67.8195f;

void Orbit(float t) {
  cameraEye = {float(2.8f * std::sin(0.3f * double(t)) + 2.0), 0.1f, float(2.8f * std::cos(0.3f * double(t)))};
  cameraTarget = {2.0f, 0.2f, 0.0f};
}

void StepCamera(float t) {
  RunCameraShots(kShots);
  if (InTimeWindow(kShakeLo, kShakeHi)) Shake(t);
  if (InTimeWindow(kOrbitLo, kOrbitHi)) Orbit(t);
}

// The final roll: 0 until 72.4419, then up to 220 degrees at the scene's end.
constexpr float kRollStart = 72.4419f, kRollEnd = 73.9827f;
constexpr float kRollDegrees = 220.0f;

// --- Presenting ---

// The wave distortion scene 2 ends with dies away over the first half unit.
constexpr float kWaveStart = 49.3293f, kWaveEnd = 49.8293f;

// Flashes: window (lo, hi], level, ramp and its window.
struct Flash {
  float lo, hi, level;
  bool rising;  // RampUp, else RampDown
  float rampLo, rampHi;
};
const Flash kFlashes[] = {
    //  lo          hi        level  rising  ramp lo     ramp hi
    {60.108074f, 60.2f,     0.3f,  false,  60.108074f, 60.308075f},
    {72.4419f,   72.6419f,  0.4f,  false,  72.4419f,   72.6419f},
    {73.55f,     73.9827f,  0.6f,  true,   73.45f,     73.9827f},
};

// --- Frame state ---

// What this frame's step leaves for its drawing (rewritten every step).
struct GlassBallsFrame {
  float roll = 0.0f;   // degrees about the view axis
  float wave = 0.0f;   // strength u of the wave distortion, 1 falling to 0
  float flash = 0.0f;  // white added over the picture (0: no flash)
};
GlassBallsFrame frame;

float FlashLevel() {
  for (const Flash& f : kFlashes) {
    if (!InTimeWindow(f.lo, f.hi)) continue;
    const double ramp = f.rising ? RampUp(f.rampLo, f.rampHi) : RampDown(f.rampLo, f.rampHi);
    return float(f.level * ramp);
  }
  return 0.0f;
}

void StepGlassBalls() {
  const float t = demoTime;
  StepFormation(t, frameStep);
  StepCamera(t);
  float r = 0.0f;
  RampUpInto(&r, kRollStart, kRollEnd);
  frame.roll = float(kRollDegrees * double(r));
  frame.wave = 0.0f;
  RampDownInto(&frame.wave, kWaveStart, kWaveEnd);
  frame.flash = FlashLevel();
}

// --- Ground pass (also the content of the live capture) ---

constexpr Point3 kLightWorld = {0.0f, 10.0f, 0.0f};
constexpr Point3 kPostLightWorld = {0.0f, -1.0f, 0.0f};
constexpr int kPostCount = 20;  // every 3 units from -30
constexpr float kPostFirst = -30.0f, kPostSpacing = 3.0f, kPostShift = 0.6f;

// Texture slots of the ground.
constexpr int kGrainSlot = 1;
constexpr int kVignetteSlot = 22;
constexpr int kBlueCloudSlot = 23;
constexpr int kBlobNormalSlot = 24;
constexpr int kStoneTileSlot = 25;
constexpr int kWhiteSlot = 26;
constexpr int kLadderStripSlot = 27;
constexpr int kEmptySlot = 28;  // no texture script fills it: samples as black
constexpr int kBevelTileSlot = 29;
constexpr int kDimSpotSlot = 30;
constexpr int kFireNoiseSlot = 48;

// The kerb (mesh 1) and the walls (meshes 2, 3) under the shadowed-tile
// program: (Texture1 - Texture2) x Texture3 at their tilings, times col;
// "Shadow" samples the white texture.
//   mesh, slots on units 0..3 (Texture1, Texture2, Texture3, Shadow), T1tile T2tile T3tile, col
struct TiledStrip {
  unsigned mesh;
  int units[4];
  float tiling[6];
  float colour;
};
const TiledStrip kTiledStrips[] = {
    // mesh  unit 0           unit 1        unit 2            unit 3       T1tile  T2tile        T3tile      col
    {1, {kLadderStripSlot, kEmptySlot,   kLadderStripSlot, kWhiteSlot}, {1, 1,  1, 0.1f,       1, 0.5f},    1.0f},
    {2, {kBevelTileSlot,   kDimSpotSlot, kBevelTileSlot,   kWhiteSlot}, {1, 1,  0.12f, 0.54f,  0.5f, 0.5f}, 1.0f},
    {3, {kBevelTileSlot,   kEmptySlot,   kBevelTileSlot,   kWhiteSlot}, {1, 1,  0.12f, 0.54f,  0.5f, 0.5f}, 1.8f},
};

void DrawGroundPass() {
  ClearColour(1.0f);
  ClearDepth();

  // The track's floor: stone tiles with a faint copy of the mirrored scene.
  BindTextureUnit(GL_TEXTURE1_ARB, kPostSlot);
  BindTextureUnit(GL_TEXTURE0_ARB, kStoneTileSlot);
  glEnable(GL_DEPTH_TEST);
  UseProgram(ProjectedOverlayProgram);
  SetUniform1i(ProjectedOverlayProgram, "map2", 1);
  DrawModel(GroundTrackModel, 0, 0, kPositions | kTexCoords);
  UseNoProgram();

  // Shadow discs darken the floor under each ball.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  for (int j = 0; j < glassObjectCount && j < kGlassObjectCapacity; ++j) {
    PushModelview();
    glTranslatef(glassObjects[j].x, 0.0f, glassObjects[j].z);
    BindTextureUnit(GL_TEXTURE0_ARB, kVignetteSlot);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawModel(ShadowDiscModel, AllMeshes, 0, kPositions | kTexCoords);
    PopModelview();
  }

  // The kerb and the two walls.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  UseProgram(ShadowedTileProgram);
  SetUniform1i(ShadowedTileProgram, "Texture1", 0);
  SetUniform1i(ShadowedTileProgram, "Texture2", 1);
  SetUniform1i(ShadowedTileProgram, "Texture3", 2);
  SetUniform1i(ShadowedTileProgram, "Shadow", 3);
  for (const TiledStrip& s : kTiledStrips) {
    for (int unit = 3; unit >= 0; --unit) BindTextureUnit(GL_TEXTURE0_ARB + unit, s.units[unit]);
    SetShadowedTileTiling(s.tiling[0], s.tiling[1], s.tiling[2], s.tiling[3], s.tiling[4], s.tiling[5]);
    SetUniform3f(ShadowedTileProgram, "col", s.colour, s.colour, s.colour);
    DrawModel(GroundTrackModel, s.mesh, 0, kPositions | kTexCoords);
  }
  UseNoProgram();
  for (int unit = 3; unit >= 0; --unit) BindTextureUnit(GL_TEXTURE0_ARB + unit, 0);

  // Posts along the track, their light at world (0, -1, 0) under the
  // current view through the second light batch.
  UseProgram(DiffuseWhiteProgram);
  diffuseLightBatch.centres[0] = kPostLightWorld;
  UpdateParticleBatch(diffuseLightBatch, 0.0f);
  const Point3 lightx = diffuseLightBatch.eyeCentres[0];
  SetUniform3f(DiffuseWhiteProgram, "lightx", lightx.x, lightx.y, lightx.z);
  for (int i = 0; i < kPostCount; ++i) {
    PushModelview();
    glTranslatef(0.0f, 0.0f, kPostFirst + kPostSpacing * i + kPostShift);
    DrawModel(PostModel, AllMeshes, 0, kPositions | kNormals);
    PopModelview();
  }
  UseNoProgram();
}

// --- Ball pass ---

constexpr unsigned kCoreAttributes = kPositions | kNormals | kTexCoords | kTangents | kBinormals;
constexpr int kFireBall = 3;  // the one ball with the fire-noise core

void DrawBallCore(int n) {
  UseProgram(BumpTangentProgram);
  BindTextureUnit(GL_TEXTURE1_ARB, n == kFireBall ? kFireNoiseSlot : kBlueCloudSlot);
  BindTextureUnit(GL_TEXTURE2_ARB, kBlobNormalSlot);
  SetBumpTangentMaterial(1.0f, 100.0f, 0.7f, 1.0f);
  SetUniform1i(BumpTangentProgram, "Texture1", 1);
  SetUniform1i(BumpTangentProgram, "Texture2", 2);
  const Point3 light = LightPoint();
  SetBumpTangentLight(light.x, light.y, light.z);
  SetUniform1f(BumpTangentProgram, "freak", 0.3f);
  DrawModel(BallCoreModel, 0, 0, kCoreAttributes);
  SetUniform1f(BumpTangentProgram, "freak", 0.0f);
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UseNoProgram();
  glEnable(GL_TEXTURE_2D);
}

void DrawBallPass(bool mirrored) {
  BeginGlassObjectPass();
  const int count = glassObjectCount < kGlassObjectCapacity ? glassObjectCount : kGlassObjectCapacity;
  for (int k = 0; k < count; ++k) {
    const int n = GlassDrawOrderObject(k);
    const GlassObject& ball = glassObjects[n];
    PushModelview();
    glTranslatef(ball.x, ball.y, ball.z);
    if (ball.a != 0.0f || ball.b != 0.0f || ball.c != 0.0f)  // a ball that never rolled has no axis
      glRotatef(glassRollingAngles[n], ball.a, ball.b, ball.c);
    DrawGlassObject(GlassVariant::Ball, mirrored, [n] { DrawBallCore(n); });
    PopModelview();
  }
}

// --- The frame ---

void ApplyMainView() {
  ResetModelview();
  RotateZ(frame.roll);
  LookAt(cameraEye, cameraTarget);
}

void SetGlassLight() {
  const Point3 light = LightPoint();
  UseProgram(InflateReflectProgram);
  SetUniform3f(InflateReflectProgram, "light", light.x, light.y, light.z);
  UseNoProgram();
}

void DrawGlassBalls() {
  const float t = demoTime;
  ResetFrameState();

  // The light point of this frame's main view, which the mirrored pass
  // lights its balls with too (the main pass sets it again, to the same).
  ApplyMainView();
  SetLightPoint(kLightWorld.x, kLightWorld.y, kLightWorld.z);

  // Live capture around ball 0, looking the way the camera looks.
  const Point3 c = {glassObjects[0].x, glassObjects[0].y, glassObjects[0].z};
  const Point3 towards = {c.x + (cameraTarget.x - cameraEye.x), c.y + (cameraTarget.y - cameraEye.y),
                          c.z + (cameraTarget.z - cameraEye.z)};
  CaptureCube(CubeCapture::Ground, c, towards, [] { DrawGroundPass(); });

  // Mirror pass: the scene seen from below the ground, flipped; the flip
  // reverses the winding, so front faces are counter-clockwise meanwhile.
  SetSceneProjection(45.0f, 100.0f);
  ResetModelview();
  glScalef(1.0f, -1.0f, 1.0f);
  RotateZ(-frame.roll);
  LookAt({cameraEye.x, -cameraEye.y, cameraEye.z}, {cameraTarget.x, -cameraTarget.y, cameraTarget.z});
  SortObjectsByDepth();
  SetGlassLight();
  BindTarget(SceneTarget);
  glFrontFace(GL_CCW);
  DrawGroundPass();
  DrawBallPass(true);
  glFrontFace(GL_CW);
  CopyPictureInto(kPostSlot, kSceneSlot, SceneTarget.width, SceneTarget.height);  // the mirror picture to PostTarget
  UnbindTarget();

  // Main pass.
  ApplyMainView();
  SetLightPoint(kLightWorld.x, kLightWorld.y, kLightWorld.z);
  SortObjectsByDepth();
  SetGlassLight();
  BindTarget(SceneTarget);
  DrawGroundPass();
  DrawBallPass(false);
  UnbindTarget();

  glColor3f(1.0f, 1.0f, 1.0f);
  SetDepthOfField(1.0f, 0.1f, 0.001f, 100.0f);
  dofIntoPostTarget = true;
  DepthOfField(kSceneSlot, 0.1f);
  dofIntoPostTarget = false;

  // Present through the wave distortion, dying away over the first half
  // unit with scene 2's flicker.
  const float u = frame.wave;
  const double w = FastFlicker(t);
  UseProgram(WaveDistortProgram);
  BindTextureUnit(GL_TEXTURE2_ARB, kGrainSlot);
  SetUniform1i(WaveDistortProgram, "Sampler2", 2);
  const float efkoef = float(u * w), efkoef2 = 0.4f * u;
  SetUniform1f(WaveDistortProgram, "efkoef", efkoef);
  SetUniform1f(WaveDistortProgram, "sinkoef", t);
  SetUniform1f(WaveDistortProgram, "efkoef2", efkoef2);
  if (efkoef == 0.0f && efkoef2 == 0.0f) UseProgram(PlainCopyProgram);  // the distortion has died away
  DrawLetterboxed(kPostSlot);
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  UseNoProgram();

  if (frame.flash > 0.0f) FadeAdd(frame.flash);
}

void ReportGlassBalls(StateReport& report) {
  for (int i = 0; i < glassObjectCount && i < kGlassObjectCapacity; ++i)
    report.Line("object " + std::to_string(i), {glassObjects[i].x, glassObjects[i].y, glassObjects[i].z});
  report.Line("roll", {frame.roll});
  report.Line("wave", {frame.wave});
  report.Line("flash", {frame.flash});
}

}  // namespace

const Scene kGlassBallsScene = {"glass balls", StepGlassBalls, DrawGlassBalls, ReportGlassBalls};
