// A 4x4 matrix with the fixed-function pipeline's conventions, for code that
// needs GL's matrix arithmetic without a GL context (the mesh builders) and
// for checking the GL path. Storage is column-major like GL's (element
// 4 x column + row), in single precision like GL's matrix stack; products
// are formed in double and rounded once per element.
#pragma once

struct Point3 {
  float x, y, z;
};
static_assert(sizeof(Point3) == 12, "points are three packed 32-bit floats");

struct Matrix4 {
  float m[16];

  static Matrix4 Identity();

  // Each multiplies this matrix on the right, as glTranslatef, glRotatef and
  // glScalef do to the current matrix.
  void Translate(double x, double y, double z);
  void Rotate(double angleDegrees, double x, double y, double z);  // axis normalised first
  void Scale(double x, double y, double z);
  void RotateX(double angleDegrees) { Rotate(angleDegrees, 1, 0, 0); }
  void RotateY(double angleDegrees) { Rotate(angleDegrees, 0, 1, 0); }
  void RotateZ(double angleDegrees) { Rotate(angleDegrees, 0, 0, 1); }
  void MultiplyRight(const Matrix4& other);  // this = this x other
};

// out = m x (p, 1), the translation column included, w ignored.
Point3 TransformPointBy(const float m[16], const Point3& p);

// The same for count points; source and destination may be the same array.
// A count of 0 or less does nothing.
void TransformPointsBy(const float m[16], int count, const Point3* source, Point3* destination);
