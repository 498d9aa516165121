// The knight's head: half of it (z <= 0), mirrored about z = 0 and welded
// by the builder, then subdivided and smoothed into a rounded relief. The
// shape is the classic side silhouette (collar, chest, jaw, muzzle, ear,
// mane) lying on the mirror plane, with two contours stepping in towards
// the cheek: a rim ring just inside the outline and a cheek contour, whose
// polygon closes the side. The depth grows towards the bottom so that the
// collar is round and covers the opening at the top of the lathed base.
//
// Raw units: the builder scales by 0.019, shifts by (0.017, -0.01, 0) and
// turns the head by 90 degrees about y, so the muzzle at -x ends up facing
// +z (the dark side) on the light pieces; the bottom at y = -8.4 sits just
// inside the base (its lip is at world y -0.158, radius 0.079).
#include <algorithm>
#include <cmath>

#include "tools/models/generators.h"

namespace {

// Silhouette on the mirror plane, clockwise in the xy plane (x right, y up,
// head facing -x), from the front of the foot round to the back of it.
const double kOutline[][2] = {
    // x     y
    {-4.3, -8.4},  // foot, front
    {-4.5, -7.7},  // collar
    {-3.4, -6.3},  // chest
    {-4.0, -5.0},  //
    {-4.5, -3.3},  //
    {-3.7, -0.9},  // throat
    {-2.9, 0.3},   //
    {-2.8, 1.2},   // corner of the jaw
    {-4.3, 1.0},   // under the chin
    {-6.0, 1.3},   //
    {-7.0, 1.8},   // lower lip
    {-7.6, 2.6},   // muzzle
    {-7.4, 3.5},   // nose
    {-6.6, 4.1},   //
    {-4.8, 4.9},   // bridge of the nose
    {-3.4, 5.9},   // forehead
    {-2.9, 6.8},   // ear
    {-2.2, 8.2},   // ear tip
    {-1.1, 6.9},   //
    {-0.4, 6.5},   // poll
    {1.2, 5.7},    // mane
    {2.6, 4.2},    //
    {3.4, 2.3},    //
    {3.8, 0.2},    //
    {4.2, -4.4},   //
    {3.8, -6.6},   // collar
    {4.5, -7.6},   //
    {4.3, -8.4},   // foot, back
};

// The cheek contour, same direction, well inside the outline (it leaves
// out the ear, which stays thin).
const double kCheek[][2] = {
    // x     y
    {-1.2, -8.4}, {-2.0, -7.4}, {-2.5, -5.6}, {-3.0, -3.4}, {-2.5, -1.2}, {-1.9, 0.6}, {-3.0, 2.0},
    {-5.6, 2.2},  {-6.1, 3.1},  {-5.3, 3.8},  {-3.6, 4.6},  {-2.3, 5.4},  {-1.0, 5.6}, {0.8, 4.9},
    {2.1, 3.3},   {2.6, 1.0},   {2.9, -1.6},  {3.0, -4.4},  {2.2, -6.3},  {1.2, -8.4},
};

constexpr double kFootY = -8.4;
constexpr double kRimDepth = 0.8;   // rim ring depth as a share of the half-thickness
constexpr double kRimInset = 0.22;  // rim ring inset as a share of the half-thickness

double Ramp(double v, double from, double to) { return std::clamp((v - from) / (to - from), 0.0, 1.0); }

// Half-thickness of the head at a point of the side: round collar, slimmer
// neck, a broad head, tapering muzzle and ear.
// The head is as thick as the gripper's knight grip width asks for (0.055
// after scaling, at the height the jaws close on).
double HalfThickness(double x, double y) {
  double t = 4.3 + (2.6 - 4.3) * Ramp(y, -7.0, -5.0);
  t += (2.8 - 2.6) * Ramp(y, -2.0, 3.0);
  t -= 1.0 * Ramp(-x, 3.5, 7.6);
  t -= 1.5 * Ramp(y, 6.4, 8.2);
  return t;
}

}  // namespace

AuthoredModel MakeKnightHalf() {
  MeshBuilder b;
  const int n = int(sizeof kOutline / sizeof kOutline[0]);
  std::vector<int> outline, rim, cheek;
  for (int i = 0; i < n; ++i) outline.push_back(b.Add({kOutline[i][0], kOutline[i][1], 0}));
  for (int i = 0; i < n; ++i) {
    const double* p = kOutline[(i + n - 1) % n];
    const double* c = kOutline[i];
    const double* q = kOutline[(i + 1) % n];
    // Inward normals of the two edges (the interior lies to the right of a
    // clockwise outline), averaged into the corner's bisector.
    auto inward = [](const double* from, const double* to) {
      const double dx = to[0] - from[0], dy = to[1] - from[1], l = std::hypot(dx, dy);
      return Vec3{dy / l, -dx / l, 0};
    };
    const Vec3 n1 = inward(p, c), n2 = inward(c, q);
    Vec3 bisector = Normalised(n1 + n2);
    const double stretch = 1.0 / std::max(0.8, Dot(bisector, n1));
    const double t = HalfThickness(c[0], c[1]);
    Vec3 point = Vec3{c[0], c[1], -kRimDepth * t} + bisector * (kRimInset * t * stretch);
    if (c[1] == kFootY) point.y = kFootY;  // the foot stays flat
    rim.push_back(b.Add(point));
  }
  for (const auto& c : kCheek) cheek.push_back(b.Add({c[0], c[1], -HalfThickness(c[0], c[1])}));
  b.Band(outline, rim, true);
  b.Bridge(rim, cheek, true);
  b.Cap(cheek, {0, 0, -1});
  AuthoredModel model;
  model.meshes.push_back(b.Finish());
  return model;
}
