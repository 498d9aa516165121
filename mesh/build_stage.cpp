// The tile-floor stage of the first two scenes: the figure, the floor tile
// and slab, the two parts of the reflective objects, and the window cube.
#include "mesh/baked_pictures.h"
#include "mesh/build_steps.h"
#include "mesh/models.h"
#include "mesh/modifiers.h"
#include "mesh/normals.h"
#include "mesh/shape_data.h"
#include "mesh/vertex_buffers.h"

Model FigureModel;
Model FloorTileModel;
Model FloorSlabModel;
Model CornerCubesModel;
Model FacetCubeModel;

Point3 floatingObjectPositions[kFloatingObjectCount];

namespace {

void BuildFigure() {
  Model& figure = FigureModel;
  LoadPacked(figure, &kFigureModelData, "figure");
  TranslateModel(figure, 0, -4.524f, 6.58f, 0.0f);  // the inner side onto the mirror plane
  Mirror(figure, 0, 0);
  WeldAt(figure, 0.01);
  for (int round = 0; round < 2; ++round) {
    Subdivide(figure, AllMeshes, 2);
    Smooth(figure, AllMeshes, 2);
  }
  VertexNormals(figure, AllMeshes);
  ScaleModel(figure, AllMeshes, 0.04f);
  TranslateModel(figure, 0, 0.0f, 0.04f, 0.0f);
  UploadModel(figure, AllMeshes, kUploadPNI);
}

void BuildFloor() {
  Model& tile = FloorTileModel;
  LoadPacked(tile, &kCubeModelData, "cube");
  WeldAt(tile, 0.1);
  Subdivide(tile, AllMeshes, 5);
  Smooth(tile, AllMeshes, 2);
  ScaleModel(tile, AllMeshes, 0.0138f, 0.003f, 0.0138f);
  VertexNormals(tile, AllMeshes);
  UploadModel(tile, AllMeshes, kUploadPNI);

  Model& slab = FloorSlabModel;
  LoadPacked(slab, &kQuadModelData, "quad");
  ScaleModel(slab, AllMeshes, 10.5f, 0.1f, 10.5f);
  VertexNormals(slab, AllMeshes);
  UploadModel(slab, AllMeshes, kUploadPNI);
}

void BuildReflectiveObject() {
  // Eight rounded cubes at the corners of a box...
  Model& corners = CornerCubesModel;
  LoadPacked(corners, &kCubeModelData, "cube");
  WeldAt(corners, 0.1);
  Subdivide(corners, AllMeshes, 5);
  Smooth(corners, AllMeshes, 3);
  ScaleModel(corners, AllMeshes, 0.012f);
  TranslateModel(corners, 0, 0.11f, 0.11f, 0.11f);
  for (int axis = 0; axis < 3; ++axis) Mirror(corners, 0, axis);
  VertexNormals(corners, AllMeshes);
  UploadModel(corners, AllMeshes, kUploadPNI);

  // ...around a faceted one.
  Model& facets = FacetCubeModel;
  LoadPacked(facets, &kCubeModelData, "cube");
  Unweld(facets, AllMeshes);
  Subdivide(facets, AllMeshes, 2);
  ScaleModel(facets, AllMeshes, 0.025f);
  VertexNormals(facets, AllMeshes);
  UploadModel(facets, AllMeshes, kUploadPNI);
}

}  // namespace

void BuildStageModels() {
  for (Point3& p : floatingObjectPositions) p = {0.0f, 0.0f, 0.0f};
  floatingObjectPositions[0] = {0.0f, 0.4f, 0.0f};
  BuildFigure();
  BuildFloor();
  BuildReflectiveObject();
  FillWindowCube();
}
