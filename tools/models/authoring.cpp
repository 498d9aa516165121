// Mesh construction helpers for the model generators.
#include "tools/models/authoring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Builds indexed triangle meshes from points and rows of vertex indices. MeshBuilder appends to
// one mesh, and its larger shapes (bands, fans, caps, bridges, box unions) are built on Add and
// Tri, with the vector functions supplying the geometry. Vertex order decides which way a triangle
// faces, so the order of the rows and loops passed in matters. Vertices are never removed or
// reordered here, so an index stays valid once handed out. Band and Cap abort the program on input
// they cannot handle.
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// The vector must not be zero: the division would turn its components into NaN.
Vec3 Normalised(Vec3 a) { return a * (1.0 / Length(a)); }
Vec3 Lerp(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }

// Equal positions are not merged, so faces share a vertex only if the caller reuses the returned
// index.
int MeshBuilder::Add(Vec3 p) {
  mesh_.positions.push_back(p);
  return int(mesh_.positions.size()) - 1;
}

std::vector<int> MeshBuilder::AddAll(const std::vector<Vec3>& points) {
  std::vector<int> indices;
  for (const Vec3& p : points) indices.push_back(Add(p));
  return indices;
}

void MeshBuilder::Tri(int a, int b, int c) { mesh_.triangles.push_back({a, b, c}); }

// Cuts along the diagonal a-c, which decides the fold when the corners are not in one plane. Both
// halves keep the order a, b, c, d and so face the same way.
void MeshBuilder::Quad(int a, int b, int c, int d) {
  Tri(a, b, c);
  Tri(a, c, d);
}

// Joins two rows point by point; swapping the rows turns the faces round. Rows of 4 give 3 quads
// when open and 4 when closed.
void MeshBuilder::Band(const std::vector<int>& lower, const std::vector<int>& upper, bool closed) {
  if (lower.size() != upper.size()) {
    std::fprintf(stderr, "Band: rows of %zu and %zu vertices\n", lower.size(), upper.size());
    std::abort();
  }
  const size_t n = lower.size();
  // An open row needs at least one point, since n - 1 is unsigned.
  const size_t steps = closed ? n : n - 1;
  for (size_t i = 0; i < steps; ++i) {
    const size_t j = (i + 1) % n;
    Quad(lower[i], lower[j], upper[j], upper[i]);
  }
}

// The facing follows the loop's order. An open fan leaves out the triangle from the last point to
// the first, so 5 points give 4 triangles.
void MeshBuilder::Fan(int centre, const std::vector<int>& loop, bool closed) {
  const size_t n = loop.size();
  const size_t steps = closed ? n : n - 1;
  for (size_t i = 0; i < steps; ++i) Tri(centre, loop[i], loop[(i + 1) % n]);
}

// Keeps the rim edges and facing of Quad(a, b, c, d), so it can replace one without disturbing its
// neighbours; p off the plane raises or sinks the middle.
int MeshBuilder::QuadWithCentre(int a, int b, int c, int d, Vec3 p) {
  const int m = Add(p);
  Tri(a, b, m);
  Tri(b, c, m);
  Tri(c, d, m);
  Tri(d, a, m);
  return m;
}

int MeshBuilder::SplitTriangle(int triangle, Vec3 p) {
  // Copied because the slot is overwritten below and Tri may reallocate the array. One piece keeps
  // the old triangle index and two are appended.
  const Triangle t = mesh_.triangles[triangle];
  const int m = Add(p);
  mesh_.triangles[triangle] = {t[0], t[1], m};
  Tri(t[1], t[2], m);
  Tri(t[2], t[0], m);
  return m;
}

// Each pass also considers the pieces made by earlier ones. At least one triangle must exist from
// first onwards. Each split adds two, so 9 triangles with count 2 become 13.
void MeshBuilder::SplitLargestTriangles(int first, int count, Vec3 offset) {
  for (int pass = 0; pass < count; ++pass) {
    int largest = first;
    double largestArea = -1;
    for (int t = first; t < TriangleCount(); ++t) {
      const Triangle& tri = TriangleAt(t);
      // Twice the true area, which is enough for comparing.
      const double area = Length(Cross(At(tri[1]) - At(tri[0]), At(tri[2]) - At(tri[0])));
      if (area > largestArea) {
        largestArea = area;
        largest = t;
      }
    }
    const Triangle& tri = TriangleAt(largest);
    // The new point, the centroid plus offset, is worked out before the call, so tri is no longer
    // needed when the array grows.
    SplitTriangle(largest, (At(tri[0]) + At(tri[1]) + At(tri[2])) * (1.0 / 3) + offset);
  }
}

