// The chess game's gantry arm: the rail parts (corner blocks on the four
// columns, the two side rails, the carriages running on them and the double
// cross beam between the carriages) and the gripper (trolley on the cross
// beam, hub under the turning shaft, palm bar and one of the two jaws).
//
// Each part is a half or quarter that its builder mirrors (and welds at
// 0.01 or 0.02), then scales and places; the world sizes quoted below are
// after that (rail scale 0.025, gripper scale (0.047, 0.037, 0.047) times the
// part's own factor).
#include <cmath>

#include "tools/models/generators.h"

// --- Rail ---

namespace {

// Corner block (mesh 0, mirrored in x): an octagonal block along x with a
// domed end, 0.16 x 0.17 x 0.16 after scaling, capping a column at
// (+-1.6, 1.89, +-1.6) and holding the rail ends.
AuthoredMesh CornerBlock() {
  MeshBuilder b;
  constexpr double kHalfLength = 3.2, kHalfHeight = 3.4, kHalfDepth = 3.2, kDome = 0.5;
  // Octagon in the yz plane, counter-clockwise seen from -x (z to the right).
  auto ring = [&](double x, double shrink) {
    std::vector<int> r;
    for (int k = 0; k < 8; ++k) {
      double u, v;
      SuperEllipse(kHalfDepth * shrink, kHalfHeight * shrink, 3.0, (22.5 + 45.0 * k) * M_PI / 180, &u, &v);
      r.push_back(b.Add({x, v, u}));
    }
    return r;
  };
  const std::vector<int> plane = ring(0, 1), end = ring(-kHalfLength, 0.92);
  b.Band(plane, end, true);
  // The end face domes out over two inner points, one in each half of the
  // octagon split along the chord from corner 3 to corner 7.
  double u, v;
  SuperEllipse(kHalfDepth * 0.42, kHalfHeight * 0.42, 2, 67.5 * M_PI / 180, &u, &v);
  const int p = b.Add({-kHalfLength - kDome, v, u});
  const int q = b.Add({-kHalfLength - kDome, -v, -u});
  b.Fan(p, {end[7], end[0], end[1], end[2], end[3]}, true);
  b.Fan(q, {end[3], end[4], end[5], end[6], end[7]}, true);
  return b.Finish();
}

// Side rail (mesh 1, mirrored in x and y, then stretched 20 times along z):
// a chamfered box beam from one corner block to the other, 0.104 wide and
// 0.105 high; its open ends stay inside the blocks.
AuthoredMesh SideRail() {
  MeshBuilder b;
  constexpr double a = 2.6, h = 3.0, kHalfLength = 3.2;
  auto quarter = [&](double z) {
    return std::vector<int>{b.Add({0, -h, z}), b.Add({-0.55 * a, -h, z}), b.Add({-a, -0.55 * h, z}), b.Add({-a, 0, z})};
  };
  const std::vector<int> front = quarter(kHalfLength), back = quarter(-kHalfLength);
  b.Band(front, back, false);
  return b.Finish();
}

// Carriage (mesh 2, mirrored in y and z): a sleeve 0.2 x 0.19 x 0.25 riding
// on the side rail, which passes through its hole; the cross beam ends in
// it. The data is the quarter y <= 0, z <= 0: three rings along z, each an
// outer half-loop and the half-loop of the hole.
AuthoredMesh Carriage() {
  MeshBuilder b;
  constexpr double kHalfWidth = 5.0, kHalfHeight = 3.8, kHalfDepth = 5.0;
  constexpr double kHoleWidth = 2.9, kHoleHeight = 2.4;
  auto rings = [&](double z, double shrink) {
    std::vector<int> outer, inner;
    for (int i = 0; i < 7; ++i) {  // -x side round the bottom to +x
      double u, v;
      SuperEllipse(kHalfWidth * shrink, kHalfHeight * shrink, 3.5, M_PI + M_PI * i / 6, &u, &v);
      outer.push_back(b.Add({i == 3 ? 0.0 : u, i == 0 || i == 6 ? 0.0 : v, z}));
    }
    for (int i = 0; i < 5; ++i) {  // the hole, from +x round its bottom to -x
      double u, v;
      SuperEllipse(kHoleWidth, kHoleHeight, 3.0, -M_PI * i / 4, &u, &v);
      inner.push_back(b.Add({i == 2 ? 0.0 : u, i == 0 || i == 4 ? 0.0 : v, z}));
    }
    return std::make_pair(outer, inner);
  };
  const auto end = rings(-kHalfDepth, 0.9), middle = rings(-0.8 * kHalfDepth, 1), plane = rings(0, 1);
  b.Band(end.first, middle.first, false);
  b.Band(middle.first, plane.first, false);
  b.Band(end.second, middle.second, false);
  b.Band(middle.second, plane.second, false);
  // The end face: the half-annulus between the outer loop and the hole.
  std::vector<int> face = end.first;
  face.insert(face.end(), end.second.begin(), end.second.end());
  b.Cap(std::vector<int>(face.rbegin(), face.rend()), {0, 0, -1});
  return b.Finish();
}

// Cross beam (mesh 3, mirrored in y, stretched 20 times along x, then
// mirrored in z): one of two beams 0.05 wide and 0.09 high, lying 0.07 to
// 0.12 off the centre so that the gripper's shaft runs between them.
AuthoredMesh CrossBeam() {
  MeshBuilder b;
  constexpr double kHalfLength = 3.2;
  auto half = [&](double x) {
    return std::vector<int>{b.Add({x, 0, -6.0}), b.Add({x, -2.2, -5.9}), b.Add({x, -2.6, -4.8}), b.Add({x, 0, -3.6})};
  };
  const std::vector<int> right = half(kHalfLength), left = half(-kHalfLength);
  b.Band(right, left, false);
  return b.Finish();
}

}  // namespace

