// CPU matrix arithmetic with glRotatef/glTranslatef/glScalef semantics.
#include "render/matrix.h"

#include <cmath>

// Builds and applies column-major transforms on the CPU. Identity is the usual start; Translate,
// Scale and Rotate then fold each step in on the right, so the step added last acts first on a
// point given to TransformPointBy. Rotate goes through MultiplyRight, while the other two update
// just the columns they change.
Matrix4 Matrix4::Identity() {
  Matrix4 r{};
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
  return r;
}

void Matrix4::MultiplyRight(const Matrix4& b) {
  // Each product element needs a whole old row of m, so the results wait here until the loops end;
  // this also lets b be this same matrix.
  float out[16];
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += double(m[4 * k + row]) * double(b.m[4 * column + k]);
      out[4 * column + row] = static_cast<float>(sum);
    }
  }
  for (int i = 0; i < 16; ++i) m[i] = out[i];
}

void Matrix4::Translate(double x, double y, double z) {
  // Only the last column changes: m12..m14 += the first three columns weighted.
  for (int row = 0; row < 4; ++row) {
    double v = double(m[row]) * x + double(m[4 + row]) * y + double(m[8 + row]) * z + double(m[12 + row]);
    m[12 + row] = static_cast<float>(v);
  }
}

void Matrix4::Scale(double x, double y, double z) {
  // The last column is left alone: scaling does not move a translation already in place.
  for (int row = 0; row < 4; ++row) {
    m[row] = static_cast<float>(double(m[row]) * x);
    m[4 + row] = static_cast<float>(double(m[4 + row]) * y);
    m[8 + row] = static_cast<float>(double(m[8 + row]) * z);
  }
}

void Matrix4::Rotate(double angleDegrees, double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  if (length == 0.0) return;  // GL leaves the matrix as it is for a zero axis
  x /= length;
  y /= length;
  z /= length;
  const double radians = angleDegrees * (M_PI / 180.0);
  const double s = std::sin(radians), c = std::cos(radians), t = 1.0 - c;

  // The rotation matrix of glRotate, column-major; rounded once to float.
  Matrix4 r{};
  // A turn of 90 degrees about z has c near 0, s = 1 and t near 1, so m[1] = 1 and m[4] = -1: the
  // x axis goes to y, and y to -x.
  r.m[0] = float(x * x * t + c);
  r.m[1] = float(y * x * t + z * s);
  r.m[2] = float(x * z * t - y * s);
  r.m[4] = float(x * y * t - z * s);
  r.m[5] = float(y * y * t + c);
  r.m[6] = float(y * z * t + x * s);
  r.m[8] = float(x * z * t + y * s);
  r.m[9] = float(y * z * t - x * s);
  r.m[10] = float(z * z * t + c);
  r.m[15] = 1.0f;
  MultiplyRight(r);
}

Point3 TransformPointBy(const float m[16], const Point3& p) {
  const double x = p.x, y = p.y, z = p.z;
  return {static_cast<float>(m[0] * x + m[4] * y + m[8] * z + m[12]),
          static_cast<float>(m[1] * x + m[5] * y + m[9] * z + m[13]),
          static_cast<float>(m[2] * x + m[6] * y + m[10] * z + m[14])};
}

void TransformPointsBy(const float m[16], int count, const Point3* source, Point3* destination) {
  for (int i = 0; i < count; ++i) destination[i] = TransformPointBy(m, source[i]);
}
