// The open-wheel racing car: half of it (x <= 0), eleven meshes.
//
// Raw units: the builder mirrors the half about x = 0, scales by 0.01348
// (0.0005 x 26.96) and welds, so the wheel table's wheel centres
// (x +-0.055, y -0.02, z 0.09 front and -0.125 rear) are at x = +-4.08,
// y = -1.48, z = 6.68 and -9.27 here, the tyres have radius 1.45 and span
// x 3.0 .. 5.15, and the ground (after the car's placement lifts it by
// 0.0395) is at y = -2.93. The nose points to +z, where the steered front
// wheels are and where the car drives on the track.
//
//   0 body (painted)          1 floor             2 front wing
//   3 rear wing               4 driver's helmet   5 white paint pieces
//   6 black paint band        7 rear wing end plate
//   8 rear wing pylon         9 headlight lens    10 headlight housing
//
// Meshes 5 and 6 are never drawn on the car: the builder renders them from
// above into the paint picture, which the body's shader maps back by x and
// z (see PaintPoint below).
#include <algorithm>
#include <cmath>

#include "tools/models/generators.h"

namespace {

// --- Helpers ---

// A closed loop given as (z, y) pairs that runs counter-clockwise seen
// from -x (where z points right) faces outwards when banded towards -x.
void FacingMinusX(Outline* loop) { OrientOutline(loop, true); }

std::vector<int> AddLoopAtX(MeshBuilder* b, const Outline& loop, double x,
                            double dz = 0, double dy = 0, double scale = 1) {
  double cz = 0, cy = 0;
  for (const auto& p : loop) {
    cz += p[0] / loop.size();
    cy += p[1] / loop.size();
  }
  std::vector<int> ring;
  for (const auto& p : loop) {
    ring.push_back(b->Add({x, cy + (p[1] - cy) * scale + dy, cz + (p[0] - cz) * scale + dz}));
  }
  return ring;
}

// --- Body ---

// Cross-sections from the tail to the nose; each lists (x, y) from the top
// centre round the side (x > 0 here, negated for the x <= 0 half) to the
// bottom centre.
struct BodySlice {
  double z;
  Outline points;
};

// clang-format off
const BodySlice kBody[] = {
    {-10.9, {{0, -0.9}, {0.45, -0.95}, {0.6, -1.45}, {0.5, -1.9}, {0, -1.95}}},                        // gearbox end
    {-10.0, {{0, -0.7}, {0.55, -0.75}, {0.8, -1.1}, {0.8, -1.65}, {0.65, -2.0}, {0, -2.05}}},
    {-8.8,  {{0, -0.5}, {0.6, -0.55}, {0.9, -0.9}, {0.95, -1.5}, {0.85, -2.1}, {0, -2.2}}},              // between the rear wheels
    {-7.5,  {{0, -0.2}, {0.6, -0.25}, {1.0, -0.6}, {1.15, -1.4}, {1.05, -2.2}, {0, -2.35}}},
    {-6.2,  {{0, 0.15}, {0.65, 0.1}, {1.05, -0.2}, {1.6, -0.75}, {1.8, -1.5}, {1.65, -2.3}, {0, -2.45}}}, // sidepods taper
    {-4.8,  {{0, 0.5}, {0.65, 0.45}, {1.1, 0.1}, {2.2, -0.6}, {2.5, -1.4}, {2.35, -2.3}, {0, -2.45}}},
    {-3.3,  {{0, 0.95}, {0.6, 0.9}, {1.0, 0.35}, {1.7, -0.15}, {2.75, -0.75}, {2.95, -1.5}, {2.8, -2.3}, {0, -2.45}}},
    {-2.55, {{0, 1.15}, {0.6, 1.1}, {0.95, 0.5}, {1.6, 0.0}, {2.8, -0.72}, {3.0, -1.48}, {2.85, -2.3}, {0, -2.45}}},
    {-1.8,  {{0, 1.3}, {0.6, 1.25}, {0.9, 0.6}, {1.5, 0.15}, {2.85, -0.7}, {3.05, -1.45}, {2.9, -2.3}, {0, -2.45}}},  // air box
    {-0.6,  {{0, 1.25}, {0.55, 1.2}, {0.85, 0.55}, {1.4, 0.25}, {2.9, -0.7}, {3.05, -1.4}, {2.9, -2.3}, {0, -2.45}}}, // behind the head
    {0.3,   {{0, -0.45}, {0.7, -0.4}, {1.2, 0.35}, {1.5, 0.3}, {2.95, -0.7}, {3.1, -1.4}, {2.95, -2.3}, {0, -2.45}}}, // cockpit
    {1.5,   {{0, -0.55}, {0.8, -0.5}, {1.15, 0.35}, {1.55, 0.35}, {2.9, -0.75}, {3.05, -1.4}, {2.9, -2.3}, {0, -2.45}}}, // sidepod mouths
    {2.3,   {{0, -0.4}, {0.75, -0.35}, {1.2, 0.4}, {1.55, 0.35}, {1.65, -0.6}, {1.55, -2.3}, {0, -2.45}}},
    {3.5,   {{0, 0.45}, {0.6, 0.45}, {1.25, 0.3}, {1.45, -0.7}, {1.5, -1.5}, {1.35, -2.25}, {0, -2.4}}},  // dashboard
    {4.9,   {{0, 0.1}, {1.05, 0.0}, {1.3, -0.9}, {1.3, -1.6}, {1.2, -2.2}, {0, -2.35}}},
    {6.4,   {{0, -0.15}, {0.95, -0.25}, {1.15, -1.1}, {1.0, -2.1}, {0, -2.25}}},                        // between the front wheels
    {7.9,   {{0, -0.45}, {0.8, -0.55}, {1.0, -1.3}, {0.8, -2.05}, {0, -2.15}}},
    {9.4,   {{0, -0.8}, {0.65, -0.9}, {0.8, -1.45}, {0.6, -2.05}, {0, -2.15}}},
    {10.6,  {{0, -1.05}, {0.45, -1.15}, {0.55, -1.6}, {0.4, -2.05}, {0, -2.2}}},   // resting on the wing
};
// clang-format on
const Vec3 kTailTip = {0, -1.4, -11.5};
const Vec3 kNoseTip = {0, -1.5, 11.3};

AuthoredMesh Body() {
  MeshBuilder b;
  std::vector<int> previous;
  for (const BodySlice& slice : kBody) {
    std::vector<int> row;
    for (const auto& p : slice.points) row.push_back(b.Add({-p[0], p[1], slice.z}));
    if (previous.empty()) {
      b.Fan(b.Add(kTailTip), std::vector<int>(row.rbegin(), row.rend()), false);
    } else {
      b.Bridge(previous, row, false);
    }
    previous = row;
  }
  b.Fan(b.Add(kNoseTip), previous, false);
  return b.Finish();
}

// --- Floor ---

// The flat floor under the car, from the front of the sidepods to the
// diffuser, reaching 0.3 past the sidepods: a side profile (z, y) lofted
// outwards from the centre in six sections; its outer edge face carries
// four more points for the vertex count.
AuthoredMesh Floor() {
  MeshBuilder b;
  Outline profile = {
      // z     y
      {4.6, -2.36}, {0.0, -2.36}, {-6.5, -2.36}, {-9.6, -2.0},
      {-9.6, -2.3}, {-6.5, -2.66}, {0.0, -2.66}, {4.6, -2.6},
  };
  FacingMinusX(&profile);
  const double xs[] = {0, -0.8, -1.6, -2.4, -3.0, -3.3};
  const double shrink[] = {1, 1, 1, 1, 0.99, 0.97};
  std::vector<int> previous;
  for (int k = 0; k < 6; ++k) {
    // Beside the gearbox the floor stops short of the rear tyres (their
    // inner faces are at x = 3.0 from z = -7.8 back).
    Outline section = profile;
    if (xs[k] < -2.7) {
      for (auto& p : section) p[0] = std::max(p[0], -7.4);
    }
    const std::vector<int> ring = AddLoopAtX(&b, section, xs[k], 0, 0, shrink[k]);
    if (!previous.empty()) b.Band(previous, ring, true);
    previous = ring;
  }
  const int first = b.TriangleCount();
  b.Cap(previous, {-1, 0, 0});
  b.SplitLargestTriangles(first, 4, {-0.1, 0, 0});
  return b.Finish();
}

// --- Wings ---

// Front wing: a main plane and a flap drawn as one section with a slot
// between them, from the centre line out to the tip, which rises a little.
AuthoredMesh FrontWing() {
  MeshBuilder b;
  Outline section = {
      // z     y  (on the 0.1 grid of the encoding)
      {12.4, -2.5},                                                                  // leading edge
      {12.2, -2.7}, {11.8, -2.8}, {11.5, -2.8}, {11.2, -2.8}, {10.7, -2.7}, {10.3, -2.5},  // underside
      {10.0, -2.2}, {9.8, -1.9},  {9.7, -1.7},                                       // flap, rising
      {9.9, -1.7},  {10.2, -1.9}, {10.5, -2.1}, {10.9, -2.3},                        // top of the flap
      {11.3, -2.4}, {11.8, -2.4}, {12.1, -2.4}, {12.3, -2.4},                        // top
  };
  FacingMinusX(&section);
  const std::vector<int> centre = AddLoopAtX(&b, section, 0);
  const std::vector<int> tip = AddLoopAtX(&b, section, -5.2, -0.2, 0.1);
  b.Band(centre, tip, true);
  const int first = b.TriangleCount();
  b.Cap(tip, {-1, 0, 0});
  b.SplitLargestTriangles(first, 8, {0, 0, 0});
  return b.Finish();
}

// Rear wing: a thick single-element wing high over the gearbox, in eight
// sections from the centre to the end plate.
AuthoredMesh RearWing() {
  MeshBuilder b;
  Outline section = {
      // z      y
      {-10.8, 1.6}, {-11.6, 2.0}, {-12.7, 1.8}, {-11.7, 1.3},
  };
  FacingMinusX(&section);
  const double xs[] = {0, -0.5, -1.0, -1.5, -2.0, -2.5, -3.0, -3.3};
  std::vector<int> previous;
  for (double x : xs) {
    // A slight downward bow towards the end plates.
    const double droop = -0.04 * (x / 3.3) * (x / 3.3);
    const std::vector<int> ring = AddLoopAtX(&b, section, x, 0, droop);
    if (!previous.empty()) b.Band(previous, ring, true);
    previous = ring;
  }
  const int first = b.TriangleCount();
  b.Cap(previous, {-1, 0, 0});
  b.SplitLargestTriangles(first, 4, {0, 0, 0});
  return b.Finish();
}

// Rear wing end plate: a thin plate as two faces 0.1 apart (outer and
// inner), open along its narrow edges.
AuthoredMesh EndPlate() {
  MeshBuilder b;
  // (z, y): clear of the rear tyres, which reach back to z = -10.7.
  const double outline[4][2] = {{-10.8, -0.4}, {-12.8, -0.2}, {-12.8, 2.3}, {-10.8, 2.2}};
  std::vector<int> outer, inner;
  for (const auto& p : outline) {
    outer.push_back(b.Add({-3.5, p[1], p[0]}));
    inner.push_back(b.Add({-3.4, p[1], p[0]}));
  }
  // Outer face towards -x; the outline runs counter-clockwise seen from +x.
  b.Quad(outer[3], outer[2], outer[1], outer[0]);
  b.Quad(inner[0], inner[1], inner[2], inner[3]);
  return b.Finish();
}

// Rear wing pylon: a thin fin on the centre line from the gearbox up to the
// wing, its outline on the mirror plane and a narrow side face.
AuthoredMesh Pylon() {
  MeshBuilder b;
  Outline outline = {
      // z      y
      {-10.3, -0.85}, {-11.5, -1.0}, {-12.0, -0.5}, {-11.9, 1.45}, {-11.1, 1.5}, {-10.8, 0.4}, {-10.45, -0.2},
  };
  FacingMinusX(&outline);
  const std::vector<int> plane = AddLoopAtX(&b, outline, 0);
  // The side face: a triangle over the fin's middle, in the same order.
  std::vector<int> side;
  for (int i : {0, 3, 5}) side.push_back(b.Add({-0.2, b.At(plane[i]).y * 0.8 + 0.1, b.At(plane[i]).z * 0.96 - 0.45}));
  b.Bridge(plane, side, true);
  b.Tri(side[0], side[1], side[2]);
  return b.Finish();
}

// --- Small parts ---

// The driver's helmet seen over the cockpit rim: a dome-shaped sheet of
// three columns by four rows, its centre column on the mirror plane.
AuthoredMesh Helmet() {
  MeshBuilder b;
  constexpr double kCentreZ = 0.6, kHalfLength = 0.85, kHalfWidth = 0.7, kBase = -0.2, kTop = 0.9;
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < 4; ++r) {
    const double v = -1 + 2.0 * r / 3;  // rear to front
    std::vector<int> row;
    for (int c = 0; c < 3; ++c) {
      const double u = c / 2.0;          // centre to side
      const double lift = std::sqrt(std::max(0.0, 1 - 0.55 * u * u - 0.55 * v * v));
      row.push_back(b.Add({-kHalfWidth * u, kBase + (kTop - kBase) * lift, kCentreZ + kHalfLength * v}));
    }
    rows.push_back(row);
  }
  // Rows run from the centre outwards, so bands from the rear row to the
  // front one face up.
  for (int r = 0; r < 3; ++r) b.Band(rows[r], rows[r + 1], false);
  return b.Finish();
}

