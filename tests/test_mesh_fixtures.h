// Small fixtures shared by the mesh tests: a writer for packed model bytes,
// meshes built by hand, and exact comparisons.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "mesh/model.h"

// Packed model bytes, written field by field.
struct PackedWriter {
  std::vector<unsigned char> bytes;
  PackedWriter& Byte(unsigned v) {
    bytes.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  PackedWriter& Word(unsigned v) { return Byte(v & 0xFF).Byte(v >> 8); }
  PackedWriter& Float(float v) {
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
    return *this;
  }
  PackedWriter& Bytes(std::initializer_list<unsigned> values) {
    for (unsigned v : values) Byte(v);
    return *this;
  }
};

// A mesh from positions and triangles; texture coordinates from (x, y).
inline Mesh MakeMesh(const std::vector<Point3>& positions, const std::vector<uint32_t>& indices) {
  Mesh mesh;
  ResizeMesh(mesh, unsigned(positions.size()), unsigned(indices.size() / 3));
  for (size_t i = 0; i < positions.size(); ++i) {
    mesh.positions[i] = positions[i];
    mesh.texCoords[i] = {positions[i].x, positions[i].y};
  }
  for (size_t i = 0; i < indices.size(); ++i) mesh.indices[i] = indices[i];
  return mesh;
}

inline Model MakeModel(Mesh mesh) {
  Model model;
  model.meshes.push_back(std::move(mesh));
  return model;
}

// The unit cube from (0, 0, 0) to (1, 1, 1), 8 shared corners, wound
// counter-clockwise seen from outside (face normals point out).
inline Mesh OutwardCube() {
  return MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                  {0, 3, 2, 2, 1, 0,   // z = 0
                   4, 5, 6, 6, 7, 4,   // z = 1
                   0, 1, 5, 5, 4, 0,   // y = 0
                   3, 7, 6, 6, 2, 3,   // y = 1
                   0, 4, 7, 7, 3, 0,   // x = 0
                   1, 2, 6, 6, 5, 1}); // x = 1
}

// The same cube with every face's corners separate (4 per face).
inline Mesh OutwardCubeUnshared() {
  const Mesh shared = OutwardCube();
  std::vector<Point3> positions;
  std::vector<uint32_t> indices;
  for (int face = 0; face < 6; ++face) {
    // each face is two triangles (a, b, c) (c, d, a)
    const uint32_t* t = &shared.indices[face * 6];
    const uint32_t corners[4] = {t[0], t[1], t[2], t[4]};
    const uint32_t base = uint32_t(positions.size());
    for (uint32_t c : corners) positions.push_back(shared.positions[c]);
    for (uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + k);
  }
  return MakeMesh(positions, indices);
}

inline uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// True when both arrays hold the same floats bit for bit over `count` items.
inline ::testing::AssertionResult SamePoints(const Point3* a, const Point3* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (Bits(a[i].x) != Bits(b[i].x) || Bits(a[i].y) != Bits(b[i].y) || Bits(a[i].z) != Bits(b[i].z))
      return ::testing::AssertionFailure() << "item " << i << ": (" << a[i].x << ", " << a[i].y << ", " << a[i].z
                                           << ") vs (" << b[i].x << ", " << b[i].y << ", " << b[i].z << ")";
  }
  return ::testing::AssertionSuccess();
}

// Every directed edge has exactly one reversed partner: a closed,
// consistently wound surface.
inline bool IsClosed(const Mesh& mesh) {
  std::vector<std::pair<uint32_t, uint32_t>> edges;
  for (unsigned t = 0; t < mesh.triangleCount; ++t)
    for (int k = 0; k < 3; ++k) edges.push_back({mesh.indices[3 * t + k], mesh.indices[3 * t + (k + 1) % 3]});
  std::sort(edges.begin(), edges.end());
  for (const auto& e : edges) {
    auto reversed = std::equal_range(edges.begin(), edges.end(), std::make_pair(e.second, e.first));
    auto same = std::equal_range(edges.begin(), edges.end(), e);
    if (reversed.second - reversed.first != 1 || same.second - same.first != 1) return false;
  }
  return true;
}
