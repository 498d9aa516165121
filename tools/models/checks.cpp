// Soundness checks of packed blocks, and the mirror/copy/weld steps that
// complete a half model the way its builder does.
#include <cmath>
#include <map>
#include <utility>

#include "render/matrix.h"
#include "tools/models/catalogue.h"

namespace {

std::string MeshLabel(const ModelSpec& spec, size_t mesh) {
  return std::string(spec.name) + " mesh " + std::to_string(mesh);
}

// Positions are stored flat, three floats per vertex. The index is not range-checked here, so
// CheckPackedModel tests a mesh's indices before anything reads positions through it.
Point3 PositionOf(const DecodedMesh& mesh, uint32_t index) {
  return {mesh.positions[3 * index], mesh.positions[3 * index + 1], mesh.positions[3 * index + 2]};
}

// Doubles the mesh: the reflected twin of vertex i is appended at v + i. Vertices lying on the
// mirror plane are duplicated too, so the two halves share no indices until a weld joins them.
void MirrorMesh(int axis, DecodedMesh* mesh) {
  const size_t v = mesh->positions.size() / 3, t = mesh->indices.size() / 3;
  for (size_t i = 0; i < 3 * v; ++i) mesh->positions.push_back(mesh->positions[i]);
  for (size_t i = 0; i < v; ++i) mesh->positions[3 * (v + i) + axis] = -mesh->positions[3 * (v + i) + axis];
  for (size_t k = 0; k < t; ++k) {
    const uint32_t i0 = mesh->indices[3 * k], i1 = mesh->indices[3 * k + 1], i2 = mesh->indices[3 * k + 2];
    // A reflection turns the winding round, so the corners are appended in reverse order to keep
    // the copy's faces pointing the same way relative to the solid as the originals.
    for (uint32_t corner : {i2, i1, i0}) mesh->indices.push_back(corner + uint32_t(v));
  }
}

// Appends a copy of everything the mesh holds so far, turned about y. Unlike in MirrorMesh the
// corner order is kept, because a rotation preserves the winding.
void RotateCopyMesh(double degrees, DecodedMesh* mesh) {
  const size_t v = mesh->positions.size() / 3, t = mesh->indices.size() / 3;
  Matrix4 rotation = Matrix4::Identity();
  rotation.RotateY(degrees);
  // The resize must come before the pointers below are taken, since it may move the storage. The
  // originals fill the first half and the copy is written to the second, so source and destination
  // do not overlap.
  mesh->positions.resize(6 * v);
  TransformPointsBy(rotation.m, int(v), reinterpret_cast<const Point3*>(mesh->positions.data()),
                    reinterpret_cast<Point3*>(mesh->positions.data() + 3 * v));
  for (size_t k = 0; k < 3 * t; ++k) mesh->indices.push_back(mesh->indices[k] + uint32_t(v));
}

// Merges every vertex into the first earlier one closer than the tolerance
// on all three axes (the index mapping of the builders' weld; the order of
// the kept vertices does not matter to the checks).
void WeldMesh(double tolerance, DecodedMesh* mesh) {
  const size_t v = mesh->positions.size() / 3;
  std::vector<uint32_t> target(v);
  std::vector<uint32_t> kept;
  std::vector<float> positions;
  for (size_t i = 0; i < v; ++i) {
    const Point3 p = PositionOf(*mesh, uint32_t(i));
    // The number this vertex gets in the compacted list if it is kept; a match below overwrites it
    // with the number of the kept vertex.
    target[i] = uint32_t(kept.size());
    bool merged = false;
    for (size_t k = 0; k < kept.size() && !merged; ++k) {
      const Point3 q = PositionOf(*mesh, kept[k]);
      // Candidates are compared with kept vertices only, so merging does not chain: with tolerance
      // 0.1, points at 0, 0.08 and 0.16 along one axis end as two, since 0.08 joins 0 but 0.16 is
      // then measured against 0.
      if (std::fabs(p.x - q.x) < tolerance && std::fabs(p.y - q.y) < tolerance &&
          std::fabs(p.z - q.z) < tolerance) {
        target[i] = uint32_t(k);
        merged = true;
      }
    }
    if (!merged) {
      kept.push_back(uint32_t(i));
      positions.insert(positions.end(), {p.x, p.y, p.z});
    }
  }
  // Only the indices are remapped; a triangle whose corners merge stays in the list, so the
  // triangle count does not change.
  for (uint32_t& index : mesh->indices) index = target[index];
  mesh->positions = std::move(positions);
}

}  // namespace

