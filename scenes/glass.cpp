// Glass objects: the object list's frame state, the depth sort, the
// snapshot of the picture behind the objects and the shell drawing.
#include "scenes/glass.h"

#include <string>

#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/shader_program.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/carried_state.h"

constexpr int kInitialGlassObjectCount = 9;

int glassObjectCount = kInitialGlassObjectCount;
bool glassSnapshotPending = true;

namespace {

// --- Variants ---

//   shell model, "color" set here, bubble set, bubble inflation, front-shell k2, back shell in a mirrored pass
struct GlassVariantSpec {
  Model* shell;
  bool whiteColour;         // "color" = (1, 1, 1) set by the object itself (else by the scene)
  const Point3* bubbles;
  int bubbleCount;
  float bubbleInflation;    // "param" of the bubbles
  float frontShellK2;
  bool backShellWhenMirrored;
};
const GlassVariantSpec kVariants[] = {
    //  shell             white  bubbles             count              inflation  k2     mirrored back shell
    {&BallShellModel,   true,  ballBubbleOffsets,  kBallBubbleCount,  0.01f,     1.0f,  false},  // Ball
    {&CubeShellModel,   false, cubeBubbleOffsets,  kCubeBubbleCount,  0.005f,    0.0f,  true},   // Cube
};

// Shell parameters (param, k); the back shell's k2 is 1.
constexpr float kBackShellParam = 0.2f, kBackShellK = 0.0f, kBackShellK2 = 1.0f;
constexpr float kFrontShellParam = 0.1f, kFrontShellK = 1.0f;
constexpr float kBubbleK = 1.0f, kBubbleK2 = 1.0f;

constexpr unsigned kLit = kPositions | kNormals;

int ClampedCount() {
  if (glassObjectCount < 0) return 0;
  return glassObjectCount > kGlassObjectCapacity ? kGlassObjectCapacity : glassObjectCount;
}

// The live reflection (slot 3) on unit 0 for "buf" and the snapshot (slot
// 68) on unit 1 for "map". Unit 0's 2-D binding is cleared first: it may
// still hold SceneTarget's picture from the snapshot copy.
void BindGlassTextures() {
  BindTextureUnit(GL_TEXTURE1_ARB, kSnapshotSlot);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  BindCubeMap(ReflectionCube);
}

void UnbindGlassTextures() {
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UnbindCubeMap();
}

// --- Carried state ---

// The records, previous positions and rolling angles carry from frame to
// frame (scene 3 accumulates its rolling); back to the builder's zeros.
void ResetGlassObjects() {
  glassObjectCount = kInitialGlassObjectCount;
  glassSnapshotPending = true;
  for (int i = 0; i < kGlassObjectCapacity; ++i) {
    glassObjects[i] = {};
    glassPreviousPositions[i] = {};
    glassRollingAngles[i] = 0.0f;
    glassEyePositions[i] = {};
    glassDrawOrder[i] = {};
  }
}

void ReportGlassObjects(StateReport& report) {
  report.Line("glassObjectCount", {double(glassObjectCount)});
  for (int i = 0; i < kGlassObjectCapacity; ++i) {
    const GlassObject& o = glassObjects[i];
    report.Line("glassObjects[" + std::to_string(i) + "]", {o.x, o.y, o.z, o.a, o.b, o.c});
  }
  for (int i = 0; i < kGlassObjectCapacity; ++i) {
    const GlassObject& p = glassPreviousPositions[i];
    report.Line("glassPreviousPositions[" + std::to_string(i) + "]", {p.x, p.y, p.z});
  }
  for (int i = 0; i < kGlassObjectCapacity; ++i)
    report.Line("glassRollingAngles[" + std::to_string(i) + "]", {glassRollingAngles[i]});
}

const CarriedStateRegistration kRegisterGlassObjects{{"glass objects", ResetGlassObjects, ReportGlassObjects}};

}  // namespace

