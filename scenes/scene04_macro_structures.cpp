// Scene 4: macro structures. The camera hovers close above a textured ground
// on which a dense structure is built from hundreds or thousands of
// instances of one small mesh, a different one in each of four shots. The
// structure is shaded in screen space from a smoothed G-buffer over the
// ground image, a shadow from straight above darkens the ground, pure-white
// pixels bloom, and a white flash marks each cut.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/display_state.h"
#include "core/show_clock.h"
#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "render/camera.h"
#include "render/gl.h"
#include "render/gl_caps.h"
#include "render/passes.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/shader_program.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/macro_structures.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"

namespace {

// --- Shots ---

// Shot by window; outside every window the shot is 1, so the scene runs
// shots 1, 2, 3, 0.
struct ShotWindow {
  float lo, hi;
  int shot;
};
const ShotWindow kShotWindows[] = {
    //  lo         hi         shot
    {77.0624f,  80.1421f,  2},
    {80.1421f,  83.23005f, 3},
    {83.23005f, 86.318f,   0},
};
constexpr int kDefaultShot = 1;

int ShotNumber() {
  int shot = kDefaultShot;
  for (const ShotWindow& w : kShotWindows)
    if (InTimeWindow(w.lo, w.hi)) shot = w.shot;
  return shot;
}

const float kCuts[] = {73.9827f, 77.0624f, 80.1421f, 83.23005f};

// Per shot: the camera, eye = (radius sin(spin t + phase), bob sin(bobRate t
// + bobPhase) + height, radius cos(spin t + phase)), target = (jitter sin 7t,
// target height + jitter sin 4t, jitter sin 5t); the ground tint; the
// strength of the later smoothing passes; the shading's noise texture and
// effect.
struct ShotLook {
  float radius, spin, phase, bob, bobRate, bobPhase, height;
  float targetHeight, jitter;
  float tint[3];
  float smoothing;
  int noiseSlot;
  int numfx;
};
constexpr int kWarmNoiseSlot = 16, kColourNoiseSlot = 18, kPurpleNoiseSlot = 21;
const ShotLook kShotLooks[4] = {
    //  radius spin  phase bob    rate  phase height  target  jitter   tint                 smooth  noise             fx
    {-0.2f,  0.5f, 0.0f, 0.1f,  0.7f, 5.2f, 0.08f,  0.12f,  0.0f,    {0.9f, 0.7f, 0.9f},  0.04f,  kColourNoiseSlot, 1},  // 0
    { 0.2f,  0.7f, 1.5f, 0.02f, 1.0f, 0.0f, 0.15f,  0.1f,   0.004f,  {0.6f, 0.9f, 0.9f},  0.07f,  kPurpleNoiseSlot, 0},  // 1
    {-0.2f,  0.3f, 1.5f, 0.05f, 1.0f, 0.0f, 0.15f,  0.12f,  0.004f,  {0.3f, 0.7f, 0.9f},  0.06f,  kColourNoiseSlot, 0},  // 2
    { 0.15f, 0.6f, 1.5f, 0.05f, 1.0f, 0.0f, 0.25f,  0.08f,  0.004f,  {0.9f, 0.7f, 0.3f},  0.07f,  kWarmNoiseSlot,   0},  // 3
};

void StepCamera(const ShotLook& look, double t) {
  const double a = look.spin * t + look.phase;
  cameraEye = {float(look.radius * std::sin(a)), float(look.bob * std::sin(look.bobRate * t + look.bobPhase) + look.height),
               float(look.radius * std::cos(a))};
  cameraTarget = {float(look.jitter * std::sin(7.0 * t)), float(look.targetHeight + look.jitter * std::sin(4.0 * t)),
                  float(look.jitter * std::sin(5.0 * t))};
}

// What this frame's step leaves for its drawing (rewritten every step).
struct MacroFrame {
  int shot = kDefaultShot;
  float flash = 0.0f;  // the cut flashes' white over the picture
};
MacroFrame frame;

void StepMacroStructures() {
  frame.shot = ShotNumber();
  StepCamera(kShotLooks[frame.shot], double(demoTime));
  frame.flash = 0.0f;
  for (float cut : kCuts) frame.flash += CutFlashLevel(cut, demoTime);
}

// --- Structures ---

// Each structure is a nest of pushes and rotations (degrees) around one
// instance mesh; every loop body has its own push and pop, so nothing of
// one i or j carries into the next. Between instance draws only the
// modelview changes.

constexpr unsigned kInstanceAttributes = kPositions | kNormals;
// Structure 0 has 4 million triangles; in batches of 100 instances (about
// 200 000 triangles) with two batches ahead, what a software rasteriser
// holds binned stays below the precalc's peak, where batches of 400 added
// 130 MB to it.
constexpr int kInstancesPerFlush = 100;

// 102 x 20 = 2040 hex rings.
void DrawStructure0(double, RepeatedDraw& instance) {
  PushModelview();
  glScalef(0.8f, 0.8f, 0.8f);
  glTranslatef(0.0f, 0.08f, 0.0f);
  for (int i = 0; i < 102; ++i) {
    PushModelview();
    glScalef(0.4f, 0.4f, 0.4f);
    RotateY(8.0f * i);
    RotateZ(3.0f * i);
    RotateX(12.0f * i);
    for (int j = 0; j < 20; ++j) {
      PushModelview();
      RotateX(8.0f * j);
      glTranslatef(float(0.3f * std::sin(double(0.09f) * j + double(0.04f) * i)), 0.0f, 0.0f);
      RotateZ(8.0f * j);
      instance.Draw();
      PopModelview();
    }
    PopModelview();
  }
  PopModelview();
}

// 32 x 16 = 512 hex rings, turning with t.
void DrawStructure1(double t, RepeatedDraw& instance) {
  PushModelview();
  glScalef(0.7f, 0.7f, 0.7f);
  glTranslatef(-0.07f, 0.13f, 0.0f);
  for (int i = 0; i < 32; ++i) {
    PushModelview();
    glScalef(0.9f, 0.9f, 0.9f);
    RotateX(12.0f * i);
    for (int j = 0; j < 16; ++j) {
      PushModelview();
      RotateX(8.0f * j);
      glTranslatef(float(0.1f * std::sin(double(0.07f) * j + double(0.04f) * i)), 0.0f, 0.0f);
      RotateZ(float(8.0 * (j + t + 1.0)));
      instance.Draw();
      PopModelview();
    }
    PopModelview();
  }
  PopModelview();
}

// 20 x 19 = 380 jacks.
void DrawStructure2(double t, RepeatedDraw& instance) {
  PushModelview();
  glScalef(0.8f, 0.8f, 0.8f);
  glTranslatef(0.0f, 0.1f, 0.0f);
  for (int i = 0; i < 20; ++i) {
    PushModelview();
    glScalef(0.3f, 0.3f, 0.3f);
    RotateZ(7.0f * i);
    RotateX(16.0f * i);
    glTranslatef(float(0.2f * std::sin(double(0.1f) * i)), 0.0f, 0.0f);
    for (int j = 0; j < 19; ++j) {
      PushModelview();
      RotateY(float(15.0 * (t - 58.0) + 4.0 * j));
      glTranslatef(float(0.3f * std::sin(double(0.04f) * i + double(0.3f) * j)), 0.0f, 0.0f);
      RotateZ(5.0f * j);
      instance.Draw();
      PopModelview();
    }
    PopModelview();
  }
  PopModelview();
}

// 40 x 10 = 400 jacks.
void DrawStructure3(double t, RepeatedDraw& instance) {
  PushModelview();
  glScalef(0.8f, 0.8f, 0.8f);
  glTranslatef(0.0f, 0.12f, 0.0f);
  for (int i = 0; i < 40; ++i) {
    PushModelview();
    glScalef(0.3f, 0.3f, 0.3f);
    RotateX(270.0f);
    RotateZ(17.0f * i);
    RotateX(3.0f * i);
    glTranslatef(float(0.2f * std::sin(double(0.1f) * i)), 0.0f, 0.0f);
    for (int j = 0; j < 10; ++j) {
      PushModelview();
      RotateY(float(30.0 * (t - 39.0) + 4.0 * j));
      glTranslatef(float(0.3f * std::sin(double(0.9f) * i + double(0.06f) * j)), 0.0f, 0.0f);
      RotateX(6.0f * j);
      RotateZ(5.0f * j);
      instance.Draw();
      PopModelview();
    }
    PopModelview();
  }
  PopModelview();
}

//   the nest, and the model it repeats
struct Structure {
  void (*draw)(double t, RepeatedDraw& instance);
  Model* instance;
};
const Structure kStructures[4] = {
    {DrawStructure0, &HexRingModel},
    {DrawStructure1, &HexRingModel},
    {DrawStructure2, &JackModel},
    {DrawStructure3, &JackModel},
};

// The shadow pass and the G-buffer pass both come through here, with the
// same shot and time, so the shadow matches the structure seen from above.
void DrawStructure(int shot) { DrawMacroStructure(shot, double(demoTime)); }

// --- Passes ---

// Texture slots.
constexpr int kSoftDiscSlot = 17, kTileLatticeSlot = 19, kDimBlobSlot = 20;
constexpr int kBlurredShadowSlot = 65;  // the small blur pair's result
constexpr int kCubeFaceSlot = 67;       // CubeFaceTarget's colour, the bloom mask
constexpr int kFloatASlot = 87, kFloatBSlot = 88;

constexpr float kShadowGrey = 0.3f;
constexpr Point3 kShadowEye = {0.0f, 0.35f, 0.0001f};
constexpr Point3 kShadowTarget = {0.0f, 0.0f, 0.0f};

// Shot 0's structure does not move and the light's view is fixed, so its
// silhouettes are drawn once and kept in ShadowTarget for as long as no
// other pass draws there.
constexpr int kStillShot = 0;
unsigned long stillShadowSerial = 0;  // ShadowTarget's draw serial once they were drawn; 0: none

// The grey silhouettes seen from straight above into ShadowTarget, blurred
// into slot 65. The look-at goes into the projection matrix, so the
// light-view modelview stays the identity.
void DrawShadowFromAbove(int shot) {
  glDisable(GL_TEXTURE_2D);
  glColor3f(kShadowGrey, kShadowGrey, kShadowGrey);
  const bool kept = shot == kStillShot && stillShadowSerial != 0 && stillShadowSerial == TargetDrawSerial(ShadowTarget);
  if (!kept) {
    BindTarget(ShadowTarget);
    ClearColour(1.0f);
    ClearDepth();
  }
  SetProjection(512.0f, 512.0f, 120.0f, 100.0f);
  LookAt(kShadowEye, kShadowTarget);
  glGetFloatv(GL_MODELVIEW_MATRIX, lightMatrices[0].modelview);
  glGetFloatv(GL_PROJECTION_MATRIX, lightMatrices[0].projection);
  if (!kept) {
    DrawStructure(shot);
    stillShadowSerial = shot == kStillShot ? TargetDrawSerial(ShadowTarget) : 0;
  }
  BlurShadowTarget(0.2f, 0.2f);
  UnbindTarget();
}

// Texture matrix 0 maps object space to the shadow picture: bias x light
// projection x light modelview.
void LoadShadowTextureMatrix() {
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  LoadLightTextureMatrix(lightMatrices[0]);
}

// The tinted lattice ground under the blurred shadow. Leaves the program
// current.
void DrawGround(const ShotLook& look) {
  BindTextureUnit(GL_TEXTURE3_ARB, kBlurredShadowSlot);
  BindTextureUnit(GL_TEXTURE2_ARB, kSoftDiscSlot);
  BindTextureUnit(GL_TEXTURE1_ARB, kDimBlobSlot);
  BindTextureUnit(GL_TEXTURE0_ARB, kTileLatticeSlot);
  UseProgram(ShadowedTileProgram);
  SetUniform1i(ShadowedTileProgram, "Texture1", 0);
  SetUniform1i(ShadowedTileProgram, "Texture2", 1);
  SetUniform1i(ShadowedTileProgram, "Texture3", 2);
  SetUniform1i(ShadowedTileProgram, "Shadow", 3);
  SetShadowedTileTiling(1, 1, 3, 3, 1, 1);
  SetUniform3f(ShadowedTileProgram, "col", look.tint[0], look.tint[1], look.tint[2]);
  DrawModel(GroundQuadModel, AllMeshes, 0, kPositions | kTexCoords);
  BindTextureUnit(GL_TEXTURE3_ARB, 0);
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
}

// The smoothing programs' tap step in texture coordinates per unit of
// blurness.
constexpr double kSmoothingStep = 0.01953;

// --- Where the structure can be ---

// The cells of kLitCell x kLitCell pixels of the view where the G-buffer's
// normals, and the smoothing passes after them, can be other than zero:
// the cells marked, grown by the passes' reach so far. More cells than
// needed only cost time: the passes are drawn over the lit cells and left
// cleared elsewhere.
constexpr int kLitCell = 4;
class LitCells {
 public:
  LitCells(int width, int height)
      : width_(width), height_(height), columns_((width + kLitCell - 1) / kLitCell),
        rows_((height + kLitCell - 1) / kLitCell), marked_(size_t(columns_) * rows_, 0), on_(marked_) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  void Mark(int column, int row) {
    const size_t at = size_t(row) * columns_ + column;
    marked_[at] = on_[at] = 1;
  }
  // Every cell that box touches.
  void MarkBox(const PixelBox& box) {
    if (box.Empty()) return;
    for (int row = std::max(box.y0, 0) / kLitCell; row <= (std::min(box.y1, height_) - 1) / kLitCell; ++row)
      for (int column = std::max(box.x0, 0) / kLitCell; column <= (std::min(box.x1, width_) - 1) / kLitCell; ++column)
        Mark(column, row);
  }

