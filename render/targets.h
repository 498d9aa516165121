// The show's 17 render targets and two cube maps, created once at precalc
// in three groups, and the texture slots of their pictures.
#pragma once

#include "render/render_target.h"

extern RenderTarget SceneTarget;       // the 3-D scene with its depth
extern RenderTarget BlurTargetX;       // the two halves of the separable blur
extern RenderTarget BlurTargetY;
extern RenderTarget SnapshotTarget;    // a frozen frame for cross-fades
extern RenderTarget PostTarget;        // the post-processed frame
extern RenderTarget SmallBlurTargetX;  // cheaper 512 x 512 blurs
extern RenderTarget SmallBlurTargetY;
extern RenderTarget SmallSceneTarget;
extern RenderTarget BakeTarget;        // drawn once at precalc, then a texture
extern RenderTarget GBufferTarget;     // colour, normal + depth, position
extern RenderTarget FloatTargetA;
extern RenderTarget FloatTargetB;
extern RenderTarget ShadowTarget;      // the light's view
extern RenderTarget CubeFaceTarget;    // one cube face at a time
extern RenderTarget GlowTarget256;     // the small glow chain
extern RenderTarget GlowTarget128;
extern RenderTarget StillDepthTarget;  // depth only: a light's view of the casters that stand still

// Texture slots of the target pictures.
constexpr int kSceneSlot = 81;
constexpr int kSceneDepthSlot = 60;
constexpr int kBlurXSlot = 62;
constexpr int kBlurYSlot = 63;
constexpr int kSnapshotSlot = 68;
constexpr int kPostSlot = 86;
constexpr int kGBufferNormalSlot = 84;
constexpr int kGBufferPositionSlot = 85;
constexpr int kShadowDepthSlot = 61;
constexpr int kStillDepthSlot = 72;
// Cube-map slots and their face size.
constexpr int ReflectionCube = 3;
constexpr int WindowCube = 46;
constexpr int kCubeFaceSize = 512;

constexpr int kTargetCount = 17;
//   one target: size, flags, colour textures and depth texture (slot 0 = none)
struct TargetSpec {
  RenderTarget* target;
  const char* name;
  int width, height, flags;
  struct Colour {
    int slot;
    GLint wrap, internalFormat;
  } colours[3];
  int depthSlot;
};
// In creation order.
extern const TargetSpec kTargetTable[kTargetCount];

// Creates table rows [first, first + count): init, framebuffer, colour
// textures in order, then the depth texture.
void CreateTargets(int first, int count);
void CreateLoadingTargets();  // SceneTarget .. PostTarget
void CreateSmallTargets();    // SmallBlurTargetX .. BakeTarget
void CreateSceneTargets();    // ShadowTarget .. GlowTarget128, StillDepthTarget
// GBufferTarget, FloatTargetA and FloatTargetB: only scene 4 draws into
// them, and the live show creates them once the loading object is gone
// rather than with the other scene targets (37 MB less at the loading
// screen's peak, where a software renderer holds everything at once).
void CreateStructureTargets();
