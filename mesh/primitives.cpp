// Packed model loading, the lathe with its profile operations, and the sweep.
#include "mesh/primitives.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/camera.h"

namespace {

// --- Packed data reader ---

constexpr unsigned char kFloatEncoding = 4;
// Coordinates take two bytes under this encoding and four under the float one; every other
// encoding value is read as one byte per coordinate.
constexpr unsigned char kFixed16Encoding = 0x41;
constexpr float kFixed8Step = 0.1f;
constexpr float kFixed16Step = 0.000390625f;  // 0.00039062501 as float
constexpr float kTexCoordByteStep = 1.0f / 255.0f;
constexpr float kFullTurn = 6.283185f;  // radians

// A forward-only cursor over the packed bytes. The read methods do not check the end themselves,
// so Has must have covered the bytes before they are called.
class PackedReader {
 public:
  explicit PackedReader(const PackedModelData& data) : at_(data.bytes), end_(data.bytes + data.size) {}

  bool Has(size_t bytes) const { return size_t(end_ - at_) >= bytes; }
  size_t Offset(const PackedModelData& data) const { return size_t(at_ - data.bytes); }
  unsigned Byte() { return *at_++; }
  unsigned Word() {
    unsigned value = unsigned(at_[0]) | unsigned(at_[1]) << 8;
    at_ += 2;
    return value;
  }
  float Float() {
    float value;
    std::memcpy(&value, at_, 4);  // little-endian, like the machine
    at_ += 4;
    return value;
  }
  // Fixed-point values are stored with an offset so that negatives fit: byte 138 gives (138 - 128)
  // x 0.1 = 1, and word 35327 gives 2560 x 0.000390625 = 1. Both forms reach about 12.8 either
  // side of zero.
  float Coordinate(unsigned encoding) {
    if (encoding == kFloatEncoding) return Float();
    if (encoding == kFixed16Encoding) return float(double(int(Word()) - 32767) * kFixed16Step);
    return float(double(int(Byte()) - 128) * kFixed8Step);
  }

 private:
  const unsigned char* at_;
  const unsigned char* end_;
};

// Clearing the meshes means a failed load never leaves a partly filled model. It returns false so
// callers can return its result directly, and a null error pointer is accepted.
bool Fail(Model& model, std::string* error, const std::string& message) {
  model.meshes.clear();
  if (error) *error = message;
  return false;
}

// --- Shared by the lathe and the sweep ---

// Two triangles per quad of a grid of `rings` rings of `points` vertices.
void EmitRingTriangles(Mesh& mesh, int points, int rings) {
  // The index array must already hold 6 x (points - 1) x (rings - 1) entries, as this writes
  // straight through it.
  uint32_t* out = mesh.indices.data();
  for (int i = 0; i < rings - 1; ++i) {
    for (int l = 0; l < points - 1; ++l) {
      // a and b are neighbours on one ring, c and d the same points on the next. With 3 points per
      // ring the first quad is 0, 1, 3, 4 and gives triangles 4 1 0 and 3 4 0. They run along the
      // diagonal a-d in opposite directions, which Subdivide needs to share its midpoint.
      const uint32_t a = uint32_t(i * points + l), b = a + 1, c = a + points, d = a + points + 1;
      *out++ = d;
      *out++ = b;
      *out++ = a;
      *out++ = c;
      *out++ = d;
      *out++ = a;
    }
  }
}

}  // namespace

// --- Packed models ---

