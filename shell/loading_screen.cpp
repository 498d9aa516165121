// Loading screen drawing and its timing loops.
#include "shell/loading_screen.h"

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/post.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/shader_program.h"
#include "render/state.h"
#include "render/targets.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/loading_object.h"

namespace {

// Texture slots of the loading picture besides the object's.
constexpr int kDiscSlot = 53;        // LoaderDiscTexture, halo in 54
constexpr int kWordSlot = 57;        // WordTexture, halo in 58

constexpr double kFadeSpeed = 0.05;    // cross-fade progress per frame step
constexpr double kOutroSpeed = 0.008;  // outro progress per frame step

// Draws the loading object into SceneTarget under the current modelview.
// The outro leaves "alfa" as the progress points set it.
// The object into SceneTarget, drawn as loading_object.h describes.
void DrawLoadingObject(bool setAlfa) {
  BindTarget(SceneTarget);
  ClearColour(0.0f);
  ClearDepth();
  DrawLoadingObjectMeshes(setAlfa);
  glColor3f(1.0f, 1.0f, 1.0f);
  UnbindTarget(SceneTarget);
}

// The blurred-focus object from SceneTarget into PostTarget.
void FocusIntoPostTarget() {
  dofIntoPostTarget = true;
  SetDepthOfField(0.01f, 0.012f, 0.3f, 200.0f);
  DepthOfField(kSceneSlot, 0.01f);
  dofIntoPostTarget = false;
}

void DrawCaption(float strength) {
  DrawMaskedSprite(kWordSlot, strength, 0.05f, 0.17f, 0.5f, 0.5f, 0.0f, 0.25f, 1.0f, 0.5f);
}

void FinishUnlessSpedUp() {
  if (!demoSettings.speedUp) glFinish();
}

}  // namespace

void DrawLoadingBar(int percent, float strength) {
  for (int i = 0; i <= percent / 10; ++i)
    DrawMaskedSprite(kDiscSlot, strength, float(0.2 * i), 0.1f, 0.18f, 0.27f, 0.0f, 0.0f, 1.0f, 1.0f);
}

void DrawLoadingPicture(int percent) {
  const double p = percent;
  ResetFrameState();
  ResetModelview();
  glTranslatef(float(2.0 - 0.025 * p), 0.0f, float(0.01 * p - 5.0));
  RotateX(float(50.0 * p));
  RotateY(float(20.0 * p));
  RotateZ(float(40.0 * p));
  DrawLoadingObject(true);
  FocusIntoPostTarget();

  BindTarget(PostTarget);
  DrawLoadingBar(percent, 1.0f);
  DrawCaption(1.0f);
  UnbindTarget(PostTarget);
}

void CrossFadeFromSnapshot(float x) {
  ClearColour(0.0f);
  glDisable(GL_DEPTH_TEST);
  DrawLetterboxed(kPostSlot);
  glEnable(GL_BLEND);
  gl.BlendColor(x, x, x, x);
  glBlendFunc(GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_COLOR);
  DrawLetterboxed(kSnapshotSlot);
  glDisable(GL_BLEND);
}

bool ShowLoadingProgress(int percent) {
  DrawLoadingPicture(percent);

  // About 266 ms of wall time whatever the frame rate; these frames always
  // wait for the GPU. A quit asked for meanwhile ends the fade at once.
  lastTick = ReadTimer();
  double x = 0.0;
  do {
    AdvanceFrameClock(ReadTimer());
    x += double(frameStep) * kFadeSpeed;
    CrossFadeFromSnapshot(float(x));
    glFinish();
    SwapWindowBuffers();
    if (PollQuitRequest()) return false;
  } while (x < 1.0);
  CrossFadeFromSnapshot(1.0f);

  BindTarget(SnapshotTarget);
  glColor3f(1.0f, 1.0f, 1.0f);
  DrawScreenQuad(kPostSlot, 1.0f, 1.0f);
  UnbindTarget(SnapshotTarget);

  FinishUnlessSpedUp();
  SwapWindowBuffers();
  RaisePlatformWindow();
  return !PollQuitRequest();
}

void DrawLoadingOutroFrame(float s) {
  ResetFrameState();
  ResetModelview();
  // Continues exactly from the pose of progress 100 and throws the object
  // out to the left.
  glTranslatef(float(-0.49999994 - 8.0 * s), 0.0f, -4.0f);
  RotateX(float(100.0 * s + 5000.0));
  RotateY(float(250.0 * s + 2000.0));
  RotateZ(float(300.0 * s + 4000.0));
  DrawLoadingObject(false);
  FocusIntoPostTarget();

  BindTarget(PostTarget);
  DrawLoadingBar(100, 1.0f - s);
  DrawCaption(1.0f - s);
  UnbindTarget(PostTarget);

  DrawLetterboxed(kPostSlot);
}

bool PlayLoadingOutro() {
  double s = 0.0;
  lastTick = ReadTimer();
  while (s < 1.0) {
    AdvanceFrameClock(ReadTimer());
    s += double(frameStep) * kOutroSpeed;
    DrawLoadingOutroFrame(float(s));
    FinishUnlessSpedUp();
    SwapWindowBuffers();
    if (PollQuitRequest()) return false;
  }
  return true;
}
