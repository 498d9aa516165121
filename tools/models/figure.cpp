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

// One horizontal slice: the torso's (or neck's or head's) half-width and
// front depth, the front-centre depth (nose, chin, chest), and where the
// upper arm stands at this height.
struct Slice {
  double y;
  Part part;
  double halfWidth, depth, centreDepth;  // torso / neck / head
  double armX, armRadius;                // upper arm centre and radius
};

// clang-format off
const Slice kSlices[] = {
    //   y     part            width  depth  centre  arm x  arm r
    {-6.58, Part::Torso,      3.40,  2.05,  1.95,   0,     0},     // hips, standing on the tile
    {-6.05, Part::Torso,      3.42,  2.10,  2.00,   0,     0},
    {-5.45, Part::Torso,      3.33,  2.06,  1.98,   0,     0},
    {-4.85, Part::Torso,      3.14,  1.98,  1.92,   0,     0},     // above the hip bones
    {-4.25, Part::Torso,      2.94,  1.92,  1.88,   0,     0},
    {-3.65, Part::Torso,      2.82,  1.90,  1.88,   0,     0},     // waist
    {-3.05, Part::Torso,      2.80,  1.92,  1.92,   0,     0},
    {-2.50, Part::Torso,      2.82,  1.96,  1.98,   0,     0},
    {-2.00, Part::Torso,      2.85,  2.00,  2.04,   0,     0},
    {-1.50, Part::ArmZone,    2.84,  2.05,  2.10,   3.80,  0.74},  // arm cut off above the elbow
    {-0.95, Part::ArmZone,    2.85,  2.10,  2.18,   3.81,  0.76},
    {-0.40, Part::ArmZone,    2.86,  2.16,  2.28,   3.82,  0.78},
    {0.15,  Part::ArmZone,    2.87,  2.22,  2.40,   3.83,  0.80},  // lower ribs
    {0.70,  Part::ArmZone,    2.88,  2.28,  2.52,   3.84,  0.82},
    {1.25,  Part::ArmZone,    2.88,  2.33,  2.62,   3.85,  0.84},  // chest
    {1.80,  Part::ArmZone,    2.88,  2.36,  2.66,   3.86,  0.86},
    {2.35,  Part::ArmZone,    2.87,  2.36,  2.64,   3.86,  0.88},
    {2.90,  Part::Armpit,     2.90,  2.34,  2.58,   3.84,  0.90},  // arm meets the torso
    {3.45,  Part::Shoulder,   3.00,  2.30,  2.50,   3.78,  0.94},
    {3.95,  Part::Shoulder,   3.02,  2.24,  2.40,   3.70,  0.96},
    {4.40,  Part::Shoulder,   2.98,  2.14,  2.28,   3.60,  0.966}, // widest: deltoids
    {4.80,  Part::Shoulder,   2.80,  2.00,  2.14,   3.45,  0.93},
    {5.15,  Part::Shoulder,   2.45,  1.80,  1.98,   3.20,  0.82},
    {5.45,  Part::Shoulder,   1.85,  1.55,  1.80,   2.70,  0.62},  // top of the shoulders
    {5.75,  Part::Neck,       1.28,  1.30,  1.40,   0,     0},
    {6.10,  Part::Neck,       1.16,  1.28,  1.36,   0,     0},
    {6.45,  Part::Neck,       1.14,  1.32,  1.34,   0,     0},
    {6.80,  Part::Neck,       1.22,  1.50,  1.46,   0,     0},     // under the jaw
    {7.10,  Part::Head,       1.45,  1.95,  2.10,   0,     0},     // chin
    {7.45,  Part::Head,       1.58,  2.05,  2.00,   0,     0},     // mouth
    {7.80,  Part::Head,       1.66,  2.12,  2.12,   0,     0},
    {8.15,  Part::Head,       1.72,  2.18,  2.48,   0,     0},     // nose tip
    {8.50,  Part::Head,       1.76,  2.22,  2.30,   0,     0},     // eyes
    {8.85,  Part::Head,       1.79,  2.24,  2.30,   0,     0},     // brow
    {9.25,  Part::Head,       1.80,  2.20,  2.18,   0,     0},     // forehead
    {9.65,  Part::Head,       1.76,  2.10,  2.06,   0,     0},
    {10.05, Part::Head,       1.62,  1.90,  1.86,   0,     0},
    {10.45, Part::Head,       1.34,  1.56,  1.52,   0,     0},
    {10.80, Part::Head,       0.80,  0.96,  0.92,   0,     0},     // crown
};
// clang-format on
constexpr int kSliceCount = int(sizeof kSlices / sizeof kSlices[0]);

