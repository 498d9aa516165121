// Shared scene elements: cube capture, small blur, cut flash, light point.
#include "scenes/toolkit.h"

#include <cmath>

#include "core/show_clock.h"
#include "render/camera.h"
#include "render/cube_faces.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/post.h"
#include "render/render_target.h"
#include "render/shader_program.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/carried_state.h"

ParticleBatch lightBatch;
ParticleBatch diffuseLightBatch;

void CreateSceneBatches() {
  CreateParticleBatch(lightBatch, 1);
  CreateParticleBatch(diffuseLightBatch, 1);
}

// --- Cube capture ---

namespace {

constexpr int kSmallBlurXSlot = 64;

//   per face: rotations applied in order before the look-at (axis 0 x, 1 y, 2 z; 0 degrees = none)
struct FaceRotation {
  int axis1;
  float angle1;
  int axis2;
  float angle2;
};
const FaceRotation kFaceRotations[6] = {
    {2, 180.0f, 1, 90.0f},   // +X
    {2, 180.0f, 1, -90.0f},  // -X
    {0, -90.0f, 0, 0.0f},    // +Y
    {0, 90.0f, 0, 0.0f},     // -Y
    {0, 180.0f, 0, 0.0f},    // +Z
    {2, 180.0f, 0, 0.0f},    // -Z
};

void RotateAbout(int axis, float angle) {
  if (angle == 0.0f) return;
  if (axis == 0) RotateX(angle);
  if (axis == 1) RotateY(angle);
  if (axis == 2) RotateZ(angle);
}

// The camera moves leave the camera where the last window put it, so the
// eye and target carry between frames (and from scene to scene).
void ResetCamera() {
  cameraEye = {0.0f, 0.0f, 0.0f};
  cameraTarget = {0.0f, 0.0f, 0.0f};
}
const CarriedStateRegistration kRegisterCamera{{"camera", ResetCamera, nullptr}};

}  // namespace

void ApplyCubeFaceRotation(int face) {
  RotateAbout(kFaceRotations[face].axis1, kFaceRotations[face].angle1);
  RotateAbout(kFaceRotations[face].axis2, kFaceRotations[face].angle2);
}

void CaptureCube(CubeCapture variant, const Point3& eye, const Point3& target, DrawCallback content) {
  if (variant == CubeCapture::Studio) glDisable(GL_DEPTH_TEST);
  if (variant == CubeCapture::Track) BindCubeMap(ReflectionCube);
  SetProjection(float(kCubeFaceSize), float(kCubeFaceSize), 90.0f, 1000.0f);
  glMatrixMode(GL_MODELVIEW);

  // Each face is drawn straight into the cube map (no copy from
  // CubeFaceTarget); the state the copy was wrapped in stays as it was.
  for (int face = 0; face < 6; ++face) {
    BindCubeFace(ReflectionCube, kCubeFaceSize, face);
    switch (variant) {
      case CubeCapture::TileFloor:
        ClearColour(1.0f);
        ClearDepth();
        break;
      case CubeCapture::ChessRoom:
      case CubeCapture::Track:
        ClearColour(0.0f);
        ClearDepth();
        break;
      case CubeCapture::Studio:
        ClearColour(0.0f);
        break;
      case CubeCapture::Ground:
        break;  // the ground pass clears colour and depth itself
    }
    ResetModelview();
    ApplyCubeFaceRotation(face);
    LookAt(eye, target);
    content();

    switch (variant) {
      case CubeCapture::TileFloor:
        BindTextureUnit(GL_TEXTURE0_ARB, 0);
        BindCubeMap(ReflectionCube);
        glEnable(GL_DEPTH_TEST);
        UnbindCubeMap();
        break;
      case CubeCapture::ChessRoom:
        BindTextureUnit(GL_TEXTURE0_ARB, 0);
        BindCubeMap(ReflectionCube);
        UnbindCubeMap();
        break;
      case CubeCapture::Ground:
      case CubeCapture::Studio:
        BindCubeMap(ReflectionCube);
        UnbindCubeMap();
        break;
      case CubeCapture::Track:
        break;  // bound since before the loop
    }
  }
  BuildCubeMipmaps(ReflectionCube, kCubeFaceSize);

  if (variant == CubeCapture::Studio) glEnable(GL_DEPTH_TEST);
  if (variant == CubeCapture::Track) UnbindCubeMap();
  if (variant == CubeCapture::Ground)
    UnbindTarget();
  else
    BindTarget(CubeFaceTarget);  // where the capture leaves its callers
}

// --- Blur into the small pair ---

