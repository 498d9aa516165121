// The thirteen packed models: what each must hold (encoding, mesh count and
// per-mesh vertex and triangle counts are fixed by the builders that read
// them), the generator that makes it, and the mirror, copy and weld calls its
// builder applies, which decide where its open edges have to meet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/models/authoring.h"
#include "tools/models/packing.h"

constexpr int kAllMeshes = 0xFFFF;

struct AssemblyStep {
  enum Kind { Mirror, RadialCopies, Translate, Scale, Weld } kind;
  int mesh;        // kAllMeshes or one mesh index (unused by Weld, which acts on all)
  double a, b, c;  // Mirror: axis 0..2; RadialCopies: angle, copies count;
                   // Translate: dx, dy, dz; Scale: factor; Weld: tolerance
};

struct MeshCounts {
  int vertices, triangles;
};

struct ModelSpec {
  const char* name;     // short name, as the preview command knows it
  const char* symbol;   // the PackedModelData in mesh/packed_models.h
  const char* summary;  // one line for the generated source
  Encoding encoding;
  std::vector<MeshCounts> meshes;
  AuthoredModel (*generate)();
  std::vector<AssemblyStep> assembly;  // the builder's mirror/copy/weld steps
  std::vector<int> closedMeshes;       // meshes that are closed after them
  // Meshes the builder leaves unwelded whose pieces nevertheless meet
  // exactly on their mirror planes: welded, they would be closed.
  std::vector<int> sealedMeshes = {};
};

const std::vector<ModelSpec>& ModelCatalogue();
const ModelSpec* FindModelSpec(const std::string& name);

// Runs the generator, snaps it to its encoding, packs it and checks the
// packed block; the faults found are appended to `faults`.
std::vector<uint8_t> BuildPackedModel(const ModelSpec& spec, std::vector<std::string>* faults);

// The text of mesh/packed_models.cpp, or empty with the faults of every
// model listed when any model is not sound.
std::string PackedModelsSource(std::vector<std::string>* faults);

// --- Checks shared by the generator and the tests ---

// Faults of a packed block against its ModelSpec: header and counts, index
// range, unused vertices, degenerate triangles, triangles sharing a directed
// edge (a winding slip), and meshes that are not closed after the assembly
// steps although the ModelSpec says they close. Empty when the block is sound.
std::vector<std::string> CheckPackedModel(const ModelSpec& spec, const DecodedModel& model);

// Applies assembly steps to decoded meshes (positions in single precision,
// the copies' rotations through the same matrix arithmetic as the builders).
void AssembleModel(const std::vector<AssemblyStep>& steps, DecodedModel* model);

// Empty when every directed edge of the mesh is matched by exactly one
// reversed edge and the enclosed volume lies behind the faces (file
// winding); otherwise a sentence naming the first fault.
std::string ClosureFault(const DecodedMesh& mesh);
