// The figure of the tile-floor stage: a human torso from the hips up, with
// head and upper arms, as a stack of horizontal slices.
//
// The data is one side (x >= 0 of the mirror plane, which lies at raw
// x = 4.524: the builder moves it to x = 0, mirrors and welds) and only the
// front half of the body: every slice ends on the plane z = 1.425, where the
// builder's scale of 0.04 and the stage's shift of -0.057 put world z = 0.
// The stage draws the model twice, once turned round, so the two halves meet
// there as the front and back of one two-toned figure. The hips stand on
// the tile at raw y = -6.58 (the builder lifts it by 6.58, scales by 0.04
// and raises it by 0.04, the height of a tile's top).
//
// Units are about 5 cm: hips to crown 17.5, shoulders 9.1 across.
#include <cmath>

#include "tools/models/generators.h"

namespace {

constexpr double kMirrorX = 4.524;  // the mirror plane in raw coordinates
constexpr double kBackZ = 1.425;    // the plane where front and back meet

enum class Part { Torso, ArmZone, Armpit, Shoulder, Neck, Head };

// One horizontal slice. Torso, neck and head: the half-width and front depth
// of the front quarter-ellipse and the depth of its centre point (sternum,
// chin, nose). The arm zone adds the upper arm's centre and radius; the
// shoulder also bulges the crease between arm and chest by `detail` (a
// negative value is the crease of the armpit). For the head, `detail`
// scales the depth of the point next to the centre (eye sockets, brow) and
// `ear` pushes the side out.
struct Slice {
  double y;
  Part part;
  double halfWidth, depth, centreDepth;
  double armX, armRadius;
  double detail, ear;
};

// clang-format off
const Slice kSlices[] = {
    //   y     part            width  depth  centre  arm x  arm r  detail  ear
    {-6.58, Part::Torso,      3.38,  2.00,  1.90,   0,     0,     0,      0},  // hips, standing on the tile
    {-6.05, Part::Torso,      3.42,  2.05,  1.95,   0,     0,     0,      0},
    {-5.45, Part::Torso,      3.34,  2.02,  1.94,   0,     0,     0,      0},
    {-4.85, Part::Torso,      3.12,  1.95,  1.90,   0,     0,     0,      0},  // above the hip bones
    {-4.25, Part::Torso,      2.90,  1.88,  1.86,   0,     0,     0,      0},
    {-3.65, Part::Torso,      2.76,  1.86,  1.88,   0,     0,     0,      0},  // waist
    {-3.05, Part::Torso,      2.74,  1.88,  1.94,   0,     0,     0,      0},
    {-2.50, Part::Torso,      2.75,  1.93,  2.02,   0,     0,     0,      0},
    {-2.00, Part::Torso,      2.76,  1.98,  2.10,   0,     0,     0,      0},
    {-1.50, Part::ArmZone,    2.74,  2.04,  2.18,   3.76,  0.70,  0,      0},  // arm cut off above the elbow
    {-0.95, Part::ArmZone,    2.75,  2.10,  2.26,   3.76,  0.72,  0,      0},
    {-0.40, Part::ArmZone,    2.76,  2.16,  2.36,   3.76,  0.74,  0,      0},
    {0.15,  Part::ArmZone,    2.77,  2.22,  2.46,   3.76,  0.75,  0,      0},  // lower ribs
    {0.70,  Part::ArmZone,    2.78,  2.28,  2.56,   3.76,  0.76,  0,      0},
    {1.25,  Part::ArmZone,    2.78,  2.33,  2.64,   3.76,  0.78,  0,      0},  // chest
    {1.80,  Part::ArmZone,    2.78,  2.36,  2.68,   3.76,  0.79,  0,      0},
    {2.35,  Part::ArmZone,    2.78,  2.36,  2.66,   3.76,  0.80,  0,      0},
    {2.90,  Part::Armpit,     2.80,  2.34,  2.60,   3.74,  0.82,  0,      0},  // arm meets the torso
    {3.45,  Part::Shoulder,   2.86,  2.30,  2.52,   3.70,  0.86,  -0.10,  0},
    {3.95,  Part::Shoulder,   2.90,  2.24,  2.42,   3.66,  0.90,  -0.06,  0},
    {4.40,  Part::Shoulder,   2.88,  2.14,  2.30,   3.62,  0.94,  -0.02,  0},  // widest: deltoids
    {4.80,  Part::Shoulder,   2.78,  2.00,  2.16,   3.52,  0.90,  0.04,   0},
    {5.10,  Part::Shoulder,   2.55,  1.82,  2.00,   3.32,  0.80,  0.08,   0},  // top of the shoulders
    {5.35,  Part::Shoulder,   2.10,  1.62,  1.82,   2.84,  0.62,  0.10,   0},
    {5.62,  Part::Shoulder,   1.55,  1.40,  1.58,   2.05,  0.45,  0.10,   0},  // trapezius
    {5.90,  Part::Neck,       1.26,  1.30,  1.40,   0,     0,     0,      0},
    {6.25,  Part::Neck,       1.14,  1.26,  1.32,   0,     0,     0,      0},
    {6.55,  Part::Neck,       1.14,  1.32,  1.30,   0,     0,     0,      0},
    {6.85,  Part::Head,       1.24,  1.55,  1.45,   0,     0,     1.0,    0},  // under the jaw
    {7.15,  Part::Head,       1.42,  1.90,  2.05,   0,     0,     1.0,    0},  // chin
    {7.45,  Part::Head,       1.52,  2.00,  1.95,   0,     0,     1.0,    0},  // mouth
    {8.15,  Part::Head,       1.60,  2.08,  2.46,   0,     0,     1.0,    0.26}, // nose tip, ears
    {8.50,  Part::Head,       1.62,  2.12,  2.24,   0,     0,     0.93,   0.28}, // eye sockets
    {8.85,  Part::Head,       1.63,  2.14,  2.26,   0,     0,     1.04,   0.12}, // brow
    {9.25,  Part::Head,       1.62,  2.10,  2.16,   0,     0,     1.0,    0},  // forehead
    {9.65,  Part::Head,       1.56,  2.00,  2.04,   0,     0,     1.0,    0},
    {10.05, Part::Head,       1.42,  1.82,  1.84,   0,     0,     1.0,    0},
    {10.45, Part::Head,       1.16,  1.48,  1.50,   0,     0,     1.0,    0},
    {10.80, Part::Head,       0.70,  0.90,  0.88,   0,     0,     1.0,    0},  // crown
};
// clang-format on
constexpr int kSliceCount = int(sizeof kSlices / sizeof kSlices[0]);

// Points per slice across the flat back (back centre included, side
// excluded) and round the front quarter-ellipse (side and centre included).
int BackPoints(Part part) { return part == Part::Neck ? 2 : part == Part::Head ? 4 : 3; }
int FrontPoints(Part part) { return part == Part::Neck ? 5 : part == Part::Head ? 6 : 7; }
constexpr int kArmFrontPoints = 5;   // round the arm's front half, ends included
constexpr int kArmBackPoints = 2;    // across the arm's flat back, ends excluded
constexpr int kShoulderBack = 4;     // across a shoulder slice's back, side excluded
const double kChestSteps[] = {0.38, 0.62, 0.83, 1.0};  // chest points of a shoulder slice
constexpr int kPaddingPoints = 5;    // extra points in the flat underside, for the vertex count

// The front quarter-ellipse from the side (t = 0) to the centre (t = 1).
Vec3 FrontPoint(const Slice& s, double t) {
  double u, v;
  SuperEllipse(s.halfWidth, s.depth, 2.3, t * M_PI / 2, &v, &u);  // v across, u in depth
  double depth = t >= 1 ? s.centreDepth : u;
  double x = t >= 1 ? 0.0 : v;
  if (s.part == Part::Head) {
    if (t > 0.7 && t < 1) depth *= s.detail;
    if (t < 0.3) x += s.ear * (1 - t / 0.3);
  }
  return {x, s.y, kBackZ - depth};
}

// Half loop of a torso, neck or head slice from the back centre across the
// back to the side and round the front to the front centre.
std::vector<Vec3> TorsoLoop(const Slice& s) {
  std::vector<Vec3> loop;
  const int back = BackPoints(s.part), front = FrontPoints(s.part);
  const double side = FrontPoint(s, 0).x;
  for (int i = 0; i < back; ++i) loop.push_back({side * i / back, s.y, kBackZ});
  for (int i = 0; i < front; ++i) loop.push_back(FrontPoint(s, double(i) / (front - 1)));
  return loop;
}

// A point on the front half of the upper arm, angle 0 at its outer edge.
Vec3 ArmPoint(const Slice& s, double angle) {
  return {s.armX + s.armRadius * std::cos(angle), s.y, kBackZ - s.armRadius * 1.05 * std::sin(angle)};
}

// Loop round the upper arm from its inner edge on the back plane, across its
// flat back to the outer edge and round its front back to the inner edge.
std::vector<Vec3> ArmLoop(const Slice& s) {
  std::vector<Vec3> loop;
  const double inner = s.armX - s.armRadius, outer = s.armX + s.armRadius;
  loop.push_back({inner, s.y, kBackZ});
  for (int i = 1; i <= kArmBackPoints; ++i) loop.push_back({inner + (outer - inner) * i / (kArmBackPoints + 1), s.y, kBackZ});
  for (int i = 0; i + 1 < kArmFrontPoints; ++i) loop.push_back(ArmPoint(s, M_PI * i / (kArmFrontPoints - 1)));
  return loop;
}

// Shoulder slice: the back runs out to the arm's outer edge, the loop goes
// round the front of the arm, through the crease between arm and chest and
// along the chest to the front centre.
std::vector<Vec3> ShoulderLoop(const Slice& s) {
  std::vector<Vec3> loop;
  const double outer = s.armX + s.armRadius;
  for (int i = 0; i < kShoulderBack; ++i) loop.push_back({outer * i / kShoulderBack, s.y, kBackZ});
  for (int i = 0; i < 4; ++i) loop.push_back(ArmPoint(s, M_PI / 4 * i));
  const Vec3 arm = loop.back(), chest = FrontPoint(s, kChestSteps[0]);
  loop.push_back(Lerp(arm, chest, 0.5) + Vec3{0, 0, -s.detail});
  for (double t : kChestSteps) loop.push_back(FrontPoint(s, t));
  return loop;
}

}  // namespace

