// The cube shell of the glass cubes, the growing-branches group (hexagonal
// cell, branch records, pyramid backdrop) and the two plain quads.
#include <cmath>

#include "mesh/build_steps.h"
#include "mesh/models.h"
#include "mesh/modifiers.h"
#include "mesh/normals.h"
#include "mesh/shape_data.h"
#include "mesh/vertex_buffers.h"

Model CubeShellModel;
Model HexCellModel;
Model PyramidModel;
Model TurnedQuadModel;
Model SmallQuadModel;

BranchRecord branchRecords[kBranchRecordCount];

namespace {

struct BranchShape {
  float angleX, angleY, angleZ;  // degrees
  float c, d;                    // first chain's two sizes
};
const BranchShape kBranchShapes[kBranchRecordCount] = {
    // ax   ay     az     c     d
    {0,    0,    0,    1,    4},
    {20,   120,  330,  2,    5},
    {180,  10,   30,   3,    5},
    {85,   10,   200,  2,    6.5f},
    {11,   0,    120,  4,    3},
    {50,   180,  240,  3,    7.5f},
    {50,   180,  40,   1.5f, 4},
    {50,   180,  220,  3,    6.5f},
};
constexpr int kBranchChainLength = 10;

// The sine of an angle in radians, taken in double whatever the argument.
double Sine(double radians) { return std::sin(radians); }

}  // namespace

void BuildCubeShellModel() {
  // Five subdivision and three smoothing passes round the closed box off.
  Model& shell = CubeShellModel;
  LoadPacked(shell, &kCubeModelData, "cube");
  WeldAt(shell, 0.1);
  ScaleModel(shell, AllMeshes, 0.04f);
  Subdivide(shell, AllMeshes, 6);
  Smooth(shell, AllMeshes, 4);
  VertexNormals(shell, AllMeshes);
  UploadModel(shell, AllMeshes, kUploadPNI);
}

void MakeBranchRecord(BranchRecord& record, int n, float angleX, float angleY, float angleZ, float c, float d) {
  // Single-precision constants, the arithmetic in double.
  constexpr double k035 = 0.35f, k025 = 0.25f, k01 = 0.1f, kShrink = 0.7f, kStretch = 1.3f;
  record.angleX = angleX;
  record.angleY = angleY;
  record.angleZ = angleZ;
  record.entryCount = unsigned(7 * n);
  record.entries.assign(record.entryCount, BranchEntry{});
  // Chain sizes shrink (C) and stretch (D) from chain to chain.
  float chainC = c, chainD = d;
  for (int e = 0; e < 7; ++e) {
    BranchEntry* chain = &record.entries[size_t(e) * n];
    chain[0] = {0, 0, 0, 0, 0, 0, chainD, chainC};
    for (int j = 1; j < n; ++j) {
      const int j2 = j * j;
      // ay and az are added to the whole-number parts as floats
      chain[j] = {
          float(360.0 * j * Sine(float(j + angleY)) + 20 * e),
          float(30 * j + 30 * e),
          float(360.0 * Sine(float(j2 + angleY)) + 40 * e + j),
          float(k035 * chainC * Sine(float(j2 + e + 4 + angleY))),
          float(k025 * chainD * Sine(float(e * e + j2 + 1 + angleZ)) - k01 * chainD),
          float(k035 * chainC * Sine(j + 5)),
          float(Sine(e + 5 + j) + k01 * e + 2),
          float(Sine(e * j2 + 2) + k01 * e + 2),
      };
    }
    chainC = float(kShrink * chainC);
    chainD = float(kStretch * chainD);
  }
}

void BuildBranchModels() {
  Model& cell = HexCellModel;
  LoadPacked(cell, &kHexPrismModelData, "hexagonal prism");
  ScaleModel(cell, AllMeshes, 0.04f);
  Unweld(cell, AllMeshes);
  VertexNormals(cell, AllMeshes);
  UploadModel(cell, AllMeshes, kUploadPNI);

  for (int i = 0; i < kBranchRecordCount; ++i) {
    const BranchShape& s = kBranchShapes[i];
    MakeBranchRecord(branchRecords[i], kBranchChainLength, s.angleX, s.angleY, s.angleZ, s.c, s.d);
  }

  Model& pyramid = PyramidModel;
  LoadPacked(pyramid, &kPyramidModelData, "pyramid");
  ScaleModel(pyramid, AllMeshes, 10.4f);
  UploadModel(pyramid, AllMeshes, kUploadPTI);
}

void BuildQuadModels() {
  Model& turned = TurnedQuadModel;
  LoadPacked(turned, &kQuadModelData, "quad");
  RotateModel(turned, AllMeshes, 0.0f, 0.0f, 90.0f);
  RotateModel(turned, 0, 270.0f, 0.0f, 0.0f);
  TranslateModel(turned, 0, 10.0f, 4.0f, 0.0f);
  ScaleModel(turned, AllMeshes, 0.02f, 0.01f, 0.02f);
  UploadModel(turned, AllMeshes, kUploadPTI);

  Model& small = SmallQuadModel;
  LoadPacked(small, &kQuadModelData, "quad");
  ScaleModel(small, AllMeshes, 0.1f);
  UploadModel(small, AllMeshes, kUploadPTI);
}
