// Shorthands shared by the model builders: upload sets, loading packed data
// with a report, and the weld at a given tolerance.
#pragma once

#include "mesh/model.h"
#include "mesh/packed_models.h"

// Upload sets: P positions, T texture coordinates, N normals, G tangents,
// B binormals, I indices.
constexpr unsigned kUploadPI = kPositions | kIndices;
constexpr unsigned kUploadPNI = kPositions | kNormals | kIndices;
constexpr unsigned kUploadPTI = kPositions | kTexCoords | kIndices;
constexpr unsigned kUploadPTNI = kPositions | kTexCoords | kNormals | kIndices;
constexpr unsigned kUploadPTNGBI = kPositions | kTexCoords | kNormals | kTangents | kBinormals | kIndices;

// LoadModel with a message box naming the block when the data is missing or
// malformed; the model is then left empty and every later step on it does
// nothing.
void LoadPacked(Model& model, const PackedModelData* data, const char* name);

// Sets the weld tolerance, welds every mesh, and sets the tolerance to 0.
void WeldAt(Model& model, double tolerance);
