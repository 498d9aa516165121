// Face and vertex normals, tangents and binormals. PositionNormals and the
// by-position tangents look their neighbours up through mesh_search.h
// instead of comparing every vertex with every triangle; the triangles found
// are taken in ascending order, as the full scan meets them, so the sums are
// the same to the last bit.
#include "mesh/normals.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "mesh/mesh_search.h"
#include "mesh/modifiers.h"
#include "mesh/vec3.h"

namespace {

// Appends the triangles of every listed vertex to `out`, ascending, each once.
template <typename Vertices>
void GatherTriangles(const VertexTriangles& around, const Vertices& vertices, std::vector<uint32_t>* out) {
  out->clear();
  for (uint32_t v : vertices) out->insert(out->end(), around.begin(v), around.end(v));
  std::sort(out->begin(), out->end());
  out->erase(std::unique(out->begin(), out->end()), out->end());
}

void PositionNormalsOf(Mesh& mesh, double tolerance) {
  FaceNormals(mesh);
  const Point3* p = mesh.positions.data();
  const VertexTriangles around(mesh);
  PositionGrid grid(p, tolerance);
  if (tolerance > 0.0)
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) grid.Add(i);

  std::vector<uint32_t> near, triangles;
  std::vector<Point3> distinct;
  for (uint32_t j = 0; j < mesh.vertexCount; ++j) {
    near.clear();
    if (tolerance > 0.0)
      grid.ForEachCandidate(p[j], [&](uint32_t m) {
        if (Close(p[m], p[j], tolerance)) near.push_back(m);
      });
    GatherTriangles(around, near, &triangles);

    Vec3 sum{0.0, 0.0, 0.0};
    distinct.clear();
    for (uint32_t t : triangles) {
      const Point3& n = mesh.faceNormals[t];
      const bool seen = std::any_of(distinct.begin(), distinct.end(),
                                    [&](const Point3& d) { return Close(d, n, tolerance); });
      if (seen) continue;
      distinct.push_back(n);
      sum = sum + Widen(n);
    }
    mesh.normals[j] = Narrow(NormaliseOrZero(sum));
  }
}

// Exact position as a hash key; -0 and +0 are the same position.
struct PositionKey {
  uint32_t bits[3];
  bool operator==(const PositionKey& o) const {
    return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
  }
};
struct PositionKeyHash {
  size_t operator()(const PositionKey& k) const {
    return size_t(k.bits[0] * 0x9E3779B1u ^ k.bits[1] * 0x85EBCA77u ^ k.bits[2] * 0xC2B2AE3Du) ^
           size_t(k.bits[1]) << 17;
  }
};
PositionKey KeyOf(const Point3& p) {
  PositionKey key;
  const float c[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};  // + 0 turns -0 into +0
  std::memcpy(key.bits, c, sizeof c);
  return key;
}

// For each vertex, the triangles its tangent sums are taken over, ascending.
std::vector<std::vector<uint32_t>> MatchedTriangles(const Mesh& mesh, TangentMatch match) {
  const VertexTriangles around(mesh);
  std::vector<std::vector<uint32_t>> matched(mesh.vertexCount);
  if (match == TangentMatch::ByIndex) {
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) matched[i].assign(around.begin(i), around.end(i));
    return matched;
  }
  // Vertices at one position share one list. A position that is not equal to
  // itself (a non-number) matches nothing, not even its own vertex.
  std::unordered_map<PositionKey, std::vector<uint32_t>, PositionKeyHash> groups;
  for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
    const Point3& p = mesh.positions[i];
    if (p.x == p.x && p.y == p.y && p.z == p.z) groups[KeyOf(p)].push_back(i);
  }
  for (auto& group : groups) {
    std::vector<uint32_t> triangles;
    GatherTriangles(around, group.second, &triangles);
    for (uint32_t i : group.second) matched[i] = triangles;
  }
  return matched;
}

