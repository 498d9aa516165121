// The four-point Catmull-Rom cubic shared by the camera paths, the texture
// generator, the mesh sweep and the synthesizer. Points and t come in as
// floats; the value is formed and returned in double, in the nested order
// below (which decides the last bits).
#pragma once

// p1 at t = 0, p2 at t = 1; t is not clamped.
inline double CubicInterpolate(float p0, float p1, float p2, float p3, float t) {
  const double a = p0, b = p1, c = p2, d = p3, x = t;
  return ((((3.0 * b - a - 3.0 * c + d) * x + (2.0 * a - 5.0 * b + 4.0 * c - d)) * x + (c - a)) * x + 2.0 * b) *
         0.5;
}