  // The reach grows by dx pixels left and right and dy down and up; lit
  // are the cells within it of a marked one (pixels d apart lie at most
  // ceil(d / kLitCell) cells apart).
  void Grow(int dx, int dy) {
    reachX_ += dx;
    reachY_ += dy;
    const int gx = (reachX_ + kLitCell - 1) / kLitCell, gy = (reachY_ + kLitCell - 1) / kLitCell;
    std::vector<uint8_t> across(marked_.size(), 0);
    for (int row = 0; row < rows_; ++row)
      Dilate(&marked_[size_t(row) * columns_], 1, columns_, gx, &across[size_t(row) * columns_]);
    for (int column = 0; column < columns_; ++column)
      Dilate(&across[size_t(column)], columns_, rows_, gy, &on_[size_t(column)]);
  }

  bool Whole() const { return std::find(on_.begin(), on_.end(), 0) == on_.end(); }

  // Rectangles of the view, not overlapping, that hold every lit cell: the
  // runs of each band of kBandRows cell rows, a run carried on down while
  // the next band has the same one.
  std::vector<PixelBox> Rectangles() const {
    constexpr int kBandRows = 4;
    std::vector<PixelBox> done, open, next;
    std::vector<uint8_t> band(static_cast<size_t>(columns_));
    for (int row0 = 0; row0 < rows_; row0 += kBandRows) {
      const int row1 = std::min(row0 + kBandRows, rows_);
      std::fill(band.begin(), band.end(), 0);
      for (int row = row0; row < row1; ++row)
        for (int column = 0; column < columns_; ++column) band[column] |= on_[size_t(row) * columns_ + column];
      const int y0 = row0 * kLitCell, y1 = std::min(row1 * kLitCell, height_);
      next.clear();
      for (int column = 0; column < columns_;) {
        if (!band[column]) {
          ++column;
          continue;
        }
        const int start = column;
        while (column < columns_ && band[column]) ++column;
        PixelBox run = {start * kLitCell, y0, std::min(column * kLitCell, width_), y1};
        for (PixelBox& o : open)
          if (o.x0 == run.x0 && o.x1 == run.x1) {
            run.y0 = o.y0;
            o = kEmptyBox;
          }
        next.push_back(run);
      }
      for (const PixelBox& o : open)
        if (!o.Empty()) done.push_back(o);
      open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
  }

 private:
  // out[i] = 1 where in has a 1 within reach places of i (count places,
  // stride apart), from a running count of the 1s.
  static void Dilate(const uint8_t* in, int stride, int count, int reach, uint8_t* out) {
    std::vector<int> before(size_t(count) + 1, 0);
    for (int i = 0; i < count; ++i) before[i + 1] = before[i] + in[size_t(i) * stride];
    for (int i = 0; i < count; ++i)
      out[size_t(i) * stride] = before[std::min(i + reach + 1, count)] > before[std::max(i - reach, 0)];
  }

  int width_, height_, columns_, rows_;
  int reachX_ = 0, reachY_ = 0;
  std::vector<uint8_t> marked_, on_;
};

// Marks the cells of the bound G-buffer whose normals (colour output 1)
// have a texel other than all-zero bits, read back a band of cell rows at a
// time (rows of 8-byte texels need no packing alignment). A read the driver
// refuses leaves its band marked.
void MarkNormalCells(LitCells* cells) {
  constexpr int kBandRows = 8 * kLitCell;
  const int width = cells->Width(), height = cells->Height();
  std::vector<uint64_t> texels(size_t(width) * kBandRows);
  glReadBuffer(GL_COLOR_ATTACHMENT1_EXT);
  for (int y0 = 0; y0 < height; y0 += kBandRows) {
    const int rows = std::min(kBandRows, height - y0);
    std::fill(texels.begin(), texels.end(), ~uint64_t(0));
    glReadPixels(0, y0, width, rows, GL_RGBA, GL_HALF_FLOAT_ARB, texels.data());
    for (int y = 0; y < rows; ++y) {
      const uint64_t* row = texels.data() + size_t(y) * width;
      for (int column = 0; column * kLitCell < width; ++column) {
        const int x1 = std::min((column + 1) * kLitCell, width);
        uint64_t any = 0;
        for (int x = column * kLitCell; x < x1; ++x) any |= row[x];
        if (any) cells->Mark(column, (y0 + y) / kLitCell);
      }
    }
  }
  glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
}

// Draws the picture through the current program once per rectangle of
// lit, scissored to it; once unscissored when lit holds every cell. The
// quad is the same every time, so each pixel gets what one draw over the
// whole view would give it.
void DrawScreenQuadWithin(const LitCells& lit, int slot) {
  if (lit.Whole()) {
    DrawScreenQuad(slot, 1.0f, 1.0f);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  for (const PixelBox& r : lit.Rectangles()) {
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    DrawScreenQuad(slot, 1.0f, 1.0f);
  }
  glDisable(GL_SCISSOR_TEST);
}

// One smoothing pass: slot through the program into target, along x or y.
// A texel keeps its own value unless it or the point one step on has a
// depth (alpha) other than 0. Slot is all zero outside *lit (the G-buffer
// is cleared to 0), so beyond *lit grown by that step (and by one texel
// across, which the filtering of a tap can take in by rounding) the pass
// writes zeros: the target is cleared there and drawn only within, and
// *lit grows so.
void SmoothingPass(RenderTarget& target, ShaderProgram& program, int slot, float blurness, bool alongY,
                   LitCells* lit) {
  const int reach = int(std::ceil(kSmoothingStep * std::fabs(blurness) * (alongY ? target.height : target.width))) + 2;
  lit->Grow(alongY ? 1 : reach, alongY ? reach : 1);
  BindTarget(target);
  if (!lit->Whole()) ClearColour(0.0f);
  UseProgram(program);
  SetUniform1f(program, "blurness", blurness);
  DrawScreenQuadWithin(*lit, slot);
  UseNoProgram();
  UnbindTarget();
}

// Eye normals (depth in alpha) blurred where the depth is smooth, so the
// shading runs smoothly over each surface without crossing silhouettes.
// The result is slot 88; *lit grows to where it can have normals.
void SmoothNormals(const ShotLook& look, LitCells* lit) {
  constexpr float kFirst = 0.03f;
  SmoothingPass(FloatTargetA, EdgeBlurXProgram, kGBufferNormalSlot, kFirst, false, lit);
  SmoothingPass(FloatTargetB, EdgeBlurYProgram, kFloatASlot, kFirst, true, lit);
  for (int pass = 0; pass < 3; ++pass) {
    SmoothingPass(FloatTargetA, EdgeBlurXProgram, kFloatBSlot, look.smoothing, false, lit);
    SmoothingPass(FloatTargetB, EdgeBlurYProgram, kFloatASlot, look.smoothing, true, lit);
  }
}

// The ground image into PostTarget, then the structure shaded from the
// smoothed normals over it; where there is no structure the shading
// discards and the ground stays.
void ShadeOverGround(const ShotLook& look, const LitCells& lit) {
  glDisable(GL_DEPTH_TEST);
  UseNoProgram();
  BindTarget(PostTarget);
  glColor3f(1.0f, 1.0f, 1.0f);
  DrawScreenQuad(kSceneSlot, 1.0f, 1.0f);

  UseProgram(GBufferShadeProgram);
  SetGBufferShade(0.7f, 2.0f);
  SetUniform1i(GBufferShadeProgram, "numfx", look.numfx);
  BindTextureUnit(GL_TEXTURE1_ARB, look.noiseSlot);
  BindTextureUnit(GL_TEXTURE2_ARB, kGBufferPositionSlot);
  BindTextureUnit(GL_TEXTURE3_ARB, kSceneSlot);
  DrawScreenQuadWithin(lit, kFloatBSlot);  // no normal outside: discarded
  for (int unit = 3; unit >= 0; --unit) BindTextureUnit(GL_TEXTURE0_ARB + unit, 0);
  UseNoProgram();
  UnbindTarget();
}

// Texels of PostTarget that are exactly white, blurred several times into
// the small pair with additive accumulation, then added onto PostTarget.
//   source slot, horizontal and vertical strength, accumulate onto the pair
struct BloomBlur {
  int slot;
  float strength;
  bool accumulate;
};
const BloomBlur kBloomBlurs[] = {
    // slot                 strength  accumulate
    {kCubeFaceSlot,       0.3f,     false},
    {kBlurredShadowSlot,  0.3f,     true},
    {kCubeFaceSlot,       0.1f,     true},
    {kBlurredShadowSlot,  0.2f,     true},
    {kBlurredShadowSlot,  0.2f,     false},
};

void Bloom() {
  glDisable(GL_DEPTH_TEST);
  BindTarget(CubeFaceTarget);  // a 512 x 512 scratch target here
  UseProgram(WhiteMaskProgram);
  DrawScreenQuad(kPostSlot, 1.0f, 1.0f);
  UseNoProgram();
  glBlendFunc(GL_ONE, GL_ONE);
  for (const BloomBlur& b : kBloomBlurs) {
    if (b.accumulate)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    BlurIntoSmallTargets(b.slot, b.strength, b.strength);
  }
  BindTarget(PostTarget);
  glEnable(GL_BLEND);
  DrawScreenQuad(kSmallBlurSlot, 1.0f, 1.0f);
  glDisable(GL_BLEND);
  UnbindTarget();
}

// --- The frame ---

void DrawMacroStructures() {
  const int shot = frame.shot;
  const ShotLook& look = kShotLooks[shot];
  ResetFrameState();

  DrawShadowFromAbove(shot);

  SetSceneProjection(45.0f, 1000.0f);
  LoadShadowTextureMatrix();

  BindTarget(SceneTarget);
  ClearColour(0.0f);
  ClearDepth();
  ResetModelview();
  LookAt(cameraEye, cameraTarget);
  DrawGround(look);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  ResetTextureMatrix();
  UnbindTarget();

  // G-buffer: eye normals with depth (slot 84) and object-space positions
  // (slot 85). Cleared to 0, so texels without structure have no normal.
  glEnable(GL_DEPTH_TEST);
  BindTarget(GBufferTarget);
  ClearColour(0.0f);
  ClearDepth();
  UseProgram(GBufferProgram);
  // Where the structure can have normals: on a software rasteriser, which
  // has drawn the G-buffer before it can smooth it anyway, read back
  // exactly; elsewhere the box of the instances' screen boxes.
  LitCells lit(GBufferTarget.width, GBufferTarget.height);
  if (SoftwareRasteriser()) {
    DrawMacroStructure(shot, double(demoTime));
    MarkNormalCells(&lit);
  } else {
    PixelBox box = kEmptyBox;
    DrawMacroStructure(shot, double(demoTime), &box);
    lit.MarkBox(box);
  }
  UseNoProgram();

  SmoothNormals(look, &lit);
  ShadeOverGround(look, lit);
  Bloom();

  DrawLetterboxed(kPostSlot);
  for (float cut : kCuts) CutFlash(cut);
}

void ReportMacroStructures(StateReport& report) {
  report.Line("shot", {double(frame.shot)});
  report.Line("flash", {frame.flash});
}

}  // namespace

void DrawMacroStructure(int shot, double t, PixelBox* drawn) {
  if (shot < 0 || shot > 3) return;
  RepeatedDraw instance(*kStructures[shot].instance, kInstanceAttributes, kInstancesPerFlush);
  instance.TrackScreenBox(drawn);
  kStructures[shot].draw(t, instance);
}

const Scene kMacroStructuresScene = {"macro structures", StepMacroStructures, DrawMacroStructures,
                                     ReportMacroStructures};
