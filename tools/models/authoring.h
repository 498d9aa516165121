// Building blocks for authoring the packed models: a small vector type, a
// mesh under construction with the usual surface helpers (quads, bands
// between rings, fans, caps), and the model record the packer writes.
//
// Winding: the helpers take their corners counter-clockwise as seen from
// outside the surface (right-hand normal pointing outwards). The show draws
// clockwise front faces and its normal code expects the face normal
// (P1 - P0) x (P2 - P0) to point into the solid, so the packer writes every
// triangle reversed (see packing.cpp).
#pragma once

#include <array>
#include <vector>

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, Vec3 a) { return a * s; }
double Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
double Length(Vec3 a);
Vec3 Normalised(Vec3 a);
Vec3 Lerp(Vec3 a, Vec3 b, double t);

using Triangle = std::array<int, 3>;

struct AuthoredMesh {
  std::vector<Vec3> positions;
  std::vector<Triangle> triangles;  // counter-clockwise seen from outside
};

// Coordinate encodings of the packed format.
enum class Encoding : unsigned char {
  Float32 = 4,     // 32-bit floats
  Fixed8 = 0x40,   // (c - 128) x 0.1, c one byte
  Fixed16 = 0x41,  // (c - 32767) x 0.000390625, c two bytes
};

struct AuthoredModel {
  Encoding encoding = Encoding::Fixed8;
  std::vector<AuthoredMesh> meshes;
};

// A mesh under construction. Vertex indices are returned by Add and used by
// the face helpers; every loop argument lists indices in order along the loop.
class MeshBuilder {
 public:
  int Add(Vec3 p);
  std::vector<int> AddAll(const std::vector<Vec3>& points);

  void Tri(int a, int b, int c);
  void Quad(int a, int b, int c, int d);  // split along a-c

  // Quads between two rows of equal length: (lower[i], lower[i+1],
  // upper[i+1], upper[i]); with `closed` the last joins back to the first.
  // They face the viewer who sees `upper` above `lower` and both rows
  // running from left to right.
  void Band(const std::vector<int>& lower, const std::vector<int>& upper, bool closed);

  // Triangles (centre, loop[i], loop[i+1]); with `closed` also the last
  // back to the first.
  void Fan(int centre, const std::vector<int>& loop, bool closed);

  // Triangulates a simple polygon by ear clipping. The loop runs
  // counter-clockwise around `outward`; the polygon is projected onto the
  // plane perpendicular to it. Gives loop.size() - 2 triangles.
  void Cap(const std::vector<int>& loop, Vec3 outward);

  // Joins two rows of different lengths with triangles, advancing along the
  // row whose next point lies earlier by its share of the row's length (the
  // rows run in the same direction, lower below upper as in Band). Gives
  // |lower| + |upper| - 2 triangles for open rows, |lower| + |upper| for
  // closed ones.
  void Bridge(const std::vector<int>& lower, const std::vector<int>& upper, bool closed);

  // Inserts a new vertex at p inside the quad (a, b, c, d), replacing the
  // quad by four triangles: one vertex and two triangles more than Quad.
  int QuadWithCentre(int a, int b, int c, int d, Vec3 p);

  // Replaces triangle `triangle` by three around a new vertex at p: one
  // vertex and two triangles more.
  int SplitTriangle(int triangle, Vec3 p);

  // Splits the largest of the triangles from `first` on, `count` times,
  // each at its centre moved by `offset`: how the flat end faces of a few
  // meshes make up their vertex counts.
  void SplitLargestTriangles(int first, int count, Vec3 offset);

  Vec3& At(int index) { return mesh_.positions[index]; }
  const Vec3& At(int index) const { return mesh_.positions[index]; }
  int TriangleCount() const { return int(mesh_.triangles.size()); }
  const Triangle& TriangleAt(int index) const { return mesh_.triangles[index]; }

  AuthoredMesh Finish() { return std::move(mesh_); }

 private:
  AuthoredMesh mesh_;
};

// --- Shape helpers used by several models ---

// A polygon in a plane, as (u, v) pairs.
using Outline = std::vector<std::array<double, 2>>;

// Turns the outline so that it runs counter-clockwise in its (u, v) plane
// (u to the right, v up), or clockwise when `counterClockwise` is false.
void OrientOutline(Outline* outline, bool counterClockwise);

// The surface of a union of boxes on a rectilinear grid: lines[a] holds the
// grid coordinates along axis a (increasing), filled(i, j, k) says whether
// the cell between lines i..i+1, j..j+1, k..k+1 is solid. Every face between
// a solid cell and an empty one (or the outside) becomes a quad; grid points
// are shared, so the result is closed.
void AddBoxUnion(MeshBuilder* builder, const std::vector<double> lines[3], bool (*filled)(int i, int j, int k));

// Point (u, v) on the superellipse of half-sizes (a, b) at angle t
// (radians): an ellipse for exponent 2, squarer for larger exponents.
void SuperEllipse(double a, double b, double exponent, double t, double* u, double* v);
