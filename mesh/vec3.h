// Double-precision 3-vectors for the mesh arithmetic: values are read from
// the float arrays, worked in double and rounded once when stored.
#pragma once

#include <cmath>

#include "render/matrix.h"

struct Vec3 {
  double x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator/(Vec3 a, double s) { return {a.x / s, a.y / s, a.z / s}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec3 Widen(const Point3& p) { return {p.x, p.y, p.z}; }
inline Point3 Narrow(Vec3 a) { return {float(a.x), float(a.y), float(a.z)}; }
// Multiplies by 1 / length with no test: a zero vector gives non-numbers.
inline Vec3 Normalise(Vec3 a) { return a * (1.0 / std::sqrt(Dot(a, a))); }
// The same, except that a zero vector stays zero. The normal and tangent
// sums use it: a degenerate triangle (the lathe poles collapse to one point
// once a small radius is placed far from the origin) or a face without a
// texture direction then adds nothing to its neighbours instead of turning
// them into non-numbers.
inline Vec3 NormaliseOrZero(Vec3 a) {
  const double squared = Dot(a, a);
  return squared > 0.0 ? a * (1.0 / std::sqrt(squared)) : a;
}
