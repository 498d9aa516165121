// The tile-floor stage shared by the first two scenes: raised tiles on a
// 6 x 6 grid over a slab, soft shadows projected from a fixed light camera,
// spinning reflective objects with a live cube capture, the two-sided
// figure with its glow band, and the bright sprite whose blur is added to
// the finished frame. The scenes own the camera, the order of the
// operations, the objects' positions and the post-processing.
//
// Every operation expects texture unit 0 active on entry and leaves it so.
#pragma once

#include <cstdint>

#include "render/matrix.h"

// Cell (i, b), both -2..3, at index (b + 2) x 6 + (i + 2); 1 = a tile stands.
constexpr int kTileGridSide = 6;
extern const uint8_t kTileLayout[kTileGridSide * kTileGridSide];
bool TileStandsAt(int i, int b);

// What the stage carries between frames and between its two scenes.
struct StageState {
  bool figureMode = false;   // the figure (not reflective object 0) casts the shadow and is captured
  float glowTiling = 2.0f;   // the figure's glow band: "tex_scale2"
  float glowDepth = 0.2f;    // "mash"
  float glowHeight = 0.0f;   // "gr": grows during scene 2, never reset
};
extern StageState stage;

// The lit floor (DiffuseWhiteProgram with its light at (0, -0.1, 0) under
// the current view, no program afterwards), or the bare geometry with the
// caller's program. Every tile also carries its transform on unit 0's
// texture matrix, so a projection set there stays attached to it.
void DrawTileFloor(bool lit);
// The figure's front and back copies, reflecting WindowCube; with glow, a
// second additive pass of the climbing band.
void DrawFigure(bool withGlow);
// CaptureCube's tile-floor variant: the lit floor and, in figure mode, the
// figure without glow. Leaves CubeFaceTarget bound and the 90-degree
// projection set.
void CaptureReflectionCube(const Point3& eye, const Point3& target);
// Reflective object `index` at `position`, spinning with demo time.
void DrawReflectiveObject(int index, const Point3& position);
// Under the light camera: the casters' grey silhouettes into ShadowTarget
// (white elsewhere), blurred into slot 65. The figure casts when
// figureCasts is set, otherwise reflective object 0 in its pose at
// (0, 0.4, 0). Leaves depth testing on and the modelview as found.
void RenderShadowSilhouettes(bool figureCasts);
// Under the scene camera: multiplies the floor by the blurred silhouettes
// projected from the light matrices (lightMatrices[0]); no depth writes.
void ProjectShadowsOntoFloor();
// After depth of field has written PostTarget: the glow sprite at world
// (24, 9, 0), occluded by the scene's depth, blurred down and up through
// the glow targets and added onto PostTarget. Leaves the light point at the
// sprite's eye centre.
void AddSpriteGlow();

// The light camera: the scene projection (45 degrees, far 100) and the
// look-at from eye towards target, read back into lightMatrices[0].
void SetLightCamera(const Point3& eye, const Point3& target);
// CaptureReflectionCube from an object's centre c away from the camera eye
// (towards 2c - eye), with the modelview kept.
void CaptureReflectionFrom(const Point3& c);
// Both scenes' depth of field: focus 0.01, range 1.5, planes 0.001 and
// 100, the scene picture blurred by 0.1 into PostTarget.
void DepthOfFieldIntoPost();
