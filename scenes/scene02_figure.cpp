// Scene 2: the two-sided figure on the tile floor casts the projected
// shadow; a glowing band climbs it in the later shots; two reflective
// objects hang beside it, each with its own live capture that includes the
// figure. Eight shots with short fades to black at the cuts, and a
// flickering wave distortion breaks the picture up in the last half unit.
#include "scenes/scene02.h"

#include <cmath>

#include "core/show_clock.h"
#include "render/camera.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/shader_program.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/scenes.h"
#include "scenes/tile_stage.h"
#include "scenes/toolkit.h"

namespace {

// --- Camera ---

const uint8_t kEye1[] = {135, 157, 130, 136, 158, 124, 137, 156, 118, 134, 151, 114};
const uint8_t kTarget1[] = {101, 207, 254, 108, 194, 255, 110, 192, 249, 107, 187, 244};
const uint8_t kEye2[] = {145, 179, 146, 141, 162, 151, 112, 151, 146};
const uint8_t kTarget2[] = {42, 73, 43, 43, 180, 1, 250, 225, 57};
const uint8_t kEye3[] = {123, 131, 120, 123, 142, 120};
const uint8_t kTarget3[] = {196, 199, 232, 255, 196, 170};
const uint8_t kEye4[] = {122, 142, 127, 125, 149, 125};
const uint8_t kTarget4[] = {219, 72, 31, 180, 79, 0};
const uint8_t kEye5[] = {121, 159, 115, 123, 168, 117};
const uint8_t kTarget5[] = {211, 38, 196, 223, 177, 255};
const uint8_t kEye6[] = {135, 171, 115, 135, 171, 139};
const uint8_t kTarget6[] = {1, 134, 224, 2, 108, 42};
const uint8_t kEye7[] = {125, 167, 138, 123, 164, 140};
const uint8_t kTarget7[] = {224, 185, 0, 189, 43, 39};
const uint8_t kEye8[] = {117, 151, 133, 117, 155, 139};
const uint8_t kTarget8[] = {221, 255, 133, 251, 208, 110};

constexpr CameraMoveKind kLinear = CameraMoveKind::Linear, kSpline = CameraMoveKind::Spline;
//   lo          hi          move     eye    target    keys  dur    off   scale
const CameraShot kShots[] = {
    {18.4985f,  24.6586f,  kSpline, kEye1, kTarget1, 4,    11.6f, 0.5f, 2.76276f},
    {24.6586f,  30.8173f,  kSpline, kEye2, kTarget2, 3,    14.6f, 2.3f, 2.11804f},
    {30.8173f,  33.90565f, kLinear, kEye3, kTarget3, 2,    19.6f, 0.3f, 2.93391f},
    {33.90565f, 36.994f,   kLinear, kEye4, kTarget4, 2,    9.6f,  0.3f, 3.39195f},
    {36.994f,   40.0733f,  kLinear, kEye5, kTarget5, 2,    6.6f,  0.0f, 2.23395f},
    {40.0733f,  43.1526f,  kLinear, kEye6, kTarget6, 2,    6.6f,  0.0f, 2.16037f},
    {43.1526f,  46.24095f, kLinear, kEye7, kTarget7, 2,    5.6f,  0.0f, 2.23535f},
    {46.24095f, 49.3293f,  kLinear, kEye8, kTarget8, 2,    5.6f,  0.0f, 2.59132f},
};

// --- Light camera ---

const Point3 kLightEye = {0.4f, 1.05f, 0.01f};
const Point3 kLightTarget = {-0.2f, 0.251f, 0.0f};

// --- Reflective objects ---

const Point3 kObjects[2] = {{0.0f, 0.85f, 0.5f}, {0.3f, 0.43f, -0.7f}};

// --- Wave distortion ---

constexpr float kWaveLo = 48.8f, kWaveHi = 49.3293f;
constexpr float kGhostLevel = 0.4f;
constexpr int kGrainSlot = 1;

// --- Frame ---

FigureFrame frame;  // this frame's, written by the step

void StepFigure() {
  frame.shadowFromFigure = StepFigureStage(demoTime, frameStep);
  RunCameraShots(kShots);
  frame.fade = CutFadeLevel();
  frame.wave = ComputeWaveTerms(demoTime);
}

void DrawFigureScene() {
  ResetFrameState();

  SetLightCamera(kLightEye, kLightTarget);
  RenderShadowSilhouettes(frame.shadowFromFigure);

  BindTarget(SceneTarget);
  ClearColour(0.7f);
  ClearDepth();
  ResetModelview();
  LookAt(cameraEye, cameraTarget);
  DrawFigure(true);
  DrawTileFloor(true);
  ProjectShadowsOntoFloor();

  for (int i = 0; i < 2; ++i) {
    const Point3& c = kObjects[i];
    CaptureReflectionFrom(c);
    SetSceneProjection(45.0f, 100.0f);
    BindTarget(SceneTarget);
    DrawReflectiveObject(i, c);
    UnbindTarget();
  }

  DepthOfFieldIntoPost();

  AddSpriteGlow();

  const ShaderProgram& wave = WaveDistortProgram;
  UseProgram(wave);
  BindTextureUnit(GL_TEXTURE2_ARB, kGrainSlot);
  SetUniform1i(wave, "Sampler2", 2);
  SetUniform1f(wave, "efkoef", frame.wave.efkoef);
  SetUniform1f(wave, "sinkoef", frame.wave.sinkoef);
  SetUniform1f(wave, "efkoef2", frame.wave.efkoef2);
  if (frame.wave.efkoef == 0.0f && frame.wave.efkoef2 == 0.0f) UseProgram(PlainCopyProgram);  // no distortion
  DrawLetterboxed(kPostSlot);
  UseNoProgram();
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  gl.ActiveTextureARB(GL_TEXTURE0_ARB);

  FadeMultiply(frame.fade);
}

void ReportFigure(StateReport& report) {
  for (int i = 0; i < 2; ++i) report.Line("object " + std::to_string(i), {kObjects[i].x, kObjects[i].y, kObjects[i].z});
}

//   window (lo, hi]          tiling  depth  growth per frame step
struct GlowBandShot {
  float lo, hi;
  float tiling, depth;  // 0: the defaults stay
  float growth;
};
const GlowBandShot kGlowBand[] = {
    {30.8173f,  33.90565f, 8.0f, 0.03f, 0.0006f},
    {33.90565f, 36.994f,   6.0f, 0.1f,  0.0008f},
    {36.994f,   50000.0f,  0.0f, 0.0f,  0.001f},
};

//   the cut fades in order: ramp down into, or up into, over (lo, hi]
struct CutFade {
  bool up;
  float lo, hi;
};
const CutFade kCutFades[] = {
    {false, 27.8173f, 30.8173f},  {true, 30.8173f, 31.1173f},  {false, 33.60565f, 33.90565f},
    {true, 33.90565f, 34.20565f}, {false, 36.694f, 36.994f},   {true, 36.994f, 37.294f},
    {false, 39.7733f, 40.0733f},  {true, 40.0733f, 40.3733f},  {false, 42.8526f, 43.1526f},
    {true, 43.1526f, 43.4526f},   {false, 45.94095f, 46.24095f}, {true, 46.24095f, 46.54095f},
};

}  // namespace