AuthoredModel MakeFigure() {
  MeshBuilder b;
  std::vector<int> previousTorso, previousArm;
  for (int k = 0; k < kSliceCount; ++k) {
    const Slice& s = kSlices[k];
    std::vector<int> torso;
    switch (s.part) {
      case Part::Torso:
      case Part::Neck:
      case Part::Head:
        torso = b.AddAll(TorsoLoop(s));
        break;
      case Part::ArmZone: {
        torso = b.AddAll(TorsoLoop(s));
        const std::vector<int> arm = b.AddAll(ArmLoop(s));
        if (previousArm.empty()) {
          // The cut end of the arm, facing down.
          b.Cap(std::vector<int>(arm.rbegin(), arm.rend()), {0, -1, 0});
        } else {
          b.Band(previousArm, arm, true);
        }
        previousArm = arm;
        break;
      }
      case Part::Armpit: {
        // The torso's side and the arm's inner edge meet in one vertex.
        std::vector<Vec3> torsoPoints = TorsoLoop(s);
        std::vector<Vec3> armPoints = ArmLoop(s);
        const int back = BackPoints(s.part);
        const Vec3 meeting = {0.5 * (torsoPoints[back].x + armPoints[0].x), s.y, kBackZ};
        torsoPoints[back] = meeting;
        torso = b.AddAll(torsoPoints);
        std::vector<int> arm = {torso[back]};
        for (size_t i = 1; i < armPoints.size(); ++i) arm.push_back(b.Add(armPoints[i]));
        b.Band(previousArm, arm, true);
        b.Bridge(previousTorso, torso, false);
        // The row the shoulder above grows from: torso back, arm back and
        // front, torso front, passing the meeting vertex twice.
        std::vector<int> row(torso.begin(), torso.begin() + back + 1);
        row.insert(row.end(), arm.begin() + 1, arm.end());
        row.insert(row.end(), torso.begin() + back, torso.end());
        previousTorso = row;
        continue;
      }
      case Part::Shoulder:
        torso = b.AddAll(ShoulderLoop(s));
        break;
    }
    if (previousTorso.empty()) {
      // The flat underside, with a few more points in its largest
      // triangles to make up the vertex count.
      const int first = b.TriangleCount();
      b.Cap(std::vector<int>(torso.rbegin(), torso.rend()), {0, -1, 0});
      b.SplitLargestTriangles(first, kPaddingPoints, {0, 0, 0});
    } else {
      b.Bridge(previousTorso, torso, false);
    }
    previousTorso = torso;
  }
  b.Cap(previousTorso, {0, 1, 0});  // crown of the head
  AuthoredMesh mesh = b.Finish();
  for (Vec3& p : mesh.positions) p.x += kMirrorX;
  AuthoredModel model;
  model.meshes.push_back(std::move(mesh));
  return model;
}
