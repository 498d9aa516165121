// Scene 7: growing branches. In front of a fixed camera an object of eight
// branches grows segment by segment while it spins inside a sky backdrop;
// on each beat it jolts sideways, flashes white and takes a new spin. The
// backdrop's bright parts glow, the picture wavers and splits in colour,
// and it fades to black at the end.
#include "scenes/scene07.h"

#include <algorithm>
#include <cmath>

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
#include "scenes/colour_split.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"

// Beat times; each lands on a hit of the score (song row in the comment).
// Where windows overlap (128.69225 .. 129.462) the later beat wins.
const float kBeatTimes[kBeatCount] = {
    123.303f,    //  0: row 1280, the scene's first frame
    124.843f,    //  1: row 1296
    126.383f,    //  2: row 1312
    127.9225f,   //  3: row 1328
    128.69225f,  //  4: row 1336
    128.98091f,  //  5: row 1339
    129.17334f,  //  6: row 1341
    129.462f,    //  7: row 1344
    131.0105f,   //  8: row 1360
    132.559f,    //  9: row 1376
    134.0985f,   // 10: row 1392
    135.25313f,  // 11: row 1404
};

BranchesState branches;

namespace {

// --- Tables ---

struct TimeWindow {
  float lo, hi;  // (lo, hi], demo time
};
constexpr TimeWindow kOpeningSplit = {123.303f, 123.896f};  // the split dies away as the scene opens
constexpr TimeWindow kTurningSplit = {129.566f, 130.566f};  // it returns, turning, and dies away again
constexpr TimeWindow kWaveGhost = {123.303f, 135.713f};     // the wave's ghost grows through the scene
constexpr TimeWindow kFadeOut = {135.25313f, 135.638f};

// Beat i's spin at beat time c, the rates in degrees per unit and the
// sines of i in radians.
BranchSpin BeatSpin(int i, float c) {
  BranchSpin s;
  s.a = float(40.0 * std::sin(double(i)));
  s.b = float(40.0 * std::sin(double(i * i)));
  s.c = float(40.0 * std::cos(double(i * (i + 5))));
  s.t0 = float(i) * c;
  s.z0 = float(3.0 * std::sin(double(i)));
  return s;
}

// Spin rates before the beats' offsets, degrees per unit of (T0 + t).
constexpr double kSpinRateX = 70.0;
constexpr double kSpinRateZ = 120.0;
constexpr double kSpinRateY = 150.0;
constexpr float kObjectDepth = -12.0f;

// The branches' tri-planar bump material; shiny while sin(2t) > 0.
//   multi  tex_scale2  spkf  kf2, and r  kf1 for shiny / dull
constexpr float kBranchMulti = 40.0f, kBranchTexScale2 = 2.0f, kBranchSpkf = 120.0f, kBranchKf2 = 0.0f;
struct BranchMaterial {
  float r;    // specular strength
  float kf1;  // diffuse strength
};
constexpr BranchMaterial kShinyBranches = {8.0f, 2.2f};
constexpr BranchMaterial kDullBranches = {0.4f, 1.0f};

constexpr float kBranchLight[3] = {0.0f, 9.0f, 0.0f};  // above the object, in its own frame
constexpr float kSegmentLift = 0.4f;  // of the record's first s6, along the branch

// Texture slots.
constexpr int kGrainSlot = 1;
constexpr int kFineBumpNormalSlot = 31;
constexpr int kBlueMetalSlot = 32;
constexpr int kCyanSkySlot = 33;
constexpr int kCyanSkyHoleSlot = 34;
constexpr int kCloudMaskSlot = 35;

// What the step works out for this frame's drawing (not carried).
struct BranchesFrame {
  double jolt = 0.0;  // sideways offset of the object
  VisibleSegments segments = {0, 0.0};
};
BranchesFrame frame;

}  // namespace

// --- Pure parts of the step ---

double ApplyBeats(BranchSpin* spin) {
  double jolt = 0.0;
  for (int i = 0; i < kBeatCount; ++i) {
    const float c = kBeatTimes[i];
    if (!InTimeWindow(c, c + kBeatLength)) continue;
    const double v = (double(c) + kBeatLength - demoTime) / kBeatLength;  // 1 at the beat, 0 at its end
    const double s = std::sin(21.0 * v);
    jolt = 2.2f * v * s * s;
    *spin = BeatSpin(i, c);
  }
  return jolt;
}

float AdvanceGrowth(float growth, float step) { return growth + step * 0.02f; }