bool StepFigureStage(float t, float step) {
  stage.glowTiling = 3.0f;
  stage.glowDepth = 0.2f;
  for (const GlowBandShot& shot : kGlowBand) {
    if (!(shot.lo < t && t <= shot.hi)) continue;
    if (shot.tiling != 0.0f) {
      stage.glowTiling = shot.tiling;
      stage.glowDepth = shot.depth;
    }
    stage.glowHeight = float(double(stage.glowHeight) + double(step) * double(shot.growth));
  }
  // The shadow pass sees the mode the previous frame left; the captures set it.
  const bool shadowFromFigure = stage.figureMode;
  stage.figureMode = true;
  return shadowFromFigure;
}

float CutFadeLevel() {
  float f = 1.0f;
  for (const CutFade& fade : kCutFades) {
    if (fade.up)
      RampUpInto(&f, fade.lo, fade.hi);
    else
      RampDownInto(&f, fade.lo, fade.hi);
  }
  return f;
}

WaveTerms ComputeWaveTerms(float t) {
  const double u = RampUp(kWaveLo, kWaveHi);
  const double w = FastFlicker(t);
  return {float(u * w), t, float(double(kGhostLevel) * u)};
}

const Scene kFigureScene = {"figure", StepFigure, DrawFigureScene, ReportFigure};
