// Blur and depth-of-field passes.
#include "render/post.h"

#include "render/passes.h"
#include "render/programs.h"
#include "render/state.h"
#include "render/targets.h"

bool dofIntoPostTarget = false;

namespace {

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
  BindTarget(BlurTargetX);
  if (clearFirst) ClearColour(0.0f);
  BlurHorizontal(slot, blurnessX);
  BindTarget(BlurTargetY);
  if (clearFirst) ClearColour(0.0f);
  BlurVertical(kBlurXSlot, blurnessY);
  UseNoProgram();
  UnbindTarget(BlurTargetY);
}

void DepthOfField(int slot, float blurness) {
  BindTarget(BlurTargetX);
  BlurHorizontal(slot, blurness);
  UnbindTarget();
  BindTarget(BlurTargetY);
  BlurVertical(kBlurXSlot, blurness);
  UnbindTarget();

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
