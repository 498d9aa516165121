// The packed chess parts that sit on the lathed pieces: the rook's
// crenellated top (one of eight elements), the queen's crown (one of eight
// spikes) and the king's cross (one quarter). Their raw units are those of
// the lathe profiles: the rook is scaled by 0.00201 like the lathed parts'
// 0.002, the crown by 0.0025 and lowered by 0.06, the cross by 0.018 and
// raised by 0.03, so the numbers below are chosen against the pawn to king
// profiles (base top at y = -79, r = 39; queen's crown rim r 24..28 at
// y 72..76; king's dome top at y = 82).
#include <cmath>

#include "render/matrix.h"
#include "tools/models/generators.h"

namespace {

// A point at radius r, height y and angle (degrees counter-clockwise seen
// from above) in the lathe's convention (r cos, y, -r sin).
Vec3 Around(double r, double y, double degrees) {
  const double a = degrees * M_PI / 180.0;
  return {r * std::cos(a), y, -r * std::sin(a)};
}

// The copy of a seam point that the builder's first rotated copy puts on the
// next seam, through the same single-precision matrix, so the seams weld.
Vec3 TurnedCopy(Vec3 p, double degrees) {
  Matrix4 m = Matrix4::Identity();
  m.RotateY(degrees);
  const Point3 q = TransformPointBy(m.m, {float(p.x), float(p.y), float(p.z)});
  return {q.x, q.y, q.z};
}

}  // namespace

// --- Rook top ---

namespace {

// The tower's profile (r, y), from the top of the recess on the axis down
// over the rim, the collar and the body to the skirt hidden in the base.
struct ProfilePoint {
  double r, y;
};
const ProfilePoint kRookProfile[] = {
    // r     y
    {0.0, 34.0},    // centre of the recess floor (on the axis)
    {24.0, 34.0},   // recess floor edge
    {26.5, 40.0},   // rim, inner edge
    {36.0, 40.0},   // rim, outer edge: the merlons rise from here
    {36.5, 30.0},   // top of the crenellated block
    {34.5, 16.0},   // collar below it
    {29.0, 7.0},    // neck
    {30.0, -35.0},  // body
    {33.5, -68.0},  // widening into the base
    {40.5, -80.5},  // lip resting on the base's top edge
    {37.5, -88.0},  // skirt inside the base
    {0.0, -88.0},   // bottom centre
};
constexpr int kRookPoints = 12;
constexpr int kRimInner = 2, kRimOuter = 3;         // the rim step the merlon grows from
constexpr int kMiddleFirst = 2, kMiddleLast = 6;    // profile points with a mid-element column
constexpr double kElementDegrees = 45.0;            // eight elements around
constexpr double kMerlonDegrees = 29.0;             // the merlon's share, the crenel has the rest
constexpr double kMerlonTop = 53.0;

}  // namespace

AuthoredModel MakeRookElement() {
  MeshBuilder b;
  // Columns at the element's two seams (0 and 45 degrees) and, for the top
  // part, where the merlon ends; the crenel fills the rest. The axis points are shared by both seams.
  std::vector<int> a(kRookPoints), s(kRookPoints), m(kRookPoints, -1);
  for (int p = 0; p < kRookPoints; ++p) {
    const Vec3 point = Around(kRookProfile[p].r, kRookProfile[p].y, 0);
    a[p] = b.Add(point);
    s[p] = kRookProfile[p].r == 0 ? a[p] : b.Add(TurnedCopy(point, kElementDegrees));
    if (p >= kMiddleFirst && p <= kMiddleLast) {
      m[p] = b.Add(Around(kRookProfile[p].r, kRookProfile[p].y, kMerlonDegrees));
    }
  }
  // The profile runs from the top down, so (column, next column) bands
  // face outwards as the angle grows.
  for (int p = 0; p + 1 < kRookPoints; ++p) {
    const int q = p + 1;
    if (kRookProfile[p].r == 0) {
      b.Tri(a[p], a[q], s[q]);
    } else if (kRookProfile[q].r == 0) {
      b.Tri(a[p], a[q], s[p]);
    } else if (m[p] >= 0 && m[q] >= 0) {
      if (p == kRimInner) {
        // The merlon: the first half of the rim step raised as a block.
        const std::vector<int> base = {a[p], a[q], m[q], m[p]};
        std::vector<int> top;
        for (int corner : base) top.push_back(b.Add(b.At(corner) + Vec3{0, kMerlonTop - kRookProfile[p].y, 0}));
        b.Quad(top[0], top[1], top[2], top[3]);
        b.Band(base, top, true);
      } else {
        b.Quad(a[p], a[q], m[q], m[p]);
      }
      b.Quad(m[p], m[q], s[q], s[p]);
    } else if (m[p] >= 0) {
      b.Fan(m[p], {a[p], a[q], s[q], s[p]}, false);
    } else if (m[q] >= 0) {
      b.Fan(m[q], {s[q], s[p], a[p], a[q]}, false);
    } else {
      b.Quad(a[p], a[q], s[q], s[p]);
    }
  }
  AuthoredModel model;
  model.meshes.push_back(b.Finish());
  return model;
}

