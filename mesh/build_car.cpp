// The car group: the body, the wheel rim, the lathed tyre, hub and
// suspension parts, the paint picture baked from the body's top strips, and
// the race track swept along its angle path.
#include <array>

#include "mesh/baked_pictures.h"
#include "mesh/build_steps.h"
#include "mesh/models.h"
#include "mesh/modifiers.h"
#include "mesh/normals.h"
#include "mesh/primitives.h"
#include "mesh/vertex_buffers.h"

Model RaceCarModel;
Model RimModel;
Model CarPartsModel;
Model RaceTrackModel;

namespace {

// --- Lathe tables of the wheel and suspension (r, y) ---

const float kTyreProfile[10 * 2] = {
    19.028f, 18.996f,  19.22f, 21.41f,    23.684f, 23.996f,  33.696f, 23.996f,  35.0f, 21.884f,
    35.0f, -22.57f,    33.696f, -24.004f, 23.684f, -24.004f, 18.678f, -21.004f, 18.678f, -19.004f,
};
const float kTyreVCoords[10] = {0.0f, 0.0f, 0.05f, 0.15f, 0.3f, 0.55f, 0.57f, 0.6f, 0.94f, 0.96f};
const float kHubDiscProfile[2 * 2] = {5.0f, -5.0f, 21.0f, -5.0f};
const float kHubCapProfile[3 * 2] = {0.001f, 9.303f, 3.312f, 9.303f, 3.452f, 3.652f};
const float kBrakeBowlProfile[4 * 2] = {14.12f, -17.902f, 14.12f, -23.307f, 8.117f, -28.799f, 0.676f, -29.501f};
const float kArmRodProfile[2 * 2] = {5.0f, 121.0f, 5.0f, 20.0f};

// Suspension arms: meshes 5..8 of the car parts, each scaled, rotated,
// placed and mirrored top to bottom.
struct ArmPlacement {
  unsigned mesh;
  float scale[3];
  float rotation[3];
  float offset[3];
};
const ArmPlacement kArmPlacements[] = {
    // mesh  scale              rotation (degrees)   offset
    {5, {0.5f, 0.6f, 1.3f}, {0.0f, 15.0f, 15.0f}, {-15.0f, 0.0f, 163.0f}},
    {6, {0.4f, 0.6f, 0.9f}, {0.0f, 0.0f, -13.0f}, {-50.0f, 0.0f, 165.0f}},
    {7, {0.4f, 0.7f, 0.4f}, {30.0f, 0.0f, 10.0f}, {-20.0f, 0.0f, 120.0f}},
    {8, {0.2f, 0.9f, 0.2f}, {50.0f, 0.0f, 0.0f}, {-40.0f, 0.0f, 77.0f}},
};

// --- Race track ---

constexpr int kTrackKeys = kRaceTrackKeys;
constexpr float kTrackStep = 2.5f;  // path length per key

// One cross-section strip swept along a path.
struct TrackStrip {
  int count;
  Point3 points[4];
  float vCoords[4];
};
// Together the strips outline the road surface, its kerbs and its walls.
const TrackStrip kRaceTrackStrips[8] = {
    {2, {{0.1f, 0, 0}, {-0.3f, 0, 0}}, {0, 1}},
    {3, {{-0.3f, 0, 0}, {-0.3f, 0.002f, 0}, {-0.34f, 0.002f, 0}}, {0, 0.4f, 1}},
    {4, {{-0.34f, 0.002f, 0}, {-0.34f, 0.18f, 0}, {-0.33f, 0.18f, 0}, {-0.33f, 0.2f, 0}}, {0, 1, 2, 3}},
    {2, {{-0.33f, 0.2f, 0}, {-0.3f, 0.23f, 0}}, {0, 1}},
    {3, {{-0.3f, 0.23f, 0}, {-0.1f, 0.25f, 0}, {0.1f, 0.23f, 0}}, {1, 0, 1}},
    {2, {{0.1f, 0.23f, 0}, {0.13f, 0.2f, 0}}, {1, 0}},
    {4, {{0.13f, 0.2f, 0}, {0.13f, 0.18f, 0}, {0.14f, 0.18f, 0}, {0.14f, 0.002f, 0}}, {3, 2, 1, 0}},
    {3, {{0.14f, 0.002f, 0}, {0.1f, 0.002f, 0}, {0.1f, 0, 0}}, {1, 0.4f, 0}},
};

void BuildRaceCar() {
  Model& car = RaceCarModel;
  LoadPacked(car, &kCarModelData, "car");
  Mirror(car, AllMeshes, 0);
  ScaleModel(car, AllMeshes, 0.0005f);
  ScaleModel(car, AllMeshes, 26.96f);
  Weld(car, AllMeshes);
  Subdivide(car, 0, 3);
  Smooth(car, 0, 3);
  Subdivide(car, 0, 2);
  Smooth(car, 0, 3);
  for (unsigned mesh = 1; mesh <= 4; ++mesh) {
    Subdivide(car, mesh, 4);
    Smooth(car, mesh, 3);
  }
  Subdivide(car, 9, 3);
  Smooth(car, 9, 3);
  Subdivide(car, 10, 2);
  Smooth(car, 10, 2);
  Subdivide(car, 10, 2);
  Smooth(car, 10, 2);
  TranslateModel(car, 10, 0.0f, 0.0f, 0.001f);
  TranslateModel(car, 4, 0.004f, 0.005f, 0.0f);
  ScaleModel(car, 4, 1.1f, 1.0f, 1.0f);
  Subdivide(car, 6, 5);
  Smooth(car, 6, 4);
  VertexNormals(car, AllMeshes);
  UploadModel(car, AllMeshes, kUploadPNI);
}

void BuildRim() {
  Model& rim = RimModel;
  LoadPacked(rim, &kRimElementModelData, "rim element");
  RadialCopies(rim, 0, 22.5f, 4);
  Weld(rim, AllMeshes);
  ScaleModel(rim, AllMeshes, 0.004f);
  Subdivide(rim, 0, 2);
  Smooth(rim, 0, 2);
  RotateModel(rim, AllMeshes, 0.0f, 0.0f, 90.0f);
  ScaleModel(rim, AllMeshes, 0.14f);
  VertexNormals(rim, AllMeshes);
  UploadModel(rim, AllMeshes, kUploadPNI);
}

void BuildCarParts() {
  // The tyre profile refined: midpoints, smoothing, midpoints, two more
  // smoothings (37 points); its v-coordinates get the midpoints only. A is
  // reused for the v-coordinates once B is made.
  float a[37 * 2], b[37 * 2], c[37 * 2];
  InsertMidpoints(10, kTyreProfile, a);
  SmoothProfile(19, a);
  InsertMidpoints(19, a, b);
  InsertScalarMidpoints(10, kTyreVCoords, a);
  InsertScalarMidpoints(19, a, c);
  SmoothProfile(37, b);
  SmoothProfile(37, b);

  Model& parts = CarPartsModel;
  CreateModel(parts, 9);
  Lathe(parts, 0, b, c, 37, 64, 2.0f);                // the tyre
  Lathe(parts, 1, b + 16 * 2, b, 21, 64, 1.0f);       // the inner tyre wall
  Lathe(parts, 2, kHubDiscProfile, kHubDiscProfile, 2, 64, 1.0f);
  Lathe(parts, 3, kHubCapProfile, kHubCapProfile, 3, 16, 1.0f);
  Lathe(parts, 4, kBrakeBowlProfile, kBrakeBowlProfile, 4, 12, 1.0f);
  for (unsigned mesh = 5; mesh <= 8; ++mesh) Lathe(parts, mesh, kArmRodProfile, kArmRodProfile, 2, 12, 1.0f);

  for (const ArmPlacement& arm : kArmPlacements) {
    ScaleModel(parts, arm.mesh, arm.scale[0], arm.scale[1], arm.scale[2]);
    RotateModel(parts, arm.mesh, arm.rotation[0], arm.rotation[1], arm.rotation[2]);
    TranslateModel(parts, arm.mesh, arm.offset[0], arm.offset[1], arm.offset[2]);
    Mirror(parts, arm.mesh, 1);
  }

  ScaleModel(parts, AllMeshes, 0.004f);
  RotateModel(parts, AllMeshes, 0.0f, 0.0f, 90.0f);
  ScaleModel(parts, AllMeshes, 0.15f, 0.14f, 0.14f);
  PositionNormals(parts, AllMeshes);
  VertexTangents(parts, 0, TangentMatch::ByIndex, TangentOrthogonalise::Yes);
  for (unsigned mesh = 1; mesh <= 8; ++mesh) UploadModel(parts, mesh, kUploadPTNI);
  UploadModel(parts, 0, kUploadPTNGBI);
}

void BuildRaceTrack() {
  Point3 path[kTrackKeys];
  CreateModel(RaceTrackModel, 8);
  AnglePath(kTrackKeys, path, raceTrackAngles, kTrackStep);
  for (unsigned k = 0; k < 8; ++k) {
    const TrackStrip& strip = kRaceTrackStrips[k];
    Sweep(RaceTrackModel, k, strip.points, strip.vCoords, strip.count, path, raceTrackAngles, kTrackKeys - 3, 253,
          90.0f);
  }
  UploadModel(RaceTrackModel, AllMeshes, kUploadPTI);
}

}  // namespace