AuthoredModel MakeRail() {
  AuthoredModel model;
  model.meshes = {CornerBlock(), SideRail(), Carriage(), CrossBeam()};
  return model;
}

// --- Claw ---

namespace {

// Trolley (mesh 0, quarter x <= 0, z <= 0): a rounded block 0.3 x 0.18 x
// 0.26 running on the cross beams at height 1.92, the shaft through it.
AuthoredMesh Trolley() {
  MeshBuilder b;
  constexpr double kHalfWidth = 3.2, kHalfDepth = 3.4;
  const double heights[4] = {-2.6, -2.2, 1.7, 2.1};
  const double shrink[4] = {0.88, 1, 1, 0.88};
  std::vector<std::vector<int>> rings;
  for (int r = 0; r < 4; ++r) {
    std::vector<int> ring;
    for (int i = 0; i < 6; ++i) {  // from the x = 0 plane at -z round to the z = 0 plane at -x
      double u, v;
      SuperEllipse(kHalfDepth * shrink[r], kHalfWidth * shrink[r], 3.0, M_PI / 2 * i / 5, &u, &v);
      ring.push_back(b.Add({-v, heights[r], i == 5 ? 0.0 : -u}));
    }
    rings.push_back(ring);
  }
  b.Band(rings[0], rings[1], false);
  // The sides bulge a little: the middle of the front and of the end face.
  for (int i = 0; i < 5; ++i) {
    const int a = rings[1][i], c = rings[1][i + 1], d = rings[2][i + 1], e = rings[2][i];
    if (i == 0 || i == 4) {
      const Vec3 centre = (b.At(a) + b.At(c) + b.At(d) + b.At(e)) * 0.25;
      const Vec3 outward = i == 0 ? Vec3{0, 0, -0.3} : Vec3{-0.3, 0, 0};
      b.QuadWithCentre(a, c, d, e, centre + outward);
    } else {
      b.Quad(a, c, d, e);
    }
  }
  b.Band(rings[2], rings[3], false);
  b.Fan(b.Add({0, heights[3], 0}), rings[3], false);
  b.Fan(b.Add({0, heights[0], 0}), std::vector<int>(rings[0].rbegin(), rings[0].rend()), false);
  return b.Finish();
}

// A bar along x lofted from the x = 0 plane outwards, each ring the half
// (z <= 0) of its section from top to bottom, closed by a fan about a
// point on the z = 0 plane.
struct BarRing {
  double x, halfHeight, halfDepth;
};

std::vector<int> BarSection(MeshBuilder* b, const BarRing& r, int points) {
  std::vector<int> ring;
  for (int i = 0; i < points; ++i) {
    const double a = M_PI / 2 - M_PI * i / (points - 1);  // top (+y) round the front to the bottom
    double u, v;
    SuperEllipse(r.halfDepth, r.halfHeight, 3.0, a, &u, &v);
    const bool onPlane = i == 0 || i == points - 1;
    ring.push_back(b->Add({r.x, onPlane ? (i == 0 ? r.halfHeight : -r.halfHeight) : v, onPlane ? 0.0 : -u}));
  }
  return ring;
}

// Hub (mesh 1, quarter, doubled in size): the crossbar under the turning
// shaft, 0.5 long, holding the four rods down to the palm at x = +-0.18.
AuthoredMesh Hub() {
  MeshBuilder b;
  const BarRing rings[] = {
      // x      half-height  half-depth
      {0.0, 0.75, 0.85}, {-0.6, 0.75, 0.85}, {-1.3, 0.7, 0.85}, {-1.9, 0.7, 0.85}, {-2.35, 0.62, 0.75}, {-2.6, 0.4, 0.5},
  };
  std::vector<int> previous;
  for (const BarRing& r : rings) {
    const std::vector<int> ring = BarSection(&b, r, 4);
    if (!previous.empty()) b.Band(previous, ring, false);
    previous = ring;
  }
  b.Fan(b.Add({-2.75, 0, 0}), previous, false);
  return b.Finish();
}

// Palm (mesh 2, quarter, 1.2 times): the bar the jaws slide along, 0.45
// long, 0.13 high and 0.15 deep, at height 1.22, reaching up to the rods
// from the hub, whose feet sit on two bosses on its top.
AuthoredMesh Palm() {
  MeshBuilder b;
  const BarRing rings[] = {
      // x      half-height  half-depth
      {0.0, 1.5, 1.35}, {-0.7, 1.5, 1.35}, {-1.4, 1.5, 1.35}, {-2.1, 1.5, 1.35},
      {-2.8, 1.5, 1.35}, {-3.5, 1.4, 1.25}, {-3.9, 1.0, 0.9},
  };
  std::vector<std::vector<int>> sections;
  for (const BarRing& r : rings) sections.push_back(BarSection(&b, r, 5));
  for (size_t k = 0; k + 1 < sections.size(); ++k) {
    for (int i = 0; i < 4; ++i) {
      const int a = sections[k][i], c = sections[k][i + 1], d = sections[k + 1][i + 1], e = sections[k + 1][i];
      // The bosses under the rods (x 0.18, z 0.055 in the built claw).
      if (k == 4 && i == 0) {
        const Vec3 centre = (b.At(a) + b.At(c) + b.At(d) + b.At(e)) * 0.25;
        b.QuadWithCentre(a, c, d, e, centre + Vec3{0, 0.25, 0});
      } else if (k == 4 && i == 3) {
        const Vec3 centre = (b.At(a) + b.At(c) + b.At(d) + b.At(e)) * 0.25;
        b.QuadWithCentre(a, c, d, e, centre + Vec3{0, -0.2, 0});
      } else {
        b.Quad(a, c, d, e);
      }
    }
  }
  b.Fan(b.Add({-4.1, 0, 0}), sections.back(), false);
  return b.Finish();
}

// Jaw (mesh 3, mirrored in z only): a finger plate hanging from the palm,
// its inner face at 0.075 from the axis when open (so that, closed by the
// grip widths of the handling table, it meets the pawn's ball, the
// bishop's collar, the knight's head, the rook's merlons and the queen's
// and king's crowns), with a small hook at the tip; 0.1 wide. Outline in the xy plane (x towards the outside of the claw).
AuthoredMesh Jaw() {
  MeshBuilder b;
  Outline outline = {
      // x     y
      {0.9, 0.6},   {-0.6, 0.6},  {-0.6, -0.8}, {-0.85, -1.4}, {-0.85, -4.3}, {-1.3, -4.8},
      {-1.15, -5.3}, {-0.1, -5.4}, {0.35, -4.8}, {0.3, -1.6},  {0.9, -0.6},
  };
  // Seen from -z the x axis points left: a face towards -z runs clockwise
  // in the xy plane.
  OrientOutline(&outline, false);
  constexpr double kHalfWidth = 4.2;
  std::vector<int> side, plane;
  for (const auto& p : outline) {
    side.push_back(b.Add({p[0], p[1], -kHalfWidth}));
    plane.push_back(b.Add({p[0], p[1], 0}));
  }
  const int first = b.TriangleCount();
  b.Cap(side, {0, 0, -1});
  b.SplitLargestTriangles(first, 2, {0, 0, -0.3});  // the face rises a little
  const size_t n = side.size();
  for (size_t i = 0; i < n; ++i) b.Quad(side[(i + 1) % n], side[i], plane[i], plane[(i + 1) % n]);
  return b.Finish();
}

}  // namespace

AuthoredModel MakeClaw() {
  AuthoredModel model;
  model.meshes = {Trolley(), Hub(), Palm(), Jaw()};
  return model;
}