// Headlight: a lens like a flattened egg on the nose tip and the grey
// housing behind it, both halves whose section on the mirror plane is an
// ellipse of ten points.
Outline Ellipse(double cz, double cy, double rz, double ry, int points) {
  Outline loop;
  for (int i = 0; i < points; ++i) {
    const double a = 2 * M_PI * i / points;
    loop.push_back({cz + rz * std::cos(a), cy + ry * std::sin(a)});
  }
  FacingMinusX(&loop);
  return loop;
}

AuthoredMesh Lens() {
  MeshBuilder b;
  const std::vector<int> plane = AddLoopAtX(&b, Ellipse(11.25, -1.52, 0.38, 0.3, 10), 0);
  const std::vector<int> middle = AddLoopAtX(&b, Ellipse(11.3, -1.52, 0.3, 0.22, 5), -0.45);
  b.Bridge(plane, middle, true);
  b.Fan(b.Add({-0.75, -1.52, 11.32}), middle, true);
  return b.Finish();
}

AuthoredMesh Housing() {
  MeshBuilder b;
  const std::vector<int> plane = AddLoopAtX(&b, Ellipse(10.95, -1.52, 0.5, 0.42, 10), 0);
  const std::vector<int> back = AddLoopAtX(&b, Ellipse(10.9, -1.52, 0.36, 0.3, 3), -0.85);
  b.Bridge(plane, back, true);
  b.Tri(back[0], back[1], back[2]);
  return b.Finish();
}

