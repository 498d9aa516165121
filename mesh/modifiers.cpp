// The mesh modifiers. Subdivide, Smooth and Weld use the search structures
// of mesh_search.h in place of the plain scans over every edge record, every
// triangle or every later vertex; they visit the same candidates in the same
// order, so the results are bit for bit those of the scans.
#include "mesh/modifiers.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "mesh/mesh_search.h"
#include "mesh/vec3.h"

double weldTolerance = kInitialWeldTolerance;

namespace {

// --- Copies ---

// Doubles the primary arrays of the mesh, the second half a copy of the first.
void AppendCopy(Mesh& mesh) {
  const size_t v = mesh.vertexCount, t = mesh.triangleCount;
  mesh.positions.resize(2 * v);
  mesh.texCoords.resize(2 * v);
  mesh.indices.resize(6 * t);
  std::copy(mesh.positions.begin(), mesh.positions.begin() + v, mesh.positions.begin() + v);
  std::copy(mesh.texCoords.begin(), mesh.texCoords.begin() + v, mesh.texCoords.begin() + v);
  std::copy(mesh.indices.begin(), mesh.indices.begin() + 3 * t, mesh.indices.begin() + 3 * t);
}

void FinishCopy(Mesh& mesh) {
  mesh.vertexCount *= 2;
  mesh.triangleCount *= 2;
  AllocateDerivedArrays(mesh);
}

float& Coordinate(Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// --- Subdivision ---

void SubdivideOnce(Mesh& mesh) {
  const unsigned oldV = mesh.vertexCount, oldT = mesh.triangleCount;
  MeshArray<Point3> positions(mesh.positions.begin(), mesh.positions.end());
  MeshArray<TexCoord> texCoords(mesh.texCoords.begin(), mesh.texCoords.end());
  positions.reserve(size_t(oldV) + 3 * oldT);
  texCoords.reserve(size_t(oldV) + 3 * oldT);

  // Edge records keyed by (first, second); a key keeps the vertex of the
  // record created first, which is what a search in creation order finds.
  std::unordered_map<uint64_t, uint32_t> records;
  records.reserve(size_t(oldT) * 2);
  auto midpoint = [&](uint32_t a, uint32_t b) -> uint32_t {
    auto reversed = records.find(uint64_t(b) << 32 | a);
    if (reversed != records.end()) return reversed->second;
    const uint32_t created = uint32_t(positions.size());
    const Point3 pa = positions[a], pb = positions[b];
    const TexCoord ta = texCoords[a], tb = texCoords[b];
    positions.push_back({float((double(pa.x) + pb.x) * 0.5), float((double(pa.y) + pb.y) * 0.5),
                         float((double(pa.z) + pb.z) * 0.5)});
    texCoords.push_back({float((double(ta.u) + tb.u) * 0.5), float((double(ta.v) + tb.v) * 0.5)});
    records.emplace(uint64_t(a) << 32 | b, created);
    return created;
  };

  MeshArray<uint32_t> indices(size_t(oldT) * 12);
  uint32_t* out = indices.data();
  for (unsigned t = 0; t < oldT; ++t) {
    const uint32_t i0 = mesh.indices[3 * t], i1 = mesh.indices[3 * t + 1], i2 = mesh.indices[3 * t + 2];
    const uint32_t d = midpoint(i0, i1), c = midpoint(i1, i2), b = midpoint(i2, i0);
    const uint32_t children[12] = {i0, d, b, d, i1, c, c, i2, b, c, b, d};
    for (uint32_t corner : children) *out++ = corner;
  }

  mesh.vertexCount = unsigned(positions.size());
  mesh.triangleCount = oldT * 4;
  mesh.positions.swap(positions);
  mesh.texCoords.swap(texCoords);
  mesh.indices.swap(indices);
  AllocateDerivedArrays(mesh);
}

// --- Smoothing ---

void SmoothOnce(Mesh& mesh) {
  const VertexTriangles around(mesh);
  const Point3* p = mesh.positions.data();
  const uint32_t* index = mesh.indices.data();
  MeshArray<Point3> smoothed(mesh.vertexCount);
  for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
    double x = p[i].x, y = p[i].y, z = p[i].z;
    int count = 1;
    for (const uint32_t* t = around.begin(i); t != around.end(i); ++t) {
      const uint32_t* corner = index + 3 * *t;
      const int own = corner[0] == i ? 0 : corner[1] == i ? 1 : 2;
      for (int k = 0; k < 3; ++k) {
        if (k == own) continue;
        x += p[corner[k]].x;
        y += p[corner[k]].y;
        z += p[corner[k]].z;
      }
      count += 2;
    }
    const double scale = 1.0 / count;
    smoothed[i] = {float(x * scale), float(y * scale), float(z * scale)};
  }
  mesh.positions.swap(smoothed);
}

// --- Welding ---

void WeldMesh(Mesh& mesh, double tolerance) {
  if (!(tolerance > 0.0)) return;  // nothing is closer than 0
  const unsigned v = mesh.vertexCount;
  const Point3* p = mesh.positions.data();

  // A vertex goes into the earliest kept vertex before it that is close; the
  // kept vertices are exactly those with no close kept vertex before them.
  PositionGrid kept(p, tolerance);
  std::vector<uint32_t> target(v);
  for (uint32_t m = 0; m < v; ++m) {
    uint32_t best = UINT32_MAX;
    kept.ForEachCandidate(p[m], [&](uint32_t j) {
      if (j < best && Close(p[j], p[m], tolerance)) best = j;
    });
    if (best == UINT32_MAX) {
      target[m] = m;
      kept.Add(m);
    } else {
      target[m] = best;
    }
  }

  // Kept vertices move down over the removed ones, in order.
  std::vector<uint32_t> newIndex(v);
  uint32_t count = 0;
  for (uint32_t m = 0; m < v; ++m) {
    if (target[m] != m) continue;
    newIndex[m] = count;
    mesh.positions[count] = mesh.positions[m];
    mesh.texCoords[count] = mesh.texCoords[m];
    ++count;
  }
  for (uint32_t& index : mesh.indices) index = newIndex[target[index]];
  mesh.vertexCount = count;
  mesh.positions.resize(count);
  mesh.texCoords.resize(count);
}

// --- Tessellation ---

// The PN-triangle edge normal between a and b.
Vec3 EdgeNormal(Vec3 pa, Vec3 pb, Vec3 na, Vec3 nb) {
  const Vec3 d = pb - pa;
  const float v = float(2.0 * Dot(d, na + nb) / Dot(d, d));
  return Normalise(na + nb - d * v);
}

// The grid every input triangle is replaced by, the same for all of them:
// per grid vertex the weights of the three corners and the PN quadratic's
// six terms, and the local indices of the n^2 small triangles.
struct TessellationGrid {
  struct Weights {
    double w, x;                               // towards corners 1 and 2
    double n0, n1, n2, n01, n12, n20;          // y^2, w^2, x^2, w y, w x, x y
  };
  std::vector<Weights> vertices;  // row by row, row k holding n - k + 1
  std::vector<uint32_t> indices;