VisibleSegments SegmentsOfGrowth(float growth) {
  const double segments = 6.0 * double(growth);
  // n past 70 caps, tested before the conversion so any growth stays in int range.
  if (segments >= kMaxVisibleSegments + 1) return {kMaxVisibleSegments, 1.0};
  const int n = int(segments);
  return {n, segments - n};
}

double WaveFlicker() {
  const long thousandths = long(3000.0 * double(demoTime)) % 3000;
  const double w = double(thousandths) * 0.001f;
  return w > 1.0 ? 0.0 : w;
}

float ColourSplitStrength() {
  float s = 0.0f;
  RampDownInto(&s, kOpeningSplit.lo, kOpeningSplit.hi);
  if (InTimeWindow(kTurningSplit.lo, kTurningSplit.hi)) s = float(RampDown(kTurningSplit.lo, kTurningSplit.hi));
  return s;
}

float ChromaticAngelAfter(float kept) {
  if (!InTimeWindow(kTurningSplit.lo, kTurningSplit.hi)) return kept;
  return 3.0f * ColourSplitStrength();
}

namespace {

// --- Carried state ---

void ResetBranches() { branches = BranchesState{}; }

void ReportBranchesState(StateReport& report) {
  report.Line("growth", {branches.growth});
  const BranchSpin& s = branches.spin;
  report.Line("spin", {s.a, s.b, s.c, s.t0, s.z0});
}

const CarriedStateRegistration kRegisterBranches{{"branches", ResetBranches, ReportBranchesState}};

// --- Step ---

void StepBranches() {
  frame.jolt = ApplyBeats(&branches.spin);
  branches.growth = AdvanceGrowth(branches.growth, frameStep);
  frame.segments = SegmentsOfGrowth(branches.growth);
  chromaticAngel = ChromaticAngelAfter(chromaticAngel);
}

void ReportBranches(StateReport& report) {
  report.Line("object 0", {frame.jolt, 0.0, double(branches.spin.z0 + kObjectDepth)});
  report.Line("segments", {double(frame.segments.n), frame.segments.f});
}

// --- Drawing ---

// Jolted sideways, pushed back, spinning about x, z and y at the beat's
// rates; the branches and the backdrop are drawn under it.
void ApplyObjectTransform(float t) {
  const BranchSpin& s = branches.spin;
  glTranslatef(float(frame.jolt), 0.0f, s.z0 + kObjectDepth);
  const double spinTime = double(s.t0) + t;
  RotateX(float(spinTime * (double(s.a) + kSpinRateX)));
  RotateZ(float(spinTime * (double(s.b) + kSpinRateZ)));
  RotateY(float(spinTime * (double(s.c) + kSpinRateY)));
}

void SetBranchMaterial(float t) {
  const BranchMaterial& m = std::sin(2.0 * double(t)) > 0.0 ? kShinyBranches : kDullBranches;
  UseProgram(TriplanarBumpScaledProgram);
  SetTriplanarBumpScaled(kBranchMulti, kBranchTexScale2, m.r, kBranchSpkf, m.kf1, kBranchKf2);
  SetLightPoint(kBranchLight[0], kBranchLight[1], kBranchLight[2]);
  const Point3 light = LightPoint();
  SetUniform3f(TriplanarBumpScaledProgram, "lightx", light.x, light.y, light.z);
  BindTextureUnit(GL_TEXTURE1_ARB, kFineBumpNormalSlot);
  BindTextureUnit(GL_TEXTURE0_ARB, kBlueMetalSlot);
}

// Every visible segment from the object transform: the branch's base
// angles, the segment's offset (lifted along the branch), its own angles,
// the growing scale of the newest one, and its stretch (s7, s6, s7).
void DrawBranchSegments() {
  const VisibleSegments visible = frame.segments;
  for (const BranchRecord& record : branchRecords) {
    const int n = std::min(visible.n, int(record.entries.size()));
    if (n == 0) continue;
    const float lift = kSegmentLift * record.entries[0][6];
    for (int j = 0; j < n; ++j) {
      const BranchEntry& e = record.entries[size_t(j)];
      PushModelview();
      RotateZ(record.angleZ);
      RotateY(record.angleY);
      RotateX(record.angleX);
      glTranslatef(e[3], e[4] + lift, e[5]);
      RotateZ(e[2]);
      RotateY(e[1]);
      RotateX(e[0]);
      if (j == n - 1) {
        const float f = float(visible.f);
        glScalef(f, f, f);
      }
      SetTriplanarScale(e[7], e[6], e[7]);
      DrawModel(HexCellModel, AllMeshes, 0, kPositions | kNormals);
      PopModelview();
    }
  }
}

// The sky pyramid below the object, then turned over with the holed sky
// above it; the two close around the object. Ends on the window.
void DrawBackdrop() {
  UseNoProgram();
  glEnable(GL_TEXTURE_2D);
  glColor3f(1.0f, 1.0f, 1.0f);
  BindTextureUnit(GL_TEXTURE0_ARB, kCyanSkySlot);
  DrawModel(PyramidModel, AllMeshes, 0, kPositions | kTexCoords);
  RotateX(180.0f);
  BindTextureUnit(GL_TEXTURE0_ARB, kCyanSkyHoleSlot);
  DrawModel(PyramidModel, AllMeshes, 0, kPositions | kTexCoords);
  RotateX(-180.0f);
  UnbindTarget();
}

// The scene into PostTarget, focused a unit in front of the camera.
void DrawDepthOfField() {
  glColor3f(1.0f, 1.0f, 1.0f);
  PushModelview();
  SetDepthOfField(1.0f, 0.08f, 0.001f, 100.0f);
  dofIntoPostTarget = true;
  DepthOfField(kSceneSlot, 0.3f);
  dofIntoPostTarget = false;
  PopModelview();
}

// The lower backdrop's cloud mask, drawn just inside the backdrop against
// the scene's depth (so the branches hide it), blurred three times and
// added onto PostTarget. The 0.98 scale stays on the modelview.
void AddBackdropGlow() {
  BindTarget(SceneTarget);
  ClearColour(0.0f);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glColor3f(1.0f, 1.0f, 1.0f);
  BindTextureUnit(GL_TEXTURE0_ARB, kCloudMaskSlot);
  glScalef(0.98f, 0.98f, 0.98f);
  PixelBox glow = ScreenBoxOf(PyramidModel, AllMeshes);
  if (!DrawPassesAnySample([] { DrawModel(PyramidModel, AllMeshes, 0, kPositions | kTexCoords); })) glow = kEmptyBox;
  BoxedBlurs blurs(glow);
  UnbindTarget();
  blurs.Blur2D(kSceneSlot, true, 2.9f, 2.9f);
  blurs.Blur2D(kBlurYSlot, false, 1.9f, 1.9f);
  blurs.Blur2D(kBlurYSlot, false, 0.9f, 0.9f);
  AddOntoPostTarget(kBlurYSlot, blurs.Result());
}

// PostTarget through the wave program back into SceneTarget: bands moving
// with t, a grain flicker in the first third of each unit and a ghost that
// grows through the scene.
void DrawWaveDistortion(float t) {
  UseProgram(WaveDistortProgram);
  BindTextureUnit(GL_TEXTURE2_ARB, kGrainSlot);
  SetUniform1i(WaveDistortProgram, "Sampler2", 2);
  SetUniform1f(WaveDistortProgram, "efkoef", float(WaveFlicker()));
  SetUniform1f(WaveDistortProgram, "sinkoef", t);
  SetUniform1f(WaveDistortProgram, "efkoef2", float(std::sin(double(t)) * RampUp(kWaveGhost.lo, kWaveGhost.hi)));
  BindTarget(SceneTarget);
  DrawScreenQuad(kPostSlot, 1.0f, 1.0f);
  UnbindTarget();
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UseNoProgram();
}

// SceneTarget letterboxed into the window, split in colour along the kept
// angle by a trembling distance.
void DrawColourSplit(float t) {
  const float s = ColourSplitStrength();
  UseProgram(ChromaticProgram);
  SetChromaticAngel();
  const float rad = float(0.05f * s * std::sin(340.0 * double(t)));
  SetUniform1f(ChromaticProgram, "rad", rad);
  if (rad == 0.0f) UseProgram(PlainCopyProgram);  // the split changes nothing
  DrawLetterboxed(kSceneSlot);
  UseNoProgram();
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
}

void FadeOut() {
  float level = 1.0f;
  RampDownInto(&level, kFadeOut.lo, kFadeOut.hi);
  FadeMultiply(level);
}

void DrawBranches() {
  const float t = demoTime;
  ResetFrameState();
  BindTarget(SceneTarget);
  ClearColour(0.0f);
  ClearDepth();
  ResetModelview();
  ApplyObjectTransform(t);
  SetBranchMaterial(t);
  DrawBranchSegments();
  DrawBackdrop();
  DrawDepthOfField();
  AddBackdropGlow();
  DrawWaveDistortion(t);
  DrawColourSplit(t);
  for (float c : kBeatTimes) CutFlash(c);
  FadeOut();
}

}  // namespace

const Scene kBranchesScene = {"branches", StepBranches, DrawBranches, ReportBranches};