// --- Depth sort ---

void SortObjectsByDepth() {
  const int count = ClampedCount();  // a count beyond the 12 records would read past them
  CaptureModelview();
  for (int j = 0; j < count; ++j) {
    const GlassObject& o = glassObjects[j];
    Point3& eye = glassEyePositions[j];
    TransformPoint(o.x, o.y, o.z, &eye.x, &eye.y, &eye.z);
    glassDrawOrder[j] = {eye.z, float(j)};
  }
  // Ascending depth, moving an entry only past strictly deeper ones, so
  // equal depths stay in index order. (An exchange of entries k and l that
  // are not neighbours can carry one of two equal depths past the other:
  // depths -1, -1, -2 would come out as objects 2, 1, 0.) For distinct
  // depths every ascending sort gives this same order.
  for (int k = 1; k < count; ++k) {
    const DepthOrderEntry entry = glassDrawOrder[k];
    int l = k;
    for (; l > 0 && entry.depth < glassDrawOrder[l - 1].depth; --l) glassDrawOrder[l] = glassDrawOrder[l - 1];
    glassDrawOrder[l] = entry;
  }
}

int GlassDrawOrderObject(int k) {
  const int n = int(glassDrawOrder[k].object);
  return n < 0 ? 0 : (n >= kGlassObjectCapacity ? kGlassObjectCapacity - 1 : n);
}

// --- Snapshot ---

void SnapshotScene(bool mirrored) {
  BindTarget(SceneTarget);
  glFrontFace(GL_CW);
  UseNoProgram();
  glDisable(GL_BLEND);
  CopyPictureInto(kSnapshotSlot, kSceneSlot, SceneTarget.width, SceneTarget.height);
  if (mirrored) glFrontFace(GL_CCW);
  glEnable(GL_DEPTH_TEST);
}

// --- Drawing ---

void DrawGlassObject(GlassVariant variant, bool mirrored, DrawCallback innerBody) {
  const GlassVariantSpec& v = kVariants[int(variant)];

  if (glassSnapshotPending) {
    SnapshotScene(mirrored);
    glassSnapshotPending = false;
  }
  BindTarget(SceneTarget);

  const bool backShell = !mirrored || v.backShellWhenMirrored;
  if (backShell) {
    UseProgram(InflateReflectProgram);
    SetInflateReflect(kBackShellParam, kBackShellK, kBackShellK2);
    if (v.whiteColour) SetInflateReflectColour(1.0f, 1.0f, 1.0f);
    BindGlassTextures();
    glCullFace(GL_FRONT);
    DrawModel(*v.shell, AllMeshes, 0, kLit);
    UnbindGlassTextures();
    UseNoProgram();
    glCullFace(GL_BACK);
  }

  innerBody();

  UseProgram(InflateReflectProgram);
  SetInflateReflect(v.bubbleInflation, kBubbleK, kBubbleK2);
  // Without the back shell nothing has set the white "color" in this pass;
  // set it here so the bubbles and front shell never depend on an earlier
  // frame having drawn an unmirrored pass.
  if (v.whiteColour && !backShell) SetInflateReflectColour(1.0f, 1.0f, 1.0f);
  BindGlassTextures();
  for (int i = 0; i < v.bubbleCount; ++i) {
    PushModelview();
    glTranslatef(v.bubbles[i].x, v.bubbles[i].y, v.bubbles[i].z);
    DrawModel(BubbleModel, AllMeshes, 0, kLit);
    PopModelview();
  }
  UnbindGlassTextures();
  UseNoProgram();

  SnapshotScene(mirrored);

  BindTarget(SceneTarget);
  UseProgram(InflateReflectProgram);
  SetInflateReflect(kFrontShellParam, kFrontShellK, v.frontShellK2);
  BindGlassTextures();
  DrawModel(*v.shell, AllMeshes, 0, kLit);
  UnbindGlassTextures();
  UseNoProgram();
}