Point3 Perpendicular(const Point3& v, const Point3& normal) {
  const Vec3 t = Widen(v), n = Widen(normal);
  return Narrow(NormaliseOrZero(t - n * Dot(t, n)));
}

}  // namespace

void FaceNormals(Mesh& mesh) {
  const Point3* p = mesh.positions.data();
  for (unsigned t = 0; t < mesh.triangleCount; ++t) {
    const Vec3 p0 = Widen(p[mesh.indices[3 * t]]), p1 = Widen(p[mesh.indices[3 * t + 1]]),
               p2 = Widen(p[mesh.indices[3 * t + 2]]);
    mesh.faceNormals[t] = Narrow(NormaliseOrZero(Cross(p0 - p1, p0 - p2)));
  }
}

void VertexNormals(Model& model, unsigned meshIndex) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) {
    FaceNormals(mesh);
    std::vector<Vec3> sums(mesh.vertexCount, Vec3{0.0, 0.0, 0.0});
    for (size_t k = 0; k < size_t(mesh.triangleCount) * 3; ++k)
      sums[mesh.indices[k]] = sums[mesh.indices[k]] + Widen(mesh.faceNormals[k / 3]);
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) mesh.normals[i] = Narrow(NormaliseOrZero(sums[i]));
  }
}

void PositionNormals(Model& model, unsigned meshIndex) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) PositionNormalsOf(mesh, weldTolerance);
}

void FaceTangents(Mesh& mesh) {
  for (unsigned t = 0; t < mesh.triangleCount; ++t) {
    const uint32_t i0 = mesh.indices[3 * t], i1 = mesh.indices[3 * t + 1], i2 = mesh.indices[3 * t + 2];
    const Vec3 p0 = Widen(mesh.positions[i0]);
    const Vec3 e1 = Widen(mesh.positions[i1]) - p0, e2 = Widen(mesh.positions[i2]) - p0;
    const TexCoord c0 = mesh.texCoords[i0], c1 = mesh.texCoords[i1], c2 = mesh.texCoords[i2];
    const double du1 = double(c1.u) - c0.u, dv1 = double(c1.v) - c0.v;
    const double du2 = double(c2.u) - c0.u, dv2 = double(c2.v) - c0.v;
    const double det = du1 * dv2 - du2 * dv1;

    Vec3 tangent{0.0, 0.0, 0.0}, binormal{0.0, 0.0, 0.0};
    if (std::fabs(det) > weldTolerance) {
      tangent = (e1 * dv2 - e2 * dv1) / det;
      binormal = (e2 * du1 - e1 * du2) / det;
    }
    if (Dot(Cross(tangent, binormal), Widen(mesh.faceNormals[t])) < 0.0) tangent = tangent * -1.0;
    mesh.faceTangents[t] = Narrow(NormaliseOrZero(tangent));
    mesh.faceBinormals[t] = Narrow(NormaliseOrZero(binormal));
  }
}

void VertexTangents(Model& model, unsigned meshIndex, TangentMatch match, TangentOrthogonalise orthogonalise) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) {
    FaceTangents(mesh);
    const std::vector<std::vector<uint32_t>> matched = MatchedTriangles(mesh, match);
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
      Vec3 tangent{0.0, 0.0, 0.0}, binormal{0.0, 0.0, 0.0};
      for (uint32_t t : matched[i]) {
        tangent = tangent + Widen(mesh.faceTangents[t]);
        binormal = binormal + Widen(mesh.faceBinormals[t]);
      }
      // zero where every matched face has degenerate texture coordinates
      // (the tyre's inner lip, whose v is 0 across several profile points)
      mesh.tangents[i] = Narrow(NormaliseOrZero(tangent));
      mesh.binormals[i] = Narrow(NormaliseOrZero(binormal));
      if (orthogonalise == TangentOrthogonalise::Yes) {
        mesh.tangents[i] = Perpendicular(mesh.tangents[i], mesh.normals[i]);
        mesh.binormals[i] = Perpendicular(mesh.binormals[i], mesh.normals[i]);
      }
    }
  }
}
