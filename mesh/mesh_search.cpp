// Vertex-to-triangle lists and the tolerance grid.
#include "mesh/mesh_search.h"

VertexTriangles::VertexTriangles(const Mesh& mesh) : start_(mesh.vertexCount + 1, 0) {
  const uint32_t* index = mesh.indices.data();
  const unsigned t = mesh.triangleCount;
  // Count, then place: triangles are visited in order, so each list ascends.
  for (unsigned i = 0; i < t; ++i) {
    const uint32_t a = index[3 * i], b = index[3 * i + 1], c = index[3 * i + 2];
    ++start_[a + 1];
    if (b != a) ++start_[b + 1];
    if (c != a && c != b) ++start_[c + 1];
  }
  for (size_t v = 0; v < mesh.vertexCount; ++v) start_[v + 1] += start_[v];
  triangles_.resize(start_[mesh.vertexCount]);
  std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
  for (unsigned i = 0; i < t; ++i) {
    const uint32_t a = index[3 * i], b = index[3 * i + 1], c = index[3 * i + 2];
    triangles_[fill[a]++] = i;
    if (b != a) triangles_[fill[b]++] = i;
    if (c != a && c != b) triangles_[fill[c]++] = i;
  }
}

PositionGrid::PositionGrid(const Point3* positions, double tolerance)
    : positions_(positions), cellSize_(tolerance * 1.0001) {}

int64_t PositionGrid::CellOf(float coordinate) const {
  // Clamped so that huge ratios (or a non-number) stay a valid cell; points in
  // a clamped cell are still tested exactly by the caller.
  double cell = std::floor(double(coordinate) / cellSize_);
  if (!(cell > -1e15)) cell = -1e15;
  if (cell > 1e15) cell = 1e15;
  return int64_t(cell);
}

void PositionGrid::Add(uint32_t vertex) {
  if (next_.size() <= vertex) next_.resize(size_t(vertex) + 1, UINT32_MAX);
  auto inserted = heads_.emplace(CellOf(positions_[vertex]), vertex);
  if (!inserted.second) {
    next_[vertex] = inserted.first->second;
    inserted.first->second = vertex;
  }
}