namespace {

// 2-D coordinates of a point in the plane perpendicular to `normal`.
struct Planar {
  Vec3 u, v;
  explicit Planar(Vec3 normal) {
    const Vec3 n = Normalised(normal);
    // An axis nearly parallel to n would give a cross product close to zero, so y replaces x once
    // |n.x| reaches 0.9.
    const Vec3 helper = std::fabs(n.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    u = Normalised(Cross(helper, n));
    // This order makes u x v equal n, so a loop counter-clockwise seen from the normal's tip has
    // positive area. For normal (0, 0, -1), u is +y and v is +x.
    v = Cross(n, u);
  }
  void Map(Vec3 p, double* x, double* y) const {
    *x = Dot(p, u);
    *y = Dot(p, v);
  }
};

// Twice the signed area of the triangle spanned by a and b, positive when b lies counter-clockwise
// from a.
double Cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

// Clips one corner at a time, adding no vertices: n corners give n - 2 triangles. The loop needs
// at least 3 corners, counter-clockwise seen from the outward side, and may be concave.
void MeshBuilder::Cap(const std::vector<int>& loop, Vec3 outward) {
  const Planar plane(outward);
  std::vector<int> remaining = loop;
  std::vector<double> xs, ys;
  auto refresh = [&] {
    xs.assign(remaining.size(), 0);
    ys.assign(remaining.size(), 0);
    for (size_t i = 0; i < remaining.size(); ++i) plane.Map(At(remaining[i]), &xs[i], &ys[i]);
  };
  while (remaining.size() > 3) {
    // The erase below shifts positions, so the coordinates are rebuilt to match remaining.
    refresh();
    const size_t n = remaining.size();
    // Take the convex corner with no other corner inside whose triangle is
    // the fattest: this keeps the caps free of slivers.
    size_t best = n;
    double bestQuality = -1;
    for (size_t i = 0; i < n; ++i) {
      const size_t p = (i + n - 1) % n, q = (i + 1) % n;
      const double area = Cross2(xs[i] - xs[p], ys[i] - ys[p], xs[q] - xs[p], ys[q] - ys[p]);
      // Reflex and straight corners are passed over for now; they can become convex as their
      // neighbours are clipped.
      if (area <= 1e-12) continue;
      bool empty = true;
      for (size_t k = 0; k < n && empty; ++k) {
        if (k == p || k == i || k == q) continue;
        const double d1 = Cross2(xs[i] - xs[p], ys[i] - ys[p], xs[k] - xs[p], ys[k] - ys[p]);
        const double d2 = Cross2(xs[q] - xs[i], ys[q] - ys[i], xs[k] - xs[i], ys[k] - ys[i]);
        const double d3 = Cross2(xs[p] - xs[q], ys[p] - ys[q], xs[k] - xs[q], ys[k] - ys[q]);
        // Points on an edge count as inside, so a corner touching the triangle also blocks it.
        if (d1 >= 0 && d2 >= 0 && d3 >= 0) empty = false;
      }
      if (!empty) continue;
      const double e1 = std::hypot(xs[i] - xs[p], ys[i] - ys[p]);
      const double e2 = std::hypot(xs[q] - xs[i], ys[q] - ys[i]);
      const double e3 = std::hypot(xs[p] - xs[q], ys[p] - ys[q]);
      // Independent of scale: an equilateral triangle scores about 0.29, a right triangle with
      // legs 10 and 1 about 0.05.
      const double quality = area / (e1 * e1 + e2 * e2 + e3 * e3);
      if (quality > bestQuality) {
        bestQuality = quality;
        best = i;
      }
    }
    if (best == n) {
      std::fprintf(stderr, "Cap: polygon of %zu corners has no ear (not simple or wrongly wound)\n", n);
      std::abort();
    }
    Tri(remaining[(best + n - 1) % n], remaining[best], remaining[(best + 1) % n]);
    remaining.erase(remaining.begin() + long(best));
  }
  Tri(remaining[0], remaining[1], remaining[2]);
}

namespace {

// Position of every point of a row along it, from 0 at the first point to
// 1 at the last (or, closed, back at the first).
std::vector<double> RowParameters(const MeshBuilder& b, const std::vector<int>& row, bool closed) {
  const size_t n = row.size();
  std::vector<double> at(n + 1, 0);
  for (size_t i = 1; i <= n; ++i) {
    if (i == n && !closed) break;
    at[i] = at[i - 1] + Length(b.At(row[i % n]) - b.At(row[i - 1]));
  }
  // The row must have some length, as this divides every entry. Steps of 1 and 3 in an open row
  // give 0, 0.25, 1.
  const double total = at[closed ? n : n - 1];
  for (double& a : at) a /= total;
  return at;
}

}  // namespace

// Like Band, with the same facing, but the rows may differ in point count. Each step uses one edge
// of one row, so open rows of 3 and 5 points give 2 + 4 = 6 triangles.
void MeshBuilder::Bridge(const std::vector<int>& lower, const std::vector<int>& upper, bool closed) {
  const size_t n = lower.size(), m = upper.size();
  const size_t lowerSteps = closed ? n : n - 1, upperSteps = closed ? m : m - 1;
  const std::vector<double> s = RowParameters(*this, lower, closed), t = RowParameters(*this, upper, closed);
  size_t i = 0, j = 0;
  while (i < lowerSteps || j < upperSteps) {
    const int a = lower[i % n], c = upper[j % m];
    // Advance along the row whose next point comes first by the share of
    // its length, so the triangles follow both rows without crossing.
    const bool advanceLower = j == upperSteps || (i < lowerSteps && s[i + 1] <= t[j + 1]);
    if (advanceLower) {
      Tri(a, lower[(i + 1) % n], c);
      ++i;
    } else {
      Tri(a, upper[(j + 1) % m], c);
      ++j;
    }
  }
}

// Cell (i, j, k) lies between lines i and i + 1, and so on, along each axis; the lines must ascend
// for faces to point outwards. Only faces between a filled and an empty cell are made, so touching
// boxes have no inner walls. One lone cell gives 8 vertices and 12 triangles.
void AddBoxUnion(MeshBuilder* builder, const std::vector<double> lines[3], bool (*filled)(int i, int j, int k)) {
  const int n[3] = {int(lines[0].size()), int(lines[1].size()), int(lines[2].size())};
  // One entry per grid point, -1 until a face first uses it, so neighbouring faces share vertices.
  std::vector<int> vertex(size_t(n[0]) * n[1] * n[2], -1);
  auto solid = [&](int i, int j, int k) {
    // n lines bound n - 1 cells. Everything outside counts as empty, which closes the outer
    // surface and keeps filled from seeing an index out of range.
    if (i < 0 || j < 0 || k < 0 || i >= n[0] - 1 || j >= n[1] - 1 || k >= n[2] - 1) return false;
    return filled(i, j, k);
  };
  auto point = [&](const int g[3]) {
    int& v = vertex[size_t(g[0]) + size_t(n[0]) * (size_t(g[1]) + size_t(n[1]) * size_t(g[2]))];
    if (v < 0) v = builder->Add({lines[0][g[0]], lines[1][g[1]], lines[2][g[2]]});
    return v;
  };
  for (int k = 0; k + 1 < n[2]; ++k) {
    for (int j = 0; j + 1 < n[1]; ++j) {
      for (int i = 0; i + 1 < n[0]; ++i) {
        if (!solid(i, j, k)) continue;
        const int cell[3] = {i, j, k};
        for (int axis = 0; axis < 3; ++axis) {
          for (int side = 0; side < 2; ++side) {
            int neighbour[3] = {i, j, k};
            neighbour[axis] += side ? 1 : -1;
            if (solid(neighbour[0], neighbour[1], neighbour[2])) continue;
            // Corners (b0, c0), (b1, c0), (b1, c1), (b0, c1) in the two
            // following axes face +axis; reversed they face -axis.
            const int b = (axis + 1) % 3, c = (axis + 2) % 3;
            int quad[4];
            const int offsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int q = 0; q < 4; ++q) {
              int g[3] = {cell[0], cell[1], cell[2]};
              // Side 1 lies on the cell's far line, side 0 on its near one.
              g[axis] += side;
              g[b] += offsets[q][0];
              g[c] += offsets[q][1];
              quad[q] = point(g);
            }
            if (side) {
              builder->Quad(quad[0], quad[1], quad[2], quad[3]);
            } else {
              builder->Quad(quad[3], quad[2], quad[1], quad[0]);
            }
          }
        }
      }
    }
  }
}

// Uses the sign of twice the enclosed area: (0,0), (1,0), (0,1) sums to 1, so it is
// counter-clockwise. Reversal happens in place and makes the last corner the first.
void OrientOutline(Outline* outline, bool counterClockwise) {
  double area = 0;
  const size_t n = outline->size();
  for (size_t i = 0; i < n; ++i) {
    const auto& p = (*outline)[i];
    const auto& q = (*outline)[(i + 1) % n];
    area += p[0] * q[1] - q[0] * p[1];
  }
  if ((area > 0) != counterClockwise) std::reverse(outline->begin(), outline->end());
}

// The point satisfies |u/a|^exponent + |v/b|^exponent = 1. Exponent 2 is an ellipse and larger
// ones are boxier: at 45 degrees with a = b = 1, exponent 4 gives 0.84 instead of 0.71. Except in
// the ellipse case with a = b, t is generally not the point's polar angle.
void SuperEllipse(double a, double b, double exponent, double t, double* u, double* v) {
  const double c = std::cos(t), s = std::sin(t);
  // The power is taken of the absolute value and the sign put back, since a negative base with a
  // fractional exponent gives NaN. cos(pi/2) is not exactly 0 in floating point, so callers
  // needing a point exactly on an axis must set the zero themselves.
  const double e = 2.0 / exponent;
  *u = a * (c < 0 ? -1 : 1) * std::pow(std::fabs(c), e);
  *v = b * (s < 0 ? -1 : 1) * std::pow(std::fabs(s), e);
}
