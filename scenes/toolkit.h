// Elements several scenes share: the live cube capture, the blur into the
// 512 x 512 pair, the cut flash and the light point, and the small view
// helpers around them (light and projector matrices, the look-at, camera
// shot tables).
#pragma once

#include <type_traits>

#include "core/display_state.h"
#include "mesh/particles.h"
#include "render/camera.h"
#include "render/matrix.h"
#include "render/pixel_box.h"

// The two one-quad batches made at precalc. The light batch holds the
// scene's light (its eye centre is the light point the lit programs read)
// and is also the tile floor's glow sprite; the second one serves the
// diffuse-white program's light in the same way.
extern ParticleBatch lightBatch;
extern ParticleBatch diffuseLightBatch;

// Creates both batches (precalc).
void CreateSceneBatches();

// A non-owning reference to something callable with no arguments, valid for
// the call it is passed to; no allocation.
class DrawCallback {
 public:
  template <typename F>
  DrawCallback(F&& f)  // NOLINT: converts from any callable on purpose
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o) { (*static_cast<std::remove_reference_t<F>*>(o))(); }) {}
  void operator()() const { call_(object_); }

 private:
  void* object_;
  void (*call_)(void*);
};

// --- Cube capture ---

// Each user's clear and binding rules around the six faces:
//   TileFloor  colour 1 and depth cleared per face; unit 0 unbound, depth test on around the copy; target stays bound
//   Ground     no clears (the content clears); cube map bound around the copy; ends on the window
//   ChessRoom  colour 0 and depth cleared; unit 0 unbound, flush after the copy; target stays bound
//   Studio     colour 0 only, depth testing off for the whole capture and on again at the end; target stays bound
//   Track      colour 0 and depth; the cube map stays bound (cube texturing on) for the whole loop; target stays bound
enum class CubeCapture { TileFloor, Ground, ChessRoom, Studio, Track };

// Renders the six axis views around eye, looking towards target (up y), into
// ReflectionCube (slot 3) face by face through CubeFaceTarget at 512 x 512
// and a 90-degree projection, in the order +X, -X, +Y, -Y, +Z, -Z. Where the
// target stays bound the caller binds its own target and projection after.
void CaptureCube(CubeCapture variant, const Point3& eye, const Point3& target, DrawCallback content);

// The rotation applied before the look-at for face 0..5.
void ApplyCubeFaceRotation(int face);

// --- Blur into the small pair ---

// Source into SmallBlurTargetX horizontally, that into SmallBlurTargetY
// vertically; the result is slot 65. Nothing is cleared and the caller's
// blending stays (accumulating blurs rely on it). Ends on the window with no
// program.
void BlurIntoSmallTargets(int slot, float horizontal, float vertical);
// The same on ShadowTarget's colour (slot 82).
void BlurShadowTarget(float horizontal, float vertical);
constexpr int kSmallBlurSlot = 65;

// Adds slot over the whole of PostTarget (blending one, one), as the glows
// do after their blurs; ends on the window with blending off. Given a box
// outside which slot is black, drawn only within it.
void AddOntoPostTarget(int slot);
void AddOntoPostTarget(int slot, const PixelBox& box);
constexpr int kShadowColourSlot = 82;

// --- Cut flash ---

constexpr float kCutFlashLength = 0.3f;
constexpr float kCutFlashLevel = 0.4f;
// The flash's added level at demo time t for a cut at c: 0.4 falling to 0
// over (c, c + 0.3], 0 outside.
float CutFlashLevel(float c, float t);
// Adds that level to the letterboxed picture when it is inside the window
// (after the frame is presented); nothing outside it.
void CutFlash(float c);

// --- Wave distortion ---

// The wave distortion's fast flicker of the figure and glass-balls scenes:
// ((integer part of 3000 t) mod 1000) x 0.01, replaced by 0 above 1, so it
// is on during the first tenth of every third of a unit.
double FastFlicker(float t);

// --- Light point ---

// The light batch's centre becomes (x, y, z) and is moved into eye space
// under the current modelview: the light point the lit drawing reads. It
// keeps its value until the next call or glow-sprite update. Every frame
// that reads it sets it first, so no frame depends on an earlier one's.
void SetLightPoint(float x, float y, float z);
Point3 LightPoint();

// --- Light and projector views ---

// The current modelview and projection into `matrices` (a light's or a
// projector's camera, read back once per frame).
void ReadBackLightMatrices(LightMatrices& matrices);
// Texture unit 0's matrix (unit 0 must be active) = translate (0.5) x scale
// (0.5) x projection x modelview of `matrices`: object-space vertices to the
// light's projective texture coordinates. Leaves the modelview selected.
void LoadLightTextureMatrix(const LightMatrices& matrices);

// --- View ---

// Multiplies the current modelview by the look-at from eye towards target
// with up (0, 1, 0).
void LookAt(const Point3& eye, const Point3& target);
// The same look-at as a CPU matrix (identity times the look-at), for state
// steps that need a view without GL.
Matrix4 LookAtMatrix(const Point3& eye, const Point3& target);

// --- Camera shots ---

// One row of a scene's shot table: inside (lo, hi] the move sets the camera
// from its eye and target keys (three bytes each, decoded by scale).
enum class CameraMoveKind { Linear, Spline };
struct CameraShot {
  float lo, hi;
  CameraMoveKind move;
  CameraPath eye, target;
  uint8_t keys;  // spline keys per path (a linear move has two)
  float duration, offset, scale;
};
// Runs every row's move in table order; outside all windows the camera keeps
// its last position.
void RunCameraShots(const CameraShot* shots, int count);
template <int N>
void RunCameraShots(const CameraShot (&shots)[N]) {
  RunCameraShots(shots, N);
}
