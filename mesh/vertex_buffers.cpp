// Uploading meshes into buffer objects and drawing them: the only mesh file
// besides the quad batches that talks to GL.
#include "mesh/vertex_buffers.h"

#include "render/gl.h"

unsigned nextBufferName = 1;

namespace {

constexpr int kReservedBufferNames = 300;

unsigned UploadArray(GLenum target, const void* data, size_t bytes) {
  const unsigned name = nextBufferName++;
  gl.BindBufferARB(target, name);
  gl.BufferDataARB(target, static_cast<GLsizeiptrARB>(bytes), data, GL_STATIC_DRAW_ARB);
  return name;
}

// One vertex attribute of DrawMesh, in drawing order.
struct AttributeBinding {
  unsigned flag;
  int texCoordSet;  // -1 for the vertex, normal and colour arrays
  int components;
};
constexpr AttributeBinding kAttributeOrder[] = {
    // flag          set  components
    {kPositions,    -1, 3},
    {kNormals,      -1, 3},
    {kColours,      -1, 4},
    {kTexCoords,     0, 2},
    {kTangents,      1, 3},
    {kBinormals,     2, 3},
    {kSpareVectors,  3, 3},
};

const void* ArrayFor(const Mesh& mesh, unsigned flag) {
  switch (flag) {
    case kPositions: return mesh.positions.data();
    case kNormals: return mesh.normals.data();
    case kColours: return mesh.colours.data();
    case kTexCoords: return mesh.texCoords.data();
    case kTangents: return mesh.tangents.data();
    case kBinormals: return mesh.binormals.data();
    default: return mesh.spareVectors.data();
  }
}

unsigned BufferFor(const Mesh& mesh, unsigned flag) {
  switch (flag) {
    case kPositions: return mesh.positionBuffer;
    case kNormals: return mesh.normalBuffer;
    case kColours: return mesh.colourBuffer;
    case kTexCoords: return mesh.texCoordBuffer;
    case kTangents: return mesh.tangentBuffer;
    case kBinormals: return mesh.binormalBuffer;
    default: return mesh.spareVectorBuffer;
  }
}

void SetPointer(const AttributeBinding& a, const void* pointer) {
  if (a.texCoordSet >= 0) {
    gl.ClientActiveTextureARB(GL_TEXTURE0_ARB + a.texCoordSet);
    glTexCoordPointer(a.components, GL_FLOAT, 0, pointer);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  } else if (a.flag == kPositions) {
    glVertexPointer(3, GL_FLOAT, 0, pointer);
    glEnableClientState(GL_VERTEX_ARRAY);
  } else if (a.flag == kNormals) {
    glNormalPointer(GL_FLOAT, 0, pointer);
    glEnableClientState(GL_NORMAL_ARRAY);
  } else {
    glColorPointer(4, GL_FLOAT, 0, pointer);
    glEnableClientState(GL_COLOR_ARRAY);
  }
}

}  // namespace

void ReserveBufferNames() {
  GLuint names[kReservedBufferNames];
  gl.GenBuffersARB(kReservedBufferNames, names);  // the names themselves are not used
  nextBufferName = 1;
}

void UploadMesh(Mesh& mesh, unsigned flags) {
  const size_t v = mesh.vertexCount;
  if (flags & kPositions) mesh.positionBuffer = UploadArray(GL_ARRAY_BUFFER_ARB, mesh.positions.data(), v * 12);
  if (flags & kNormals) mesh.normalBuffer = UploadArray(GL_ARRAY_BUFFER_ARB, mesh.normals.data(), v * 12);
  if (flags & kBinormals) mesh.binormalBuffer = UploadArray(GL_ARRAY_BUFFER_ARB, mesh.binormals.data(), v * 12);
  if (flags & kTangents) mesh.tangentBuffer = UploadArray(GL_ARRAY_BUFFER_ARB, mesh.tangents.data(), v * 12);
  if (flags & kTexCoords) mesh.texCoordBuffer = UploadArray(GL_ARRAY_BUFFER_ARB, mesh.texCoords.data(), v * 8);
  if (flags & kColours) mesh.colourBuffer = UploadArray(GL_ARRAY_BUFFER_ARB, mesh.colours.data(), v * 16);
  if (flags & kSpareVectors)
    mesh.spareVectorBuffer = UploadArray(GL_ARRAY_BUFFER_ARB, mesh.spareVectors.data(), v * 12);
  gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  if (flags & kIndices) {
    mesh.indexBuffer =
        UploadArray(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh.indices.data(), size_t(mesh.triangleCount) * 12);
    gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  }
}

void UploadModel(Model& model, unsigned meshIndex, unsigned flags) {
  for (Mesh& mesh : SelectMeshes(model, meshIndex)) UploadMesh(mesh, flags);
}

void DrawMesh(const Mesh& mesh, unsigned clientFlags, unsigned bufferFlags, unsigned primitive) {
  bool arrayBufferBound = false;
  for (const AttributeBinding& a : kAttributeOrder) {
    if (bufferFlags & a.flag) {
      gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, BufferFor(mesh, a.flag));
      arrayBufferBound = true;
      SetPointer(a, nullptr);
    } else if (clientFlags & a.flag) {
      // A client pointer read while a buffer is bound would be taken as an
      // offset into that buffer, so memory arrays get the binding cleared.
      if (arrayBufferBound) gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
      arrayBufferBound = false;
      SetPointer(a, ArrayFor(mesh, a.flag));
    }
  }

  // Indices come from the element buffer; a mesh whose indices were never
  // uploaded is drawn from its index array in memory instead of address 0.
  gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh.indexBuffer);
  const void* indices = mesh.indexBuffer ? nullptr : mesh.indices.data();
  glDrawElements(primitive, static_cast<GLsizei>(mesh.triangleCount * 3), GL_UNSIGNED_INT, indices);

  gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  for (int set = 3; set >= 0; --set) {
    gl.ClientActiveTextureARB(GL_TEXTURE0_ARB + set);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawModel(Model& model, unsigned meshIndex, unsigned clientFlags, unsigned bufferFlags) {
  for (const Mesh& mesh : SelectMeshes(model, meshIndex)) DrawMesh(mesh, clientFlags, bufferFlags, GL_TRIANGLES);
}
