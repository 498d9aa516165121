// The macro structures of scene 4 and their ground quad. The weld tolerance
// is 0 from here on unless a builder sets it, so the plain welds of this and
// the later groups are left out.
#include "mesh/build_steps.h"
#include "mesh/models.h"
#include "mesh/modifiers.h"
#include "mesh/normals.h"
#include "mesh/shape_data.h"
#include "mesh/vertex_buffers.h"

Model HexRingModel;
Model JackModel;
Model GroundQuadModel;

void BuildStructureModels() {
  Model& ring = HexRingModel;  // the mirrored halves stay unwelded
  LoadPacked(ring, &kHexRingModelData, "hex ring");
  Mirror(ring, AllMeshes, 0);
  ScaleModel(ring, AllMeshes, 0.01f);
  Subdivide(ring, 0, 3);
  Smooth(ring, 0, 3);
  VertexNormals(ring, AllMeshes);
  UploadModel(ring, AllMeshes, kUploadPNI);

  Model& jack = JackModel;
  LoadPacked(jack, &kJackModelData, "jack");
  Mirror(jack, AllMeshes, 0);
  ScaleModel(jack, AllMeshes, 0.01f);
  Subdivide(jack, 0, 2);
  Smooth(jack, 0, 3);
  VertexNormals(jack, AllMeshes);
  UploadModel(jack, AllMeshes, kUploadPNI);

  Model& ground = GroundQuadModel;
  LoadPacked(ground, &kQuadModelData, "quad");
  ScaleModel(ground, AllMeshes, 0.04f, 0.03f, 0.04f);
  UploadModel(ground, AllMeshes, kUploadPTI);
}
