// Blur and depth-of-field passes.
#include "render/post.h"

#include <cmath>

#include "render/cpu_blur_gl.h"
#include "render/passes.h"
#include "render/programs.h"
#include "render/state.h"
#include "render/targets.h"

bool dofIntoPostTarget = false;

namespace {

// Whether a full-viewport quad now draws every pixel of the bound target:
// nothing tests or masks it, and it is not culled.
bool QuadDrawsEverywhere() {
  if (glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_ALPHA_TEST) || glIsEnabled(GL_SCISSOR_TEST)) return false;
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  if (!(mask[0] && mask[1] && mask[2])) return false;
  if (!glIsEnabled(GL_CULL_FACE)) return true;
  GLint front = 0, culled = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  glGetIntegerv(GL_CULL_FACE_MODE, &culled);
  return front == GL_CW && culled == GL_BACK;  // the quads are wound clockwise
}

bool QuadReplacesEverything() { return !glIsEnabled(GL_BLEND) && QuadDrawsEverywhere(); }

// Whether blending leaves a target unchanged where the source is black:
// off, or adding.
bool BlendAddsOrIsOff() {
  if (!glIsEnabled(GL_BLEND)) return true;
  GLint source = 0, destination = 0, equation = 0;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  glGetIntegerv(GL_BLEND_EQUATION, &equation);
  return source == GL_ONE && destination == GL_ONE && equation == GL_FUNC_ADD;
}

// How far from a texel a blur half at blurness reads, in texels of a
// picture size texels long: seven steps of 0.01953 of the picture each
// way, one texel more for the filtering and one against rounding.
int BlurReach(float blurness, int size) {
  return int(std::ceil(7.0 * 0.01953 * std::fabs(double(blurness)) * size)) + 2;
}

PixelBox WholeOf(const RenderTarget& target) { return {0, 0, target.width, target.height}; }

void BlurPass(const ShaderProgram& program, int slot, float blurness) {
  UseProgram(program);
  SetUniform1f(program, "blurness", blurness);
  DrawScreenQuad(slot, 1.0f, 1.0f);
  UseNoProgram();
}

}  // namespace

void SetDepthOfField(float focus, float range, float nearPlane, float farPlane) {
  const ShaderProgram& p = DepthOfFieldProgram;
  UseProgram(p);
  SetUniform1f(p, "range", range);
  SetUniform1f(p, "focus", focus);
  SetUniform1f(p, "near", nearPlane);
  SetUniform1f(p, "far", farPlane);
  UseNoProgram();
}

void BlurHorizontal(int slot, float blurness) { BlurPass(BlurXProgram, slot, blurness); }

void BlurVertical(int slot, float blurness) { BlurPass(BlurYProgram, slot, blurness); }

void Blur2D(int slot, bool clearFirst, float blurnessX, float blurnessY) {
  // A clear that the blur overwrites everywhere changes nothing; nor does
  // it where the processor does both halves.
  const bool replaces = QuadReplacesEverything();
  if (replaces && CpuBlurBothHalves(slot, blurnessX, blurnessY)) return;
  const bool clear = clearFirst && !replaces;
  BindTarget(BlurTargetX);
  if (clear) ClearColour(0.0f);
  BlurHorizontal(slot, blurnessX);
  BindTarget(BlurTargetY);
  if (clear) ClearColour(0.0f);
  BlurVertical(kBlurXSlot, blurnessY);
  UseNoProgram();
  UnbindTarget(BlurTargetY);
}

void DepthOfField(int slot, float blurness) {
  if (!(QuadReplacesEverything() && CpuBlurBothHalves(slot, blurness, blurness))) {
    BindTarget(BlurTargetX);
    BlurHorizontal(slot, blurness);
    UnbindTarget();
    BindTarget(BlurTargetY);
    BlurVertical(kBlurXSlot, blurness);
    UnbindTarget();
  }

  BindTextureUnit(GL_TEXTURE0_ARB, slot);
  BindTextureUnit(GL_TEXTURE1_ARB, kBlurYSlot);
  BindTextureUnit(GL_TEXTURE2_ARB, kSceneDepthSlot);
  const ShaderProgram& p = DepthOfFieldProgram;
  UseProgram(p);
  SetUniform1i(p, "FullSampler", 0);
  SetUniform1i(p, "Blur", 1);
  SetUniform1i(p, "DepthSampler", 2);
  if (dofIntoPostTarget) {
    // The sharp picture is the one passed in (in the show always slot 81).
    BindTarget(PostTarget);
    DrawScreenQuad(slot, 1.0f, 1.0f);
    UnbindTarget();
  } else {
    DrawLetterboxed(slot);
  }
  UseNoProgram();
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE1_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
}

BoxedBlurs::BoxedBlurs(const PixelBox& box)
    : picture_(box), x_(WholeOf(BlurTargetX)), y_(WholeOf(BlurTargetY)) {}

void BoxedBlurs::Blur2D(int slot, bool clearFirst, float blurnessX, float blurnessY) {
  const PixelBox source = slot == kBlurYSlot ? y_ : picture_;
  const int width = BlurTargetX.width, height = BlurTargetX.height;
  const bool sameSize = BlurTargetY.width == width && BlurTargetY.height == height;
  const PixelBox reach = GrowBox(source, BlurReach(blurnessX, width), 1, width, height);
  if (!sameSize || !BlendAddsOrIsOff() || !QuadDrawsEverywhere() || reach.Covers(width, height)) {
    ::Blur2D(slot, clearFirst, blurnessX, blurnessY);
    x_ = WholeOf(BlurTargetX);
    y_ = WholeOf(BlurTargetY);
    return;
  }
  Half(false, slot, blurnessX, clearFirst, source, &x_);
  Half(true, kBlurXSlot, blurnessY, clearFirst, x_, &y_);
  UseNoProgram();
  UnbindTarget(BlurTargetY);
}

// One half from slot, black outside source, into its target, whose picture
// is black outside *held. Without blending the quad would write black
// beyond the reach, and a cleared target is black there: both are cleared
// whole and drawn within the reach. An additive blend of black leaves the
// rest as it is.
void BoxedBlurs::Half(bool alongY, int slot, float blurness, bool clear, const PixelBox& source, PixelBox* held) {
  RenderTarget& target = alongY ? BlurTargetY : BlurTargetX;
  const int width = target.width, height = target.height;
  // One texel across as well: a driver's filtering may take in the
  // neighbouring row or column by rounding.
  const PixelBox reach = alongY ? GrowBox(source, 1, BlurReach(blurness, height), width, height)
                                : GrowBox(source, BlurReach(blurness, width), 1, width, height);
  const bool blend = glIsEnabled(GL_BLEND);
  const PixelBox result = blend && !clear ? UniteBoxes(*held, reach) : reach;
  BindTarget(target);
  if (result.Covers(width, height)) {
    if (clear) ClearColour(0.0f);
    if (alongY)
      BlurVertical(slot, blurness);
    else
      BlurHorizontal(slot, blurness);
    *held = WholeOf(target);
    return;
  }
  if (clear || !blend) ClearColour(0.0f);
  // Drawn even when the reach is empty, for the state the quad leaves.
  const PixelBox drawn = reach.Empty() ? kEmptyBox : reach;
  glScissor(drawn.x0, drawn.y0, drawn.x1 - drawn.x0, drawn.y1 - drawn.y0);
  glEnable(GL_SCISSOR_TEST);
  if (alongY)
    BlurVertical(slot, blurness);
  else
    BlurHorizontal(slot, blurness);
  glDisable(GL_SCISSOR_TEST);
  *held = result;
}