  explicit TessellationGrid(int n) {
    const double step = float(1.0 / n);
    for (int k = 0; k <= n; ++k) {
      const double w = k * step;
      for (int l = 0; l <= n - k; ++l) {
        const double x = l * step;
        const double y = float((1.0 - w) - x);
        vertices.push_back({w, x, y * y, w * w, x * x, w * y, w * x, x * y});
      }
    }
    // Row k starts at k (n + 1) - k (k - 1) / 2.
    auto at = [n](int k, int l) { return uint32_t(k * (n + 1) - k * (k - 1) / 2 + l); };
    for (int k = 0; k < n; ++k) {
      for (int l = 0; l < n - k; ++l) {
        indices.insert(indices.end(), {at(k + 1, l), at(k, l + 1), at(k, l)});
        if (l < n - k - 1) indices.insert(indices.end(), {at(k + 1, l), at(k + 1, l + 1), at(k, l + 1)});
      }
    }
  }
};

void TessellateMesh(Mesh& mesh, int n) {
  const unsigned oldT = mesh.triangleCount;
  const TessellationGrid grid(n);
  const uint32_t perTriangle = uint32_t(grid.vertices.size());
  const MeshArray<Point3> oldPositions = std::move(mesh.positions);
  const MeshArray<Point3> oldNormals = std::move(mesh.normals);
  const MeshArray<uint32_t> oldIndices = std::move(mesh.indices);
  ResizeMesh(mesh, oldT * perTriangle, oldT * unsigned(n * n));

  Point3* position = mesh.positions.data();
  Point3* normal = mesh.normals.data();
  uint32_t* out = mesh.indices.data();
  for (unsigned t = 0; t < oldT; ++t) {
    const uint32_t* corner = &oldIndices[3 * t];
    const Vec3 p0 = Widen(oldPositions[corner[0]]), p1 = Widen(oldPositions[corner[1]]),
               p2 = Widen(oldPositions[corner[2]]);
    const Vec3 n0 = Widen(oldNormals[corner[0]]), n1 = Widen(oldNormals[corner[1]]),
               n2 = Widen(oldNormals[corner[2]]);
    const Vec3 n01 = EdgeNormal(p0, p1, n0, n1), n12 = EdgeNormal(p1, p2, n1, n2), n20 = EdgeNormal(p2, p0, n2, n0);
    const Vec3 e1 = p1 - p0, e2 = p2 - p0;
    for (const TessellationGrid::Weights& g : grid.vertices) {
      *position++ = Narrow(p0 + e1 * g.w + e2 * g.x);
      *normal++ = Narrow(Normalise(n1 * g.n1 + n0 * g.n0 + n2 * g.n2 + n01 * g.n01 + n12 * g.n12 + n20 * g.n20));
    }
    const uint32_t base = t * perTriangle;
    for (uint32_t local : grid.indices) *out++ = base + local;
  }
}

}  // namespace

