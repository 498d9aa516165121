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
#include <string>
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
  // Counter-clockwise from outside when the rows run counter-clockwise
  // around the outward direction seen with `upper` above `lower`.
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

  Vec3& At(int index) { return mesh_.positions[index]; }
  const Vec3& At(int index) const { return mesh_.positions[index]; }
  int VertexCount() const { return int(mesh_.positions.size()); }
  int TriangleCount() const { return int(mesh_.triangles.size()); }
  const Triangle& TriangleAt(int index) const { return mesh_.triangles[index]; }

  AuthoredMesh Finish() { return std::move(mesh_); }

 private:
  AuthoredMesh mesh_;
};

// --- Shape helpers used by several models ---

// The surface of a union of boxes on a rectilinear grid: lines[a] holds the
// grid coordinates along axis a (increasing), filled(i, j, k) says whether
// the cell between lines i..i+1, j..j+1, k..k+1 is solid. Every face between
// a solid cell and an empty one (or the outside) becomes a quad; grid points
// are shared, so the result is closed. Returns the vertex of each used grid
// point through `corner` when given (index i + nx (j + ny k), -1 unused).
void AddBoxUnion(MeshBuilder* builder, const std::vector<double> lines[3], bool (*filled)(int i, int j, int k),
                 std::vector<int>* corner = nullptr);

// Point on an ellipse-like superellipse of half-sizes (a, b) at angle t
// (radians), exponent 2 for an ellipse, larger for a rounder rectangle.
void SuperEllipse(double a, double b, double exponent, double t, double* u, double* v);

// Rotates p about the y axis by `degrees` (counter-clockwise seen from +y,
// the sense of glRotatef).
Vec3 RotateAboutY(Vec3 p, double degrees);
