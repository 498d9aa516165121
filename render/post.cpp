// Blur and depth-of-field passes.
#include "render/post.h"

#include "render/cpu_blur_gl.h"
#include "render/passes.h"
#include "render/programs.h"
#include "render/state.h"
#include "render/targets.h"

bool dofIntoPostTarget = false;

namespace {

// Whether a full-viewport quad now replaces every pixel of the bound
// target: nothing blends, tests or masks it, and it is not culled.
bool QuadReplacesEverything() {
  if (glIsEnabled(GL_BLEND) || glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_ALPHA_TEST) ||
      glIsEnabled(GL_SCISSOR_TEST))
    return false;
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  if (!(mask[0] && mask[1] && mask[2])) return false;
  if (!glIsEnabled(GL_CULL_FACE)) return true;
  GLint front = 0, culled = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  glGetIntegerv(GL_CULL_FACE_MODE, &culled);
  return front == GL_CW && culled == GL_BACK;  // the quads are wound clockwise
}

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