bool LoadModel(Model& model, const PackedModelData& data, std::string* error) {
  PackedReader in(data);
  // The four header bytes are the encoding, a two-byte mesh count and the texture coordinate flag.
  if (!data.bytes || !in.Has(4)) return Fail(model, error, "packed model: header missing");
  const unsigned encoding = in.Byte();
  const unsigned meshCount = in.Word();
  const bool hasTexCoords = in.Byte() == 1;
  const size_t coordinateSize = encoding == kFloatEncoding ? 4 : encoding == kFixed16Encoding ? 2 : 1;

  model.meshes.clear();
  model.meshes.resize(meshCount);
  for (unsigned m = 0; m < meshCount; ++m) {
    const std::string where = "packed model mesh " + std::to_string(m);
    if (!in.Has(4)) return Fail(model, error, where + ": counts missing at byte " + std::to_string(in.Offset(data)));
    Mesh& mesh = model.meshes[m];
    const unsigned v = in.Word(), t = in.Word();
    const size_t indexSize = v < 256 ? 1 : 2;
    const size_t texCoordSize = hasTexCoords ? (encoding == kFloatEncoding ? 8 : 2) : 0;
    // One check covers the whole mesh, so the loops below can read freely. With 16-bit coordinates
    // and texture coordinates, 100 vertices and 50 triangles need 100 x 8 + 150 = 950 bytes.
    if (!in.Has(v * (3 * coordinateSize + texCoordSize) + t * 3 * indexSize))
      return Fail(model, error, where + ": data ends early (" + std::to_string(v) + " vertices, " +
                                    std::to_string(t) + " triangles)");

    ResizeMesh(mesh, v, t);
    // Positions, then indices, then texture coordinates: this is the order in the stream and
    // cannot be changed.
    for (Point3& p : mesh.positions) {
      p.x = in.Coordinate(encoding);
      p.y = in.Coordinate(encoding);
      p.z = in.Coordinate(encoding);
    }
    for (uint32_t& index : mesh.indices) {
      index = indexSize == 1 ? in.Byte() : in.Word();
      // Normals and other mesh code use indices without a range check, so a bad one must stop the
      // load here.
      if (index >= v)
        return Fail(model, error, where + ": index " + std::to_string(index) + " is not below " + std::to_string(v));
    }
    if (hasTexCoords) {
      for (TexCoord& c : mesh.texCoords) {
        if (encoding == kFloatEncoding) {
          c.u = in.Float();
          c.v = in.Float();
        } else {
          c.u = float(in.Byte() * double(kTexCoordByteStep));
          c.v = float(in.Byte() * double(kTexCoordByteStep));
        }
      }
    } else {
      // no texture coordinates in the data: defined zeros rather than garbage
      for (TexCoord& c : mesh.texCoords) c = {0.0f, 0.0f};
    }
  }
  // Bytes left over after the last mesh are ignored.
  return true;
}

void CreateModel(Model& model, unsigned meshCount) {
  model.meshes.clear();
  model.meshes.resize(meshCount);
}

// --- Lathe and profiles ---

void Lathe(Model& model, unsigned meshIndex, const float* profile, const float* vCoords, int pointCount,
           int ringCount, float uScale) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) {
    const int m = pointCount, k = ringCount;
    ResizeMesh(mesh, unsigned(m * k), unsigned(2 * (m - 1) * (k - 1)));
    // The last ring repeats the first, so the turn is divided by k - 1 and at least two rings are
    // needed. Five rings give 0, 90, 180 and 270 degrees plus the closing one.
    const float step = float(double(kFullTurn) / (k - 1));
    const float du = float(double(uScale) / (k - 1));
    float u = 0.0f;
    Point3* p = mesh.positions.data();
    TexCoord* c = mesh.texCoords.data();
    for (int i = 0; i < k - 1; ++i) {
      const float theta = float(i * double(step));
      const double cosine = std::cos(double(theta)), sine = std::sin(double(theta));
      for (int l = 0; l < m; ++l) {
        const double r = profile[2 * l];
        *p++ = {float(cosine * r), profile[2 * l + 1], float(-sine * r)};
        *c++ = {vCoords[l], u};
      }
      u = float(double(u) + du);
    }
    // These vertices repeat the first ring's positions but carry the final u. Sharing the first
    // ring instead would run the texture backwards across the last strip.
    for (int l = 0; l < m; ++l) {  // the closing ring, exactly at angle 0
      *p++ = {profile[2 * l], profile[2 * l + 1], 0.0f};
      *c++ = {vCoords[l], u};
    }
    EmitRingTriangles(mesh, m, k);
  }
}

// Turns count (x, y) pairs into 2 x count - 1, so out needs that room. It must not overlap in,
// since the second output pair would overwrite an input still to be read. (0, 0), (2, 4) becomes
// (0, 0), (1, 2), (2, 4).
void InsertMidpoints(int count, const float* in, float* out) {
  for (int i = 0; i < count - 1; ++i) {
    for (int axis = 0; axis < 2; ++axis) {
      out[4 * i + axis] = in[2 * i + axis];
      out[4 * i + 2 + axis] = float((double(in[2 * i + axis]) + in[2 * i + 2 + axis]) * 0.5);
    }
  }
  out[4 * count - 4] = in[2 * count - 2];
  out[4 * count - 3] = in[2 * count - 1];
}

// The same scheme for single values. Two passes give 4 x count - 3 values, one for each point that
// RefineProfile returns.
void InsertScalarMidpoints(int count, const float* in, float* out) {
  for (int i = 0; i < count - 1; ++i) {
    out[2 * i] = in[i];
    out[2 * i + 1] = float((double(in[i]) + in[i + 1]) * 0.5);
  }
  out[2 * count - 2] = in[count - 1];
}