// --- Paint ---

// The body's shader reads the paint picture at (11 x + 0.5, 0.4 - 4 z) of
// the built car; the builder draws the paint meshes into it from above
// (translate 0.265 down, turn 90 degrees about x, stretch x by 6.6, 45-degree
// projection at 1280/720), mesh 5 twice: moved 0.12 towards the tail, and
// 0.035 lower. PaintPoint gives the raw point (at raw height y) that lands
// on the body point (x, z), raw as well.
constexpr double kBuilt = 0.01348;        // raw to built units
constexpr double kPaintHeight = 0.6;      // raw height of the paint strips
constexpr double kSecondCopyDrop = 0.035; // built units

Vec3 PaintPoint(double x, double z, double drop) {
  const double depth = 0.265 - kBuilt * kPaintHeight + drop;
  // x: 11 kBuilt x = 6.6 kBuilt X / (2 depth tan(22.5) 16/9); z likewise.
  return {x * depth * 2.4546, kPaintHeight, depth * (6.1455 + 3.3137 * z)};
}

// Black band (mesh 6): across the car just behind the front wheels, from
// the centre line to beyond the sidepods, as one strip of four quads.
AuthoredMesh BlackBand() {
  MeshBuilder b;
  constexpr double kFront = 3.0, kBack = 1.9;
  std::vector<int> front, back;
  for (int i = 0; i < 5; ++i) {
    const double x = -3.6 * i / 4;
    front.push_back(b.Add(PaintPoint(x, kFront, 0)));
    back.push_back(b.Add(PaintPoint(x, kBack, 0)));
  }
  b.Band(back, front, false);  // facing up
  return b.Finish();
}

