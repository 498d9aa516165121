// Scene 10: on black, a grey panel fades in, the title image with its dark
// halo above it, and twelve credit lines cut from one credits picture fade
// in one after another, hold, and fade out in the same staggered order.
// Only 2-D passes into SceneTarget, presented letterboxed.
#include "scenes/scene10.h"

#include "core/show_clock.h"
#include "render/camera.h"
#include "render/passes.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/scenes.h"

namespace {

constexpr HoldEnvelope kPanel = {178.782f, 180.782f, 190.0f, 191.0f};
constexpr HoldEnvelope kTitle = {179.782f, 181.782f, 189.5f, 190.0f};
constexpr float kPanelGrey = 0.2f;

constexpr int kTitleSlot = 51;
constexpr int kCreditsSlot = 55;

void StepEndCredits() {}

void DrawEndCredits() {
  ResetFrameState();
  BindTarget(SceneTarget);
  ClearColour(0.0f);

  DrawGreyPanel(kPanelGrey * Strength(kPanel));
  DrawMaskedSprite(kTitleSlot, Strength(kTitle), 0.52f, 1.3f, 0.7f, 0.7f, 0.0f, 0.25f, 1.0f, 0.5f);
  for (int i = 0; i < kCreditLineCount; ++i) {
    if (i == kSkippedCreditLine) continue;
    const CreditLine line = CreditLineAt(i);
    DrawMaskedSprite(kCreditsSlot, Strength(line.envelope), 0.71f, line.y, 0.5f, 0.07f, 0.0f, line.t, 1.0f, 0.06f);
  }

  UnbindTarget();
  DrawLetterboxed(kSceneSlot);
}

void ReportEndCredits(StateReport&) {}

}  // namespace

float Strength(const HoldEnvelope& e) {
  float v = float(RampUp(e.a, e.b));
  if (InTimeWindow(e.b, e.c)) v = 1.0f;
  RampDownInto(&v, e.c, e.d);
  return v;
}

CreditLine CreditLineAt(int i) {
  // Single-precision constants, arithmetic in double.
  const double stagger = double(0.2f) * i;
  const HoldEnvelope e = {float(double(181.782f) + stagger), float(double(182.282f) + stagger),
                          float(double(187.5f) + stagger), float(double(188.0f) + stagger)};
  return {e, float(double(1.46f) - double(0.09f) * i), float(double(0.0755f) * i)};
}

const Scene kEndCreditsScene = {"end credits", StepEndCredits, DrawEndCredits, ReportEndCredits};
