// Search structures that let the modifiers and normal operations find
// neighbours without scanning every vertex or triangle: the triangles around
// each vertex, and a grid that buckets positions by the weld tolerance. Both
// hand out candidates in an order the callers can rely on, so the fast paths
// give exactly the results of the plain scans they replace.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mesh/model.h"

// For each vertex, the triangles that use it as a corner, ascending, each
// triangle listed once however many of its corners the vertex is.
class VertexTriangles {
 public:
  explicit VertexTriangles(const Mesh& mesh);
  const uint32_t* begin(uint32_t vertex) const { return triangles_.data() + start_[vertex]; }
  const uint32_t* end(uint32_t vertex) const { return triangles_.data() + start_[vertex + 1]; }

 private:
  std::vector<uint32_t> start_;  // V + 1 offsets into triangles_
  std::vector<uint32_t> triangles_;
};

// True when a and b differ by less than the tolerance on all three axes.
inline bool Close(const Point3& a, const Point3& b, double tolerance) {
  return std::fabs(double(a.x) - b.x) < tolerance && std::fabs(double(a.y) - b.y) < tolerance &&
         std::fabs(double(a.z) - b.z) < tolerance;
}

// Vertices bucketed into cubic cells a little wider than the tolerance, so
// two close points always lie in the same or in neighbouring cells.
class PositionGrid {
 public:
  PositionGrid(const Point3* positions, double tolerance);
  void Add(uint32_t vertex);
  // Calls visit(vertex) for every added vertex in the 27 cells around p: a
  // superset of the vertices close to p, in no particular order.
  template <typename Visit>
  void ForEachCandidate(const Point3& p, Visit visit) const;

 private:
  struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct CellHash {
    size_t operator()(const Cell& c) const {
      return size_t(uint64_t(c.x) * 0x9E3779B97F4A7C15ull ^ uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full ^
                    uint64_t(c.z) * 0x165667B19E3779F9ull);
    }
  };
  int64_t CellOf(float coordinate) const;
  Cell CellOf(const Point3& p) const { return {CellOf(p.x), CellOf(p.y), CellOf(p.z)}; }

  const Point3* positions_;
  double cellSize_;
  std::unordered_map<Cell, uint32_t, CellHash> heads_;  // cell -> first vertex, chained through next_
  std::vector<uint32_t> next_;
};

template <typename Visit>
void PositionGrid::ForEachCandidate(const Point3& p, Visit visit) const {
  const Cell centre = CellOf(p);
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      for (int64_t dz = -1; dz <= 1; ++dz) {
        auto found = heads_.find(Cell{centre.x + dx, centre.y + dy, centre.z + dz});
        if (found == heads_.end()) continue;
        for (uint32_t v = found->second; v != UINT32_MAX; v = next_[v]) visit(v);
      }
    }
  }
}