// --- Placing and sizing ---

void TranslateModel(Model& model, unsigned meshIndex, float dx, float dy, float dz) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex))
    for (Point3& p : mesh.positions) p = {p.x + dx, p.y + dy, p.z + dz};
}

void ScaleModel(Model& model, unsigned meshIndex, float sx, float sy, float sz) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex))
    for (Point3& p : mesh.positions) p = {p.x * sx, p.y * sy, p.z * sz};
}

void RotateModel(Model& model, unsigned meshIndex, float ax, float ay, float az) {
  Matrix4 rotation = Matrix4::Identity();
  rotation.RotateX(ax);
  rotation.RotateY(ay);
  rotation.RotateZ(az);
  for (Mesh& mesh : SelectMeshes(model, meshIndex))
    TransformPointsBy(rotation.m, int(mesh.vertexCount), mesh.positions.data(), mesh.positions.data());
}

// --- Copies ---

void Mirror(Model& model, unsigned meshIndex, int axis) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) {
    const uint32_t v = mesh.vertexCount;
    const size_t t = mesh.triangleCount;
    AppendCopy(mesh);
    for (size_t i = v; i < 2 * size_t(v); ++i) Coordinate(mesh.positions[i], axis) *= -1.0f;
    for (size_t i = t; i < 2 * t; ++i) {
      uint32_t* corner = &mesh.indices[3 * i];
      const uint32_t i0 = corner[0], i2 = corner[2];
      corner[0] = i2 + v;
      corner[1] += v;
      corner[2] = i0 + v;
    }
    FinishCopy(mesh);
  }
}

void RotateCopy(Model& model, unsigned meshIndex, float angleDegrees) {
  Matrix4 rotation = Matrix4::Identity();
  rotation.RotateY(angleDegrees);
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) {
    const uint32_t v = mesh.vertexCount;
    const size_t t = mesh.triangleCount;
    AppendCopy(mesh);
    TransformPointsBy(rotation.m, int(v), mesh.positions.data(), mesh.positions.data() + v);
    for (size_t i = 3 * t; i < 6 * t; ++i) mesh.indices[i] += v;
    FinishCopy(mesh);
  }
}

void RadialCopies(Model& model, unsigned meshIndex, float angleDegrees, int count) {
  float angle = angleDegrees;
  for (int i = 0; i < count; ++i) {
    RotateCopy(model, meshIndex, angle);
    angle *= 2.0f;
  }
}

// --- Subdivision and smoothing ---

void Subdivide(Model& model, unsigned meshIndex, int level) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex))
    for (int pass = 1; pass < level; ++pass) SubdivideOnce(mesh);
}

void Smooth(Model& model, unsigned meshIndex, int level) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex))
    for (int pass = 1; pass < level; ++pass) SmoothOnce(mesh);
}

// --- Welding ---

void Weld(Model& model, unsigned meshIndex) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) WeldMesh(mesh, weldTolerance);
}

void Unweld(Model& model, unsigned meshIndex) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) {
    const unsigned t = mesh.triangleCount;
    const MeshArray<Point3> positions = std::move(mesh.positions);
    const MeshArray<TexCoord> texCoords = std::move(mesh.texCoords);
    MeshArray<uint32_t> indices = std::move(mesh.indices);
    ResizeMesh(mesh, 3 * t, t);
    for (uint32_t k = 0; k < 3 * t; ++k) {
      mesh.positions[k] = positions[indices[k]];
      mesh.texCoords[k] = texCoords[indices[k]];
      mesh.indices[k] = k;
    }
  }
}

// --- Spheres and tessellation ---

void Spherize(Model& model, unsigned meshIndex, float radius) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) {
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
      const Vec3 p = Widen(mesh.positions[i]);
      const Vec3 q = p / std::sqrt(Dot(p, p));
      mesh.positions[i] = Narrow(q * radius);
      mesh.normals[i] = Narrow(q * -1.0);
    }
  }
}

void Tessellate(Model& model, unsigned meshIndex, int n) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) TessellateMesh(mesh, n);
}
