// The instance meshes of the macro structures: a flat hexagonal ring with a
// bar, and three crossed bars. Both are halves that the builder mirrors
// about x = 0 without welding, then subdivides and smooths; each half is
// therefore made to survive smoothing on its own: the parts that reach the
// mirror plane run a little past it, so the two smoothed halves overlap
// instead of shrinking apart into a crack.
#include <cmath>

#include "tools/models/generators.h"

namespace {

// --- Hexagonal ring ---

// A washer-like hexagonal ring lying flat in the xz plane, centred on the
// -x side, with a bar from its flat +x side out past the mirror plane:
// mirrored, two rings joined by the bar.
constexpr double kRingCentreX = -6.8;
constexpr double kRingOuter = 5.4;    // corner radius of the outer hexagon
constexpr double kRingInner = 3.5;    // corner radius of the hole
constexpr double kRingHalfThickness = 0.9;
constexpr double kBarHalfWidth = 1.0;   // in z
constexpr double kBarHalfHeight = 0.6;  // in y
constexpr double kBarNeckX = -1.2;      // where the flare from the ring ends
constexpr double kBarEndX = 1.0;        // past the mirror plane (see above)

}  // namespace

AuthoredModel MakeHexRing() {
  MeshBuilder b;
  // Cross-section loops at the six corners (30, 90, ... degrees around y,
  // counter-clockwise seen from above), each outer top, outer bottom, inner
  // bottom, inner top: the order that makes Band face outwards.
  std::vector<std::vector<int>> loops;
  for (int k = 0; k < 6; ++k) {
    const double a = (30.0 + 60.0 * k) * M_PI / 180.0;
    const Vec3 d = {std::cos(a), 0, -std::sin(a)};
    const Vec3 c = {kRingCentreX, 0, 0};
    const double h = kRingHalfThickness;
    loops.push_back({b.Add(c + d * kRingOuter + Vec3{0, h, 0}), b.Add(c + d * kRingOuter + Vec3{0, -h, 0}),
                     b.Add(c + d * kRingInner + Vec3{0, -h, 0}), b.Add(c + d * kRingInner + Vec3{0, h, 0})});
  }
  for (int k = 0; k < 6; ++k) {
    const std::vector<int>& lower = loops[(k + 5) % 6];
    const std::vector<int>& upper = loops[k];
    if (k != 0) {
      b.Band(lower, upper, true);
      continue;
    }
    // The segment from the corner at 330 degrees to the one at 30 faces +x:
    // its outer face grows the bar instead of being closed.
    for (int i = 1; i < 4; ++i) b.Quad(lower[i], lower[(i + 1) % 4], upper[(i + 1) % 4], upper[i]);
    const std::vector<int> face = {lower[0], lower[1], upper[1], upper[0]};
    auto section = [&](double x) {
      // Same corner order as the face: top +z, bottom +z, bottom -z, top -z.
      return std::vector<int>{b.Add({x, kBarHalfHeight, kBarHalfWidth}), b.Add({x, -kBarHalfHeight, kBarHalfWidth}),
                              b.Add({x, -kBarHalfHeight, -kBarHalfWidth}), b.Add({x, kBarHalfHeight, -kBarHalfWidth})};
    };
    const std::vector<int> neck = section(kBarNeckX), end = section(kBarEndX);
    b.Band(face, neck, true);
    b.Band(neck, end, true);
  }
  AuthoredModel model;
  model.meshes.push_back(b.Finish());
  return model;
}

// --- Three crossed bars ---

namespace {

// Bars of square section along x, y and z through the origin, as a union of
// boxes: the -x bar in two cells, the y and z bars cut lengthwise by the
// mirror plane (their half reaches kJackOverlap past it).
constexpr double kJackArm = 8.4;       // half-length of each bar
constexpr double kJackSplit = 4.4;     // grid line along the -x bar
constexpr double kJackHalfWidth = 1.5; // half-width of the bars
constexpr double kJackOverlap = 1.0;

bool JackCell(int i, int j, int k) {
  const bool middleY = j == 1, middleZ = k == 1;
  if (i < 2) return middleY && middleZ;  // the -x bar
  return middleY || middleZ;             // centre, y bar and z bar
}

}  // namespace

AuthoredModel MakeJack() {
  MeshBuilder b;
  const double a = kJackArm, w = kJackHalfWidth;
  const std::vector<double> lines[3] = {{-a, -kJackSplit, -w, kJackOverlap}, {-a, -w, w, a}, {-a, -w, w, a}};
  AddBoxUnion(&b, lines, JackCell);
  AuthoredModel model;
  model.meshes.push_back(b.Finish());
  return model;
}
