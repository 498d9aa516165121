// Camera paths and time ramps.
#include "render/camera.h"

#include <cmath>

#include "core/show_clock.h"

Point3 cameraEye = {0.0f, 0.0f, 0.0f};
Point3 cameraTarget = {0.0f, 0.0f, 0.0f};

namespace {

double Fraction(double u) { return u - std::trunc(u); }

// Axis a (0 = x, 1 = y, 2 = z) of a key, decoded.
float KeyAxis(CameraPath path, int key, int axis, float scale) { return DecodePathByte(path[key * 3 + axis], scale); }

// Key numbers wrap round the loop. In range they are the plain neighbours;
// the wrap only matters for a negative u (a negative offset or duration),
// which would otherwise index before the path.
int WrapKey(long key, int count) {
  const long k = key % count;
  return static_cast<int>(k < 0 ? k + count : k);
}

// u of a camera move; the caller has checked the window.
double MoveParameter(float lo, float duration, float offset) {
  return (double(demoTime) - lo + offset) / duration;
}

Point3 ToPoint(const PathPoint& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

}  // namespace

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

float DecodePathByte(uint8_t byte, float scale) {
  return static_cast<float>(double(int(byte) - 128) * scale * double(kPathByteFactor));
}

PathPoint EvalLinearPath(CameraPath path, double u, float scale) {
  const double f = Fraction(u);
  double out[3];
  for (int axis = 0; axis < 3; ++axis)
    out[axis] = Lerp(KeyAxis(path, 0, axis, scale), KeyAxis(path, 1, axis, scale), f);
  return {out[0], out[1], out[2]};
}

PathPoint EvalLoopedPath(CameraPath path, double u, int count, float scale) {
  if (count <= 0) return {0.0, 0.0, 0.0};
  const double v = Fraction(u) * count;
  // |v| < count, so the truncation fits an int; a non-finite u (duration 0)
  // has no key to stand on and starts the loop.
  const double whole = std::isfinite(v) ? std::trunc(v) : 0.0;
  const float t = static_cast<float>(std::isfinite(v) ? v - whole : 0.0);
  const long c = static_cast<long>(whole);
  const int keys[4] = {WrapKey(c - 1, count), WrapKey(c, count), WrapKey(c + 1, count), WrapKey(c + 2, count)};
  double out[3];
  for (int axis = 0; axis < 3; ++axis)
    out[axis] = CubicInterpolate(KeyAxis(path, keys[0], axis, scale), KeyAxis(path, keys[1], axis, scale),
                                 KeyAxis(path, keys[2], axis, scale), KeyAxis(path, keys[3], axis, scale), t);
  return {out[0], out[1], out[2]};
}

void LinearCameraMove(float lo, float hi, CameraPath eyePath, CameraPath targetPath, float duration, float offset,
                      float scale) {
  if (!InTimeWindow(lo, hi)) return;
  const double u = MoveParameter(lo, duration, offset);
  cameraEye = ToPoint(EvalLinearPath(eyePath, u, scale));
  cameraTarget = ToPoint(EvalLinearPath(targetPath, u, scale));
}

void SplineCameraMove(float lo, float hi, CameraPath eyePath, CameraPath targetPath, uint8_t count, float duration,
                      float offset, float scale) {
  if (!InTimeWindow(lo, hi) || count == 0) return;
  const double u = MoveParameter(lo, duration, offset);
  cameraEye = ToPoint(EvalLoopedPath(eyePath, u, count, scale));
  cameraTarget = ToPoint(EvalLoopedPath(targetPath, u, count, scale));
}

double TableSpline(const float* values, double x, int stride, int column) {
  const int i = static_cast<int>(x);
  const float t = static_cast<float>(x - i);
  const float* v = values + column;
  return CubicInterpolate(v[i * stride], v[(i + 1) * stride], v[(i + 2) * stride], v[(i + 3) * stride], t);
}

double RampDown(float lo, float hi) {
  if (!InTimeWindow(lo, hi)) return 1.0;
  return (double(hi) - demoTime) / (double(hi) - lo);
}

double RampUp(float lo, float hi) {
  if (!InTimeWindow(lo, hi)) return 0.0;
  return 1.0 - (double(hi) - demoTime) / (double(hi) - lo);
}

void RampDownInto(float* target, float lo, float hi) {
  if (InTimeWindow(lo, hi)) *target = static_cast<float>(RampDown(lo, hi));
}

void RampUpInto(float* target, float lo, float hi) {
  if (InTimeWindow(lo, hi)) *target = static_cast<float>(RampUp(lo, hi));
}