// Each step finishes on all the meshes it addresses before the next begins, so the order in the
// list matters: a weld joins only the copies made before it, and its tolerance applies to
// coordinates as already scaled.
void AssembleModel(const std::vector<AssemblyStep>& steps, DecodedModel* model) {
  for (const AssemblyStep& step : steps) {
    for (size_t m = 0; m < model->meshes.size(); ++m) {
      if (step.kind != AssemblyStep::Weld && step.mesh != kAllMeshes && size_t(step.mesh) != m) continue;
      DecodedMesh& mesh = model->meshes[m];
      switch (step.kind) {
        case AssemblyStep::Mirror:
          MirrorMesh(int(step.a), &mesh);
          break;
        case AssemblyStep::RadialCopies:
          // Each pass copies the whole mesh so far, so the angle doubles and b counts doublings: a
          // = 45 with b = 3 turns by 45, 90 and 180 degrees and leaves eight pieces.
          for (int k = 0; k < int(step.b); ++k) RotateCopyMesh(float(step.a) * float(1 << k), &mesh);
          break;
        case AssemblyStep::Translate:
          for (size_t i = 0; i < mesh.positions.size(); i += 3) {
            mesh.positions[i] += float(step.a);
            mesh.positions[i + 1] += float(step.b);
            mesh.positions[i + 2] += float(step.c);
          }
          break;
        case AssemblyStep::Scale:
          for (float& c : mesh.positions) c *= float(step.a);
          break;
        case AssemblyStep::Weld:
          WeldMesh(step.a, &mesh);
          break;
      }
    }
  }
}

// Edges are matched by vertex index, not by position, so coincident vertices that were not welded
// still leave a seam open.
std::string ClosureFault(const DecodedMesh& mesh) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  const size_t t = mesh.indices.size() / 3;
  for (size_t k = 0; k < t; ++k) {
    for (int e = 0; e < 3; ++e) {
      const uint32_t a = mesh.indices[3 * k + e], b = mesh.indices[3 * k + (e + 1) % 3];
      if (++edges[{a, b}] > 1) {
        return "edge " + std::to_string(a) + "-" + std::to_string(b) + " is used twice in the same direction";
      }
    }
  }
  // No directed edge occurs twice by now, so finding the reversed key is enough to prove exactly
  // one twin.
  for (const auto& [edge, count] : edges) {
    (void)count;
    if (!edges.count({edge.second, edge.first})) {
      const Point3 p = PositionOf(mesh, edge.first), q = PositionOf(mesh, edge.second);
      return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " (" +
             std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ") to (" +
             std::to_string(q.x) + ", " + std::to_string(q.y) + ", " + std::to_string(q.z) +
             ") has no reversed twin";
    }
  }
  // Signed volume: the file winding puts the solid behind the faces, which
  // makes the sum negative.
  double volume = 0;
  // Sums a . (b x c), six times the signed volume; on a closed mesh the result does not depend on
  // where the origin lies. For the corner tetrahedron with unit legs, the slanted face in file
  // order gives -1 and the three faces through the origin give 0.
  for (size_t k = 0; k < t; ++k) {
    const Point3 a = PositionOf(mesh, mesh.indices[3 * k]), b = PositionOf(mesh, mesh.indices[3 * k + 1]),
                 c = PositionOf(mesh, mesh.indices[3 * k + 2]);
    volume += a.x * (double(b.y) * c.z - double(b.z) * c.y) + a.y * (double(b.z) * c.x - double(b.x) * c.z) +
              a.z * (double(b.x) * c.y - double(b.y) * c.x);
  }
  // Zero counts as a fault as well, so a mesh without triangles, which passes both edge tests, is
  // still reported.
  if (volume >= 0) return "the mesh is closed but turned inside out (signed volume " + std::to_string(volume) + ")";
  return "";
}

