// The glass group: the ball shell and its twisted core, the shadow disc, the
// bubbles with their random offsets, the ground track and the post.
//
// The weld tolerance is 0 while this group is built (BuildStageModels leaves
// it so), so the group welds nothing.
#include <cmath>

#include "mesh/build_steps.h"
#include "mesh/models.h"
#include "mesh/modifiers.h"
#include "mesh/normals.h"
#include "mesh/primitives.h"
#include "mesh/shape_data.h"
#include "mesh/vertex_buffers.h"
#include "platform/rand.h"

Model BallShellModel;
Model BallCoreModel;
Model ShadowDiscModel;
Model BubbleModel;
Model GroundTrackModel;
Model PostModel;

GlassObject glassObjects[kGlassObjectCapacity];
Point3 glassEyePositions[kGlassObjectCapacity];
GlassObject glassPreviousPositions[kGlassObjectCapacity];
float glassRollingAngles[kGlassObjectCapacity];
DepthOrderEntry glassDrawOrder[kGlassObjectCapacity];
Point3 ballBubbleOffsets[kBallBubbleCapacity];
Point3 cubeBubbleOffsets[kCubeBubbleCount];

namespace {

// --- Ground track: a straight path of 5 keys and four strips ---

constexpr int kGroundKeys = 5;
const float kGroundAngles[kGroundKeys * 3] = {};  // all keys (0, 0, 0): straight along +z

struct GroundStrip {
  int count;
  Point3 points[3];
  float vCoords[3];
  float uScale;
};
const GroundStrip kGroundStrips[4] = {
    // points                                      v-coordinates   u scale
    {2, {{9, 0, 0}, {-1, 0, 0}},                    {0, 3},         18},
    {3, {{-1, 0, 0}, {-1, 0.1f, 0}, {-2, 0.1f, 0}}, {0, 0.2f, 1},   18},
    {2, {{-2, 0.1f, 0}, {-2, 2.6f, 0}},             {0, 4},         38},
    {2, {{-2, 2.6f, 0}, {-4, 5, 0}},                {0, 4},         38},
};

// One offset with each component (r / 32767 - 0.5) x spread, r from Rand().
Point3 DrawBubbleOffset(float spread) {
  constexpr float kInverseRandMax = 3.0518509e-05f;  // 1 / 32767
  float c[3];
  for (float& component : c) component = float((Rand() * double(kInverseRandMax) - 0.5) * spread);
  return {c[0], c[1], c[2]};
}

void SetUpGlassObjects() {
  for (int i = 0; i < kGlassObjectCapacity; ++i) {
    glassObjects[i] = {};
    glassEyePositions[i] = {};
    glassPreviousPositions[i] = {};
    glassRollingAngles[i] = 0.0f;
    glassDrawOrder[i] = {};
  }
  // The first 90 draws of the process, the ball set first.
  for (Point3& offset : ballBubbleOffsets) offset = {};
  for (int i = 0; i < kBallBubbleCount; ++i) ballBubbleOffsets[i] = DrawBubbleOffset(0.6f);
  for (Point3& offset : cubeBubbleOffsets) offset = DrawBubbleOffset(0.5f);
}

void BuildBall() {
  Model& shell = BallShellModel;
  LoadPacked(shell, &kCubeModelData, "cube");
  ScaleModel(shell, AllMeshes, 0.04f);
  Subdivide(shell, AllMeshes, 6);
  Spherize(shell, 0, 0.4f);
  UploadModel(shell, AllMeshes, kUploadPNI);

  Model& core = BallCoreModel;
  LoadPacked(core, &kCubeModelData, "cube");
  ScaleModel(core, AllMeshes, 0.002f, 0.038f, 0.026f);
  Subdivide(core, AllMeshes, 6);
  TwistColumn(core);
  VertexNormals(core, AllMeshes);
  VertexTangents(core, AllMeshes, TangentMatch::ByPosition, TangentOrthogonalise::Yes);
  UploadModel(core, AllMeshes, kUploadPTNGBI);

  Model& disc = ShadowDiscModel;
  LoadPacked(disc, &kQuadModelData, "quad");
  ScaleModel(disc, AllMeshes, 0.1f);
  UploadModel(disc, AllMeshes, kUploadPTI);
}

void BuildBubble() {
  Model& bubble = BubbleModel;
  LoadPacked(bubble, &kCubeModelData, "cube");
  ScaleModel(bubble, AllMeshes, 0.001f);
  Subdivide(bubble, AllMeshes, 4);
  Spherize(bubble, 0, 0.006f);
  UploadModel(bubble, AllMeshes, kUploadPNI);
}

void BuildGroundTrack() {
  // With every angle zero each strip is one straight two-ring band from
  // z = -31.25 to 31.25.
  Point3 path[kGroundKeys];
  CreateModel(GroundTrackModel, 4);
  AnglePath(kGroundKeys, path, kGroundAngles, 62.5f);
  for (unsigned k = 0; k < 4; ++k) {
    const GroundStrip& strip = kGroundStrips[k];
    Sweep(GroundTrackModel, k, strip.points, strip.vCoords, strip.count, path, kGroundAngles, kGroundKeys - 3, 1,
          strip.uScale);
  }
  TranslateModel(GroundTrackModel, AllMeshes, 0.0f, 0.0f, -93.75f);
  UploadModel(GroundTrackModel, AllMeshes, kUploadPTI);
}

void BuildPost() {
  Model& post = PostModel;
  LoadPacked(post, &kPostModelData, "post");
  Mirror(post, AllMeshes, 2);
  ScaleModel(post, AllMeshes, 1.1f, 1.2f, 1.1f);
  Unweld(post, AllMeshes);
  TranslateModel(post, 0, 8.0f, 0.0f, 0.0f);
  VertexNormals(post, AllMeshes);
  UploadModel(post, AllMeshes, kUploadPNI);
}

}  // namespace

void TwistColumn(Model& model) {
  if (model.meshes.empty()) return;
  Mesh& mesh = model.meshes[0];
  for (Point3& p : mesh.positions) {
    const float h = p.y;
    Matrix4 turn = Matrix4::Identity();
    turn.RotateY(float(525.0 * h));
    p = TransformPointBy(turn.m, p);
    const float t = float(25.0 * h);
    const double bulge = 0.7f + 0.3f * std::sin(double(t));
    p.x = float(p.x * bulge);
    p.z = float(p.z * bulge);
  }
}

void BuildGlassModels() {
  BuildBall();
  SetUpGlassObjects();
  BuildBubble();
  BuildGroundTrack();
  BuildPost();
}