void SmoothProfile(int count, float* profile) {
  constexpr float kThird = 0.33333334f;
  // Averages are taken from a copy; otherwise each point would mix in its already smoothed
  // predecessor. Heights 0, 3, 0 become 0, 1, 0, and both end points stay put.
  const std::vector<float> before(profile, profile + 2 * count);
  for (int i = 1; i < count - 1; ++i) {
    for (int axis = 0; axis < 2; ++axis) {
      const double sum = double(before[2 * i - 2 + axis]) + before[2 * i + axis] + before[2 * i + 2 + axis];
      profile[2 * i + axis] = float(sum * kThird);
    }
  }
}

// Each round doubles the density and then smooths, with an extra pass in the second round: 5
// points become 9, then 17. The end points survive exactly, so joins at the profile's ends still
// meet.
std::vector<float> RefineProfile(int count, const float* profile) {
  std::vector<float> once(size_t(2 * count - 1) * 2);
  InsertMidpoints(count, profile, once.data());
  SmoothProfile(2 * count - 1, once.data());
  std::vector<float> refined(size_t(4 * count - 3) * 2);
  InsertMidpoints(2 * count - 1, once.data(), refined.data());
  SmoothProfile(4 * count - 3, refined.data());
  SmoothProfile(4 * count - 3, refined.data());
  return refined;
}

// --- Angle path and sweep ---

void AnglePath(int count, Point3* out, const float* angleTable, float stepLength) {
  double x = 0.0, y = 0.0, z = 0.0;
  for (int i = 0; i < count; ++i) {
    // The matrix starts afresh for each entry, so table angles are absolute headings and do not
    // add up along the path.
    Matrix4 turn = Matrix4::Identity();
    turn.RotateX(angleTable[3 * i]);
    turn.RotateY(angleTable[3 * i + 1]);
    turn.RotateZ(angleTable[3 * i + 2]);
    // Storing before stepping puts the first point at the origin and leaves the last entry's
    // angles without effect. With zero angles and step length 2 the points are z = 0, 2, 4.
    out[i] = {float(x), float(y), float(z)};
    const Point3 step = TransformPointBy(turn.m, {0.0f, 0.0f, stepLength});
    x += step.x;
    y += step.y;
    z += step.z;
  }
}

void Sweep(Model& model, unsigned meshIndex, const Point3* section, const float* sectionVCoords, int sectionCount,
           const Point3* pointTable, const float* angleTable, int keySpan, int stepsPerKey, float uScale) {
  // Five keys with four steps each give 17 rings. At least two rings are needed, as the texture
  // step divides by rings - 1.
  const int rings = (keySpan - 1) * stepsPerKey + 1;
  // The point table must hold three entries more than keySpan. It is flattened to match the angle
  // table, so one spline lookup with stride 3 serves both.
  std::vector<float> points(size_t(keySpan + 3) * 3);
  for (int key = 0; key < keySpan + 3; ++key) {
    points[3 * key] = pointTable[key].x;
    points[3 * key + 1] = pointTable[key].y;
    points[3 * key + 2] = pointTable[key].z;
  }
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) {
    ResizeMesh(mesh, unsigned(sectionCount * rings), unsigned(2 * (sectionCount - 1) * (rings - 1)));
    // s is divided by the ring count and stops short of keySpan: with 5 keys and 17 rings the last
    // value is about 4.7. u is divided by rings - 1, so it reaches uScale on the last ring.
    const float ds = float(double(keySpan) / rings);
    const float du = float(double(uScale) / (rings - 1));
    float s = 0.0f, u = 0.0f;
    for (int j = 0; j < rings; ++j) {
      Matrix4 place = Matrix4::Identity();
      // Translation comes before the rotations so that the section turns about its own origin and
      // is then moved to the path point. The other order would swing it around the model's origin.
      place.Translate(TableSpline(points.data(), s, 3, 0), TableSpline(points.data(), s, 3, 1),
                      TableSpline(points.data(), s, 3, 2));
      place.RotateX(TableSpline(angleTable, s, 3, 0));
      place.RotateY(TableSpline(angleTable, s, 3, 1));
      place.RotateZ(TableSpline(angleTable, s, 3, 2));
      TransformPointsBy(place.m, sectionCount, section, &mesh.positions[size_t(j) * sectionCount]);
      for (int k = 0; k < sectionCount; ++k) mesh.texCoords[size_t(j) * sectionCount + k] = {sectionVCoords[k], u};
      u = float(double(u) + du);
      s = float(double(s) + ds);
    }
    EmitRingTriangles(mesh, sectionCount, rings);
  }
}