// Works in two stages: the block as packed, collecting faults across all meshes, and then, if that
// found none, the model as its builder completes it.
std::vector<std::string> CheckPackedModel(const ModelSpec& spec, const DecodedModel& model) {
  std::vector<std::string> faults;
  if (model.encoding != uint8_t(spec.encoding)) faults.push_back(std::string(spec.name) + ": wrong encoding");
  if (model.textureFlag == 1) faults.push_back(std::string(spec.name) + ": carries texture coordinates");
  if (model.meshes.size() != spec.meshes.size()) {
    faults.push_back(std::string(spec.name) + ": " + std::to_string(model.meshes.size()) + " meshes, expected " +
                     std::to_string(spec.meshes.size()));
    // The loop below indexes spec.meshes by mesh number, so it can't run when the counts differ.
    return faults;
  }
  for (size_t m = 0; m < model.meshes.size(); ++m) {
    const DecodedMesh& mesh = model.meshes[m];
    const size_t v = mesh.positions.size() / 3, t = mesh.indices.size() / 3;
    const std::string label = MeshLabel(spec, m);
    if (int(v) != spec.meshes[m].vertices || int(t) != spec.meshes[m].triangles) {
      faults.push_back(label + ": " + std::to_string(v) + "/" + std::to_string(t) + ", expected " +
                       std::to_string(spec.meshes[m].vertices) + "/" + std::to_string(spec.meshes[m].triangles));
    }
    std::vector<int> uses(v, 0);
    bool indicesValid = true;
    for (uint32_t index : mesh.indices) {
      if (index >= v) {
        faults.push_back(label + ": index " + std::to_string(index) + " beyond its " + std::to_string(v) +
                         " vertices");
        indicesValid = false;
        break;
      }
      ++uses[index];
    }
    // The remaining checks look up positions by index and would read out of bounds.
    if (!indicesValid) continue;
    for (size_t i = 0; i < v; ++i) {
      if (!uses[i]) faults.push_back(label + ": vertex " + std::to_string(i) + " is used by no triangle");
    }
    for (size_t k = 0; k < t; ++k) {
      const Point3 a = PositionOf(mesh, mesh.indices[3 * k]), b = PositionOf(mesh, mesh.indices[3 * k + 1]),
                   c = PositionOf(mesh, mesh.indices[3 * k + 2]);
      const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
      const double wx = double(c.x) - a.x, wy = double(c.y) - a.y, wz = double(c.z) - a.z;
      const double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
      // The cross product's length is twice the area, so this catches repeated corners and corners
      // in one line; a right angle with legs of 0.1 gives 0.01, far above the limit.
      if (std::sqrt(nx * nx + ny * ny + nz * nz) <= 1e-9) {
        faults.push_back(label + ": triangle " + std::to_string(k) + " has no area");
      }
    }
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t k = 0; k < t; ++k) {
      for (int e = 0; e < 3; ++e) {
        const uint32_t a = mesh.indices[3 * k + e], b = mesh.indices[3 * k + (e + 1) % 3];
        // Testing for exactly 2 reports an edge once even if more triangles share it. Edges
        // without a twin are accepted here, because a half model is open until it is assembled.
        if (++edges[{a, b}] == 2) {
          faults.push_back(label + ": edge " + std::to_string(a) + "-" + std::to_string(b) +
                           " is used twice in the same direction (winding slip)");
        }
      }
    }
  }
  if (!faults.empty()) return faults;

  // Assembly grows and moves the meshes, so it runs on a copy and the caller's model stays as
  // decoded.
  DecodedModel assembled = model;
  AssembleModel(spec.assembly, &assembled);
  for (int m : spec.closedMeshes) {
    const std::string fault = ClosureFault(assembled.meshes[size_t(m)]);
    if (!fault.empty()) faults.push_back(MeshLabel(spec, size_t(m)) + " after its builder's welds: " + fault);
  }
  if (!spec.sealedMeshes.empty()) {
    // This extra weld changes every mesh of the copy, so it has to follow the closedMeshes test,
    // which must see only the welds listed in the assembly steps.
    AssembleModel({{AssemblyStep::Weld, kAllMeshes, 0.0001, 0, 0}}, &assembled);
    for (int m : spec.sealedMeshes) {
      const std::string fault = ClosureFault(assembled.meshes[size_t(m)]);
      if (!fault.empty()) faults.push_back(MeshLabel(spec, size_t(m)) + " welded on its mirror planes: " + fault);
    }
  }
  return faults;
}