// White pieces (mesh 5), placed for the lower copy; the other copy lands
// about ten units further back, so the centre stripe on the nose repeats on
// the engine cover and the nose chevrons on the flanks of the air box.
AuthoredMesh WhitePieces() {
  MeshBuilder b;
  const double drop = kSecondCopyDrop;
  auto quad = [&](double x0, double x1, double z0, double z1) {
    const int a = b.Add(PaintPoint(x0, z0, drop)), c = b.Add(PaintPoint(x1, z0, drop));
    const int d = b.Add(PaintPoint(x1, z1, drop)), e = b.Add(PaintPoint(x0, z1, drop));
    // Counter-clockwise seen from above (+y) with x0 > x1 and z1 > z0.
    b.Quad(a, c, d, e);
  };
  auto triangle = [&](double xa, double za, double xb, double zb, double xc, double zc) {
    const int p = b.Add(PaintPoint(xa, za, drop)), q = b.Add(PaintPoint(xb, zb, drop)),
              r = b.Add(PaintPoint(xc, zc, drop));
    const Vec3 n = Cross(b.At(q) - b.At(p), b.At(r) - b.At(p));
    if (n.y > 0) {
      b.Tri(p, q, r);
    } else {
      b.Tri(p, r, q);
    }
  };
  quad(0.0, -0.32, 3.2, 9.2);    // centre stripe of the nose
  quad(-2.3, -2.75, -3.4, 1.2);  // along the top edge of the sidepod
  triangle(-0.55, 6.6, -1.05, 5.2, -0.55, 4.6);  // chevron on the nose
  triangle(-0.55, 4.3, -1.1, 3.0, -0.55, 2.5);
  return b.Finish();
}

}  // namespace

AuthoredModel MakeCar() {
  AuthoredModel model;
  model.meshes = {Body(),        Floor(),       FrontWing(), RearWing(), Helmet(), WhitePieces(),
                  BlackBand(),   EndPlate(),    Pylon(),     Lens(),     Housing()};
  return model;
}