// Points per slice: across the flat back, around the front quarter-ellipse,
// and around the upper arm's front half.
int BackPoints(Part part) {
  switch (part) {
    case Part::Torso: return 3;
    case Part::ArmZone: case Part::Armpit: return 3;
    case Part::Shoulder: return 3;
    case Part::Neck: return 3;
    case Part::Head: return 4;
  }
  return 3;
}
int FrontPoints(Part part) {
  switch (part) {
    case Part::Torso: return 7;
    case Part::ArmZone: case Part::Armpit: return 7;
    case Part::Shoulder: return 6;
    case Part::Neck: return 5;
    case Part::Head: return 6;
  }
  return 6;
}
constexpr int kArmFrontPoints = 5;  // around the arm's front half, ends included
constexpr int kArmBackPoints = 2;   // across the arm's flat back, ends excluded
constexpr double kChestStart = 0.3; // where the chest leaves the shoulder's arm, 0 side .. 1 centre

// The front quarter-ellipse from the side (t = 0) to the centre (t = 1).
Vec3 FrontPoint(const Slice& s, double t) {
  const double a = t * M_PI / 2;
  // A slightly squared ellipse, except the very centre, whose depth is set
  // per slice (sternum, nose, chin).
  double u, v;
  SuperEllipse(s.halfWidth, s.depth, 2.3, a, &v, &u);  // u across, v in depth
  const double depth = t >= 1 ? s.centreDepth : u;
  return {v < 1e-9 ? 0.0 : v, s.y, kBackZ - depth};
}

// Half loop of a torso, neck or head slice from the back centre across the
// back to the side and round the front to the front centre.
std::vector<Vec3> TorsoLoop(const Slice& s) {
  std::vector<Vec3> loop;
  const int back = BackPoints(s.part), front = FrontPoints(s.part);
  for (int i = 0; i < back; ++i) loop.push_back({s.halfWidth * i / back, s.y, kBackZ});
  for (int i = 0; i < front; ++i) loop.push_back(FrontPoint(s, double(i) / (front - 1)));
  return loop;
}

// Loop round the upper arm from its inner edge on the back plane, across its
// flat back to the outer edge and round its front back to the inner edge.
std::vector<Vec3> ArmLoop(const Slice& s) {
  std::vector<Vec3> loop;
  const double inner = s.armX - s.armRadius, outer = s.armX + s.armRadius;
  loop.push_back({inner, s.y, kBackZ});
  for (int i = 1; i <= kArmBackPoints; ++i) loop.push_back({inner + (outer - inner) * i / (kArmBackPoints + 1), s.y, kBackZ});
  for (int i = 0; i + 1 < kArmFrontPoints; ++i) {
    const double a = M_PI * i / (kArmFrontPoints - 1);
    loop.push_back({s.armX + s.armRadius * std::cos(a), s.y, kBackZ - s.armRadius * 1.05 * std::sin(a)});
  }
  return loop;
}

// Shoulder slice: the torso's back runs on into the arm's back, then the
// loop goes round the arm's front, dips into the armpit groove and follows
// the chest to the front centre.
std::vector<Vec3> ShoulderLoop(const Slice& s) {
  std::vector<Vec3> loop;
  const double outer = s.armX + s.armRadius;
  const int back = BackPoints(s.part) + 2;
  for (int i = 0; i < back; ++i) loop.push_back({outer * i / back, s.y, kBackZ});
  for (int i = 0; i + 1 < kArmFrontPoints; ++i) {
    const double a = M_PI * 0.78 * i / (kArmFrontPoints - 2);
    loop.push_back({s.armX + s.armRadius * std::cos(a), s.y, kBackZ - s.armRadius * 1.05 * std::sin(a)});
  }
  // The chest starts in front of the arm: the part of the quarter-ellipse
  // nearer the side is hidden in the shoulder.
  const int front = FrontPoints(s.part);
  for (int i = 0; i + 1 < front; ++i) loop.push_back(FrontPoint(s, kChestStart + (1 - kChestStart) * i / (front - 2)));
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
      // The flat underside, with one more point in its largest triangle to
      // make up the vertex count.
      const int first = b.TriangleCount();
      b.Cap(std::vector<int>(torso.rbegin(), torso.rend()), {0, -1, 0});
      int largest = first;
      double largestArea = 0;
      for (int t = first; t < b.TriangleCount(); ++t) {
        const Triangle& tri = b.TriangleAt(t);
        const double area = Length(Cross(b.At(tri[1]) - b.At(tri[0]), b.At(tri[2]) - b.At(tri[0])));
        if (area > largestArea) largestArea = area, largest = t;
      }
      const Triangle& tri = b.TriangleAt(largest);
      b.SplitTriangle(largest, (b.At(tri[0]) + b.At(tri[1]) + b.At(tri[2])) * (1.0 / 3));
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