// --- Queen's crown ---

namespace {

// One element of a thick zig-zag band standing on the rim of the queen's
// crown: valleys at the seams, the spike's point in the middle, a bead on
// the outer face. The band's lower edge is open, tucked into the rim.
constexpr double kCrownOuter = 23.4, kCrownInner = 21.2;      // band radii
constexpr double kCrownTipOuter = 24.8, kCrownTipInner = 22.8;  // flared point
constexpr double kCrownBottom = 79.0, kCrownValley = 85.0, kCrownTip = 96.0;
constexpr double kBeadRadius = 24.6, kBeadHeight = 84.5;
constexpr double kSpikeDegrees = 45.0;

}  // namespace

AuthoredModel MakeCrownSpike() {
  MeshBuilder b;
  const double half = kSpikeDegrees / 2;
  auto side = [&](double r, double tipR) {
    // Counter-clockwise seen from outside: along the bottom with the angle,
    // up the far seam, over the point and down the near seam.
    const int bottomNear = b.Add(Around(r, kCrownBottom, 0));
    const int bottomMiddle = b.Add(Around(r, kCrownBottom, half));
    const int bottomFar = b.Add(TurnedCopy(Around(r, kCrownBottom, 0), kSpikeDegrees));
    const int valleyFar = b.Add(TurnedCopy(Around(r, kCrownValley, 0), kSpikeDegrees));
    const int tip = b.Add(Around(tipR, kCrownTip, half));
    const int valleyNear = b.Add(Around(r, kCrownValley, 0));
    return std::vector<int>{bottomNear, bottomMiddle, bottomFar, valleyFar, tip, valleyNear};
  };
  const std::vector<int> outer = side(kCrownOuter, kCrownTipOuter);
  const std::vector<int> inner = side(kCrownInner, kCrownTipInner);
  b.Fan(b.Add(Around(kBeadRadius, kBeadHeight, half)), outer, true);
  const std::vector<int> innerReversed(inner.rbegin(), inner.rend());
  b.Cap(innerReversed, Around(-1, 0, half));
  // The two slanted top faces of the point.
  b.Quad(outer[4], inner[4], inner[5], outer[5]);
  b.Quad(outer[3], inner[3], inner[4], outer[4]);
  AuthoredModel model;
  model.meshes.push_back(b.Finish());
  return model;
}

// --- King's cross ---

namespace {

// Outline of the cross's left half (x <= 0) in the xy plane, counter-
// clockwise seen from -z, from the foot on the centre line to the top on it.
const double kCrossOutline[][2] = {
    // x     y
    {0.0, 6.9},    // foot, on the centre line (inside the king's dome)
    {-0.8, 6.9},   //
    {-0.8, 9.4},   // under the arm
    {-3.0, 9.4},   // arm end
    {-3.0, 11.0},  //
    {-0.8, 11.0},  // over the arm
    {-0.8, 12.7},  // top
    {0.0, 12.7},   // top, on the centre line
};
constexpr double kCrossHalfThickness = 0.8;

}  // namespace

AuthoredModel MakeCrossQuarter() {
  MeshBuilder b;
  std::vector<int> front, back;
  for (const auto& p : kCrossOutline) {
    front.push_back(b.Add({p[0], p[1], -kCrossHalfThickness}));
    back.push_back(b.Add({p[0], p[1], 0}));
  }
  b.Cap(front, {0, 0, -1});
  // Side faces along the outline, except its edge on the centre line.
  for (size_t i = 0; i + 1 < front.size(); ++i) b.Quad(front[i + 1], front[i], back[i], back[i + 1]);
  AuthoredModel model;
  model.meshes.push_back(b.Finish());
  return model;
}
