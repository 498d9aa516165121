// The loading-screen object: the blob, rounded off and tessellated finely for
// the displacement shader (about 5.6 million triangles).
#include "mesh/build_steps.h"
#include "mesh/models.h"
#include "mesh/modifiers.h"
#include "mesh/normals.h"
#include "mesh/vertex_buffers.h"

Model LoaderBlobModel;

void BuildLoaderMesh() {
  Model& blob = LoaderBlobModel;
  LoadPacked(blob, &kBlobModelData, "blob");
  WeldAt(blob, 0.1);
  ScaleModel(blob, AllMeshes, 0.1f);
  Subdivide(blob, AllMeshes, 2);
  Smooth(blob, AllMeshes, 2);
  Subdivide(blob, AllMeshes, 3);
  Smooth(blob, AllMeshes, 4);
  VertexNormals(blob, AllMeshes);
  Tessellate(blob, AllMeshes, 28);
}

void BuildLoaderModel() {
  BuildLoaderMesh();
  UploadModel(LoaderBlobModel, AllMeshes, kUploadPNI);
}
