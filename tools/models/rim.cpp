// One of the sixteen elements of the car's wheel rim: a 22.5-degree sector
// of the rim barrel, of the small hub ring round the axle and one tapering
// spoke between them. The builder turns 15 copies round the y axis, welds
// the seams, scales by 0.004 and 0.14 and turns the axle onto x, so the raw
// units are those of the tyre's lathe profile, with y stretched by 15/14
// (the tyre's axle is scaled by 0.15, the rim's by 0.14): the barrel sits
// under the tyre's beads (r about 19, y within +-20.4) and its flanges cover
// the tyre's open inner edge. +y is the outer face of the wheel, where the
// spokes stand in front of the hub disc (y = -5.4 here) and behind the cap.
#include <cmath>

#include "render/matrix.h"
#include "tools/models/generators.h"

namespace {

constexpr double kSectorDegrees = 22.5;

// Rim barrel section (r, y), clockwise with r to the right: down the outer
// face under the tyre, round the back flange, up the inside, over the front
// flange. The spoke grows from the inner step between points 9 and 10.
const double kBarrel[][2] = {
    // r     y
    {20.6, 21.0},   // front flange rim
    {18.7, 19.6},   // under the front bead
    {18.5, 0.0},    // well
    {18.7, -19.6},  // under the back bead
    {20.4, -21.2},  // back flange rim
    {19.6, -22.2},  //
    {17.6, -21.8},  // back lip
    {16.6, -18.0},  // inside
    {16.4, 0.0},    //
    {16.6, 9.0},    // spoke root, lower edge
    {17.0, 16.5},   // spoke root, upper edge
    {18.6, 22.2},   // front lip
};
constexpr int kBarrelPoints = 12;
constexpr int kBarrelRoot = 9;

// Hub ring round the axle: an oval section about (5.6, 5.0), clockwise from
// its top; the spoke leaves from the step between points 1 and 2.
constexpr double kHubR = 5.6, kHubY = 5.0, kHubHalfR = 1.5, kHubHalfY = 2.6;
constexpr int kHubPoints = 8;
constexpr int kHubRoot = 1;

constexpr int kSpokeRings = 5;
constexpr double kSpokeWaist = 0.3;  // how much the spoke narrows halfway

Vec3 Around(double r, double y, double degrees) {
  const double a = degrees * M_PI / 180.0;
  return {r * std::cos(a), y, -r * std::sin(a)};
}

// The far seam is the near one turned by the same single-precision matrix
// as the builder's first copy, so that the seams weld at its tolerance of
// 0.00001.
Vec3 TurnedCopy(Vec3 p) {
  Matrix4 m = Matrix4::Identity();
  m.RotateY(kSectorDegrees);
  const Point3 q = TransformPointBy(m.m, {float(p.x), float(p.y), float(p.z)});
  return {q.x, q.y, q.z};
}

struct Columns {
  std::vector<int> nearSeam, middle, farSeam;
};

Columns AddColumns(MeshBuilder* b, const Outline& section) {
  Columns c;
  for (const auto& p : section) {
    const Vec3 nearPoint = Around(p[0], p[1], 0);
    // Stored as floats, as the packed data will hold them.
    c.nearSeam.push_back(b->Add({float(nearPoint.x), float(nearPoint.y), float(nearPoint.z)}));
    c.middle.push_back(b->Add(Around(p[0], p[1], kSectorDegrees / 2)));
    c.farSeam.push_back(b->Add(TurnedCopy(nearPoint)));
  }
  return c;
}

// Bands from the near seam to the middle and on to the far seam, leaving
// out the quad of the spoke's root (near seam to middle at step `root`).
void AddSector(MeshBuilder* b, const Columns& c, int root) {
  const int n = int(c.nearSeam.size());
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    if (i != root) b->Quad(c.nearSeam[i], c.nearSeam[j], c.middle[j], c.middle[i]);
    b->Quad(c.middle[i], c.middle[j], c.farSeam[j], c.farSeam[i]);
  }
}

}  // namespace

AuthoredModel MakeRimElement() {
  MeshBuilder b;
  Outline barrel, hub;
  for (const auto& p : kBarrel) barrel.push_back({p[0], p[1]});
  for (int i = 0; i < kHubPoints; ++i) {
    const double a = 2 * M_PI * i / kHubPoints;
    hub.push_back({kHubR + kHubHalfR * std::sin(a), kHubY + kHubHalfY * std::cos(a)});
  }
  const Columns rim = AddColumns(&b, barrel), axle = AddColumns(&b, hub);
  AddSector(&b, rim, kBarrelRoot);
  AddSector(&b, axle, kHubRoot);

  // The spoke: from the barrel's root quad (facing the axle) to the hub's
  // (facing out), corners matched lower edge to lower edge.
  const int i = kBarrelRoot, j = kHubRoot;
  const std::vector<int> from = {rim.nearSeam[i], rim.nearSeam[i + 1], rim.middle[i + 1], rim.middle[i]};
  const std::vector<int> to = {axle.nearSeam[j + 1], axle.nearSeam[j], axle.middle[j], axle.middle[j + 1]};
  std::vector<int> previous = from;
  for (int k = 1; k <= kSpokeRings; ++k) {
    const double t = double(k) / (kSpokeRings + 1);
    std::vector<Vec3> corners;
    Vec3 centre{};
    for (int c = 0; c < 4; ++c) {
      corners.push_back(Lerp(b.At(from[c]), b.At(to[c]), t));
      centre = centre + corners.back() * 0.25;
    }
    const double squeeze = 1 - kSpokeWaist * std::sin(M_PI * t);
    std::vector<int> ring;
    for (const Vec3& p : corners) ring.push_back(b.Add(centre + (p - centre) * squeeze));
    b.Band(previous, ring, true);
    previous = ring;
  }
  b.Band(previous, to, true);
  AuthoredModel model;
  model.meshes.push_back(b.Finish());
  return model;
}