void BlurIntoSmallTargets(int slot, float horizontal, float vertical) {
  BindTarget(SmallBlurTargetX);
  BlurHorizontal(slot, horizontal);
  BindTarget(SmallBlurTargetY);
  BlurVertical(kSmallBlurXSlot, vertical);
  UseNoProgram();
  UnbindTarget();
}

void BlurShadowTarget(float horizontal, float vertical) {
  BlurIntoSmallTargets(kShadowColourSlot, horizontal, vertical);
}

void AddOntoPostTarget(int slot, const PixelBox& box) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  BindTarget(PostTarget);
  // Adding black changes nothing: drawn within the box only (even an
  // empty one, for the state the quad leaves), and a texel beyond it, which
  // a driver's filtering may take in by rounding.
  const PixelBox grown = GrowBox(box, 1, 1, PostTarget.width, PostTarget.height);
  const bool within = !grown.Covers(PostTarget.width, PostTarget.height);
  if (within) {
    const PixelBox drawn = grown.Empty() ? kEmptyBox : grown;
    glScissor(drawn.x0, drawn.y0, drawn.x1 - drawn.x0, drawn.y1 - drawn.y0);
    glEnable(GL_SCISSOR_TEST);
  }
  DrawScreenQuad(slot, 1.0f, 1.0f);
  if (within) glDisable(GL_SCISSOR_TEST);
  UnbindTarget();
  glDisable(GL_BLEND);
}

void AddOntoPostTarget(int slot) { AddOntoPostTarget(slot, {0, 0, PostTarget.width, PostTarget.height}); }

// --- Cut flash ---

float CutFlashLevel(float c, float t) {
  const float end = c + kCutFlashLength;
  if (!(c < t && t <= end)) return 0.0f;
  return float(double(kCutFlashLevel) * ((double(end) - double(t)) / (double(end) - double(c))));
}

void CutFlash(float c) {
  if (!InTimeWindow(c, c + kCutFlashLength)) return;
  FadeAdd(float(double(kCutFlashLevel) * RampDown(c, c + kCutFlashLength)));
}

// --- Wave distortion ---

double FastFlicker(float t) {
  const double w = double(static_cast<long long>(double(t) * 3000.0) % 1000) * double(0.01f);
  return w > 1.0 ? 0.0 : w;
}

// --- Light point ---

void SetLightPoint(float x, float y, float z) {
  lightBatch.centres[0] = {x, y, z};
  UpdateParticleBatch(lightBatch, 0.0f);
}

Point3 LightPoint() { return lightBatch.eyeCentres.empty() ? Point3{0, 0, 0} : lightBatch.eyeCentres[0]; }

// --- Light and projector views ---

void ReadBackLightMatrices(LightMatrices& matrices) {
  glGetFloatv(GL_MODELVIEW_MATRIX, matrices.modelview);
  glGetFloatv(GL_PROJECTION_MATRIX, matrices.projection);
}

void LoadLightTextureMatrix(const LightMatrices& matrices) {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glTranslatef(0.5f, 0.5f, 0.5f);
  glScalef(0.5f, 0.5f, 0.5f);
  glMultMatrixf(matrices.projection);
  glMultMatrixf(matrices.modelview);
  glMatrixMode(GL_MODELVIEW);
}

// --- View ---

void LookAt(const Point3& eye, const Point3& target) {
  gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 1.0, 0.0);
}

// GLU's construction: forward, side = forward x up, up = side x forward, in
// single precision, then the translation by -eye.
Matrix4 LookAtMatrix(const Point3& eye, const Point3& target) {
  float f[3] = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
  auto normalise = [](float v[3]) {
    const float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (r == 0.0f) return;
    v[0] /= r;
    v[1] /= r;
    v[2] /= r;
  };
  normalise(f);
  float s[3] = {f[1] * 0.0f - f[2] * 1.0f, f[2] * 0.0f - f[0] * 0.0f, f[0] * 1.0f - f[1] * 0.0f};
  normalise(s);
  const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
  Matrix4 m = Matrix4::Identity();
  for (int c = 0; c < 3; ++c) {
    m.m[4 * c + 0] = s[c];
    m.m[4 * c + 1] = u[c];
    m.m[4 * c + 2] = -f[c];
  }
  m.Translate(-double(eye.x), -double(eye.y), -double(eye.z));
  return m;
}

// --- Camera shots ---

void RunCameraShots(const CameraShot* shots, int count) {
  for (int i = 0; i < count; ++i) {
    const CameraShot& s = shots[i];
    if (s.move == CameraMoveKind::Linear)
      LinearCameraMove(s.lo, s.hi, s.eye, s.target, s.duration, s.offset, s.scale);
    else
      SplineCameraMove(s.lo, s.hi, s.eye, s.target, s.keys, s.duration, s.offset, s.scale);
  }
}