// --- Race-track tables ---

//   per key: degrees about x, y, z
const float raceTrackAngles[kRaceTrackKeys * 3] = {
    0, 0, 0,   5, 0, 5,   5, 5, 0,    5, 0, 0,   0, 5, 0,   0, 5, 0,  -5, -5, 0,
    0, -5, 0, -5, 5, 0,   0, 0, 0,    0, 0, 0,   5, 5, 5,   5, 5, 5,   0, 0, 0,
};

const float* RaceTrackPoints() {
  static const std::array<float, kRaceTrackKeys * 3> points = [] {
    Point3 path[kRaceTrackKeys];
    AnglePath(kRaceTrackKeys, path, raceTrackAngles, kTrackStep);
    std::array<float, kRaceTrackKeys * 3> table{};
    for (int key = 0; key < kRaceTrackKeys; ++key) {
      table[3 * key] = path[key].x;
      table[3 * key + 1] = path[key].y;
      table[3 * key + 2] = path[key].z;
    }
    return table;
  }();
  return points.data();
}

void BuildCarModels() {
  weldTolerance = 0.00001;  // left in effect for the builders that follow
  BuildRaceCar();
  BuildRim();
  BuildCarParts();
  PaintCarPicture(RaceCarModel);
  BuildRaceTrack();
}
