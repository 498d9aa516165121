// Mesh storage: the derived arrays and the mesh selection.
#include "mesh/model.h"

void AllocateDerivedArrays(Mesh& mesh) {
  // Fresh arrays, so that the colours (and, though undefined, every other
  // derived value) start as zeros.
  FreeDerivedArrays(mesh);
  const size_t v = mesh.vertexCount, t = mesh.triangleCount;
  mesh.faceNormals.resize(t);
  mesh.faceTangents.resize(t);
  mesh.faceBinormals.resize(t);
  mesh.normals.resize(v);
  mesh.tangents.resize(v);
  mesh.binormals.resize(v);
  mesh.spareVectors.resize(v);
  mesh.colours.resize(v);
}

void FreeDerivedArrays(Mesh& mesh) {
  // swap with empty arrays so the memory really goes back
  MeshArray<Point3>().swap(mesh.faceNormals);
  MeshArray<Point3>().swap(mesh.faceTangents);
  MeshArray<Point3>().swap(mesh.faceBinormals);
  MeshArray<Point3>().swap(mesh.normals);
  MeshArray<Point3>().swap(mesh.tangents);
  MeshArray<Point3>().swap(mesh.binormals);
  MeshArray<Point3>().swap(mesh.spareVectors);
  MeshArray<Colour4>().swap(mesh.colours);
}

void ReleaseMeshArrays(Mesh& mesh) {
  FreeDerivedArrays(mesh);
  MeshArray<Point3>().swap(mesh.positions);
  MeshArray<uint32_t>().swap(mesh.indices);
  MeshArray<TexCoord>().swap(mesh.texCoords);
}

void ResizeMesh(Mesh& mesh, unsigned vertexCount, unsigned triangleCount) {
  mesh.vertexCount = vertexCount;
  mesh.triangleCount = triangleCount;
  mesh.positions.resize(vertexCount);
  mesh.texCoords.resize(vertexCount);
  mesh.indices.resize(size_t(triangleCount) * 3);
  AllocateDerivedArrays(mesh);
}

MeshSelection SelectMeshes(Model& model, unsigned meshIndex) {
  Mesh* meshes = model.meshes.data();
  const size_t count = model.meshes.size();
  if (meshIndex == AllMeshes) return {meshes, meshes + count};
  if (meshIndex >= count) return {meshes + count, meshes + count};
  return {meshes + meshIndex, meshes + meshIndex + 1};
}
