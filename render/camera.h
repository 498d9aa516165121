// Camera paths and time ramps: pure CPU maths over demo time.
//
// A camera path is a run of keys, three bytes (x, y, z) per key with no
// header. A byte b stands for (b - 128) x scale / 127, so byte 128 is 0 and
// the bytes cover -(128/127) x scale .. +scale. The moves and ramps are gated
// by the same half-open window test as the scene selection (InTimeWindow:
// lo < demo time <= hi); outside their window the moves leave the camera
// alone, so consecutive windows hand the camera on and it holds in the gaps.
#pragma once

#include <cstdint>

#include "render/cubic.h"
#include "render/matrix.h"

using CameraPath = const uint8_t*;

constexpr float kPathByteFactor = 0.007874016f;  // 1 / 127

struct PathPoint {
  double x, y, z;
};

// Written by the camera moves, read by the scenes for their view (eye,
// target, up (0, 1, 0)).
extern Point3 cameraEye;
extern Point3 cameraTarget;

double Lerp(double a, double b, double t);  // a + (b - a) x t

// (byte - 128) x scale x kPathByteFactor, rounded to float.
float DecodePathByte(uint8_t byte, float scale);

// Per axis Lerp (key 0, key 1, frac(u)) with frac(u) = u - trunc(u): only the
// fraction of u counts, so u = 1.25 lies a quarter of the way along.
PathPoint EvalLinearPath(CameraPath path, double u, float scale);

// Closed Catmull-Rom loop through `count` keys, once per unit of u (only the
// fraction counts). Key c runs to key c + 1 over 1/count of a unit, with the
// neighbours wrapping round. A path without keys gives the origin.
PathPoint EvalLoopedPath(CameraPath path, double u, int count, float scale);

// Inside (lo, hi]: u = (demo time - lo + offset) / duration; the eye and
// target follow their two-key paths linearly.
void LinearCameraMove(float lo, float hi, CameraPath eyePath, CameraPath targetPath, float duration, float offset,
                      float scale);
// The same along looped splines of `count` keys each.
void SplineCameraMove(float lo, float hi, CameraPath eyePath, CameraPath targetPath, uint8_t count, float duration,
                      float offset, float scale);

// Catmull-Rom through a column of a table of rows: with i = trunc(x) and
// v(k) = values[k x stride + column], the cubic over v(i) .. v(i + 3) at
// x - i. It runs between rows i + 1 and i + 2, so x = 0 gives row 1. x is not
// negative and the caller keeps row i + 3 inside the table (nothing wraps).
double TableSpline(const float* values, double x, int stride, int column);

// Inside (lo, hi]: (hi - demo time) / (hi - lo), falling towards 0; else 1.
double RampDown(float lo, float hi);
// Inside (lo, hi]: 1 - (hi - demo time) / (hi - lo), rising to 1; else 0.
double RampUp(float lo, float hi);
// Inside the window write the ramp into *target; outside leave it.
void RampDownInto(float* target, float lo, float hi);
void RampUpInto(float* target, float lo, float hi);
