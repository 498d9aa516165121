// Uploading meshes into buffer objects and drawing them: the only mesh file
// besides the quad batches that talks to GL.
#include "mesh/vertex_buffers.h"

#include <algorithm>
#include <cmath>

#include "render/gl.h"
#include "render/shader_program.h"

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

// The centre of the positions' box and the largest distance from it, a
// little widened against rounding.
void ComputeBounds(Mesh& mesh) {
  if (mesh.vertexCount == 0) {
    mesh.boundRadius = -1.0f;
    return;
  }
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (unsigned i = 0; i < mesh.vertexCount; ++i) {
    const double p[3] = {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
  }
  const double c[3] = {0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2])};
  double r2 = 0.0;
  for (unsigned i = 0; i < mesh.vertexCount; ++i) {
    const double d[3] = {mesh.positions[i].x - c[0], mesh.positions[i].y - c[1], mesh.positions[i].z - c[2]};
    r2 = std::max(r2, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  }
  mesh.boundCentre = {float(c[0]), float(c[1]), float(c[2])};
  mesh.boundRadius = float(std::sqrt(r2) * (1.0 + 1e-4) + 1e-6);
  double margin = 1e-6;
  for (int a = 0; a < 3; ++a) margin = std::max(margin, 1e-4 * (hi[a] - lo[a]) + 1e-6);
  mesh.boundLow = {float(lo[0] - margin), float(lo[1] - margin), float(lo[2] - margin)};
  mesh.boundHigh = {float(hi[0] + margin), float(hi[1] + margin), float(hi[2] + margin)};
  mesh.outline.clear();
  if (mesh.triangleCount <= kOutlinedTriangles && mesh.indices.size() >= size_t(mesh.triangleCount) * 3) {
    for (size_t i = 0; i < size_t(mesh.triangleCount) * 3; ++i)
      if (mesh.indices[i] < mesh.vertexCount) mesh.outline.push_back(mesh.positions[mesh.indices[i]]);
    if (mesh.outline.size() != size_t(mesh.triangleCount) * 3) mesh.outline.clear();  // a stray index: boxes only
  }
}

// Projection x modelview of the current matrices, column-major.
void ModelviewProjection(double m[16]) {
  float modelview[16], projection[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += double(projection[4 * k + row]) * modelview[4 * column + k];
      m[4 * column + row] = sum;
    }
}

// True when the mesh's sphere lies wholly outside one of the six planes of
// the view (clip space -w <= x, y, z <= w) under the current matrices, and
// the current program places vertices as those matrices do: nothing it
// could draw would land inside the viewport.
bool OutsideView(const Mesh& mesh) {
  if (mesh.boundRadius < 0.0f || !CurrentProgramPlacesPlainly()) return false;
  double m[16];
  ModelviewProjection(m);
  const double c[3] = {mesh.boundCentre.x, mesh.boundCentre.y, mesh.boundCentre.z};
  for (int axis = 0; axis < 3; ++axis)
    for (double side : {1.0, -1.0}) {
      // w + side x (clip coordinate) >= 0 inside, as a plane in object space.
      double plane[4];
      for (int column = 0; column < 4; ++column) plane[column] = m[4 * column + 3] + side * m[4 * column + axis];
      const double length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
      const double distance = plane[0] * c[0] + plane[1] * c[1] + plane[2] * c[2] + plane[3];
      if (distance < -double(mesh.boundRadius) * length) return true;
    }
  return false;
}

// The pixels of the viewport the mesh could colour under the current
// matrices and program (see ScreenBoxOf).
PixelBox MeshScreenBox(const Mesh& mesh) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const PixelBox whole = {viewport[0], viewport[1], viewport[0] + viewport[2], viewport[1] + viewport[3]};
  if (mesh.vertexCount == 0) return kEmptyBox;
  if (mesh.boundRadius < 0.0f || !CurrentProgramPlacesPlainly()) return whole;
  double m[16];
  ModelviewProjection(m);
  // The mesh lies within its triangles' hulls (few triangles) or its
  // bounding box. The part of such a hull in front of the near plane (clip
  // z + w >= 0) is the hull of its corners there and of the points where
  // its edges cross the plane; the mesh's picture lies within the box of
  // their pictures. What lies wholly behind the plane draws nothing.
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  const auto add = [&](const double point[4]) {
    if (point[3] <= 1e-6) return false;  // in front of the plane yet not of the eye: no sure box
    for (int axis = 0; axis < 2; ++axis) {
      const double window = viewport[axis] + (point[axis] / point[3] + 1.0) * 0.5 * viewport[2 + axis];
      lo[axis] = std::min(lo[axis], window);
      hi[axis] = std::max(hi[axis], window);
    }
    return true;
  };
  // corners in clip space; edges: pairs of corner indices
  const auto addHull = [&](const double (*clip)[4], int cornerCount, const int (*edges)[2], int edgeCount) {
    const auto ahead = [&](int corner) { return clip[corner][2] + clip[corner][3]; };
    for (int corner = 0; corner < cornerCount; ++corner)
      if (ahead(corner) >= 0.0 && !add(clip[corner])) return false;
    for (int e = 0; e < edgeCount; ++e) {
      const int i = edges[e][0], j = edges[e][1];
      const double a = ahead(i), b = ahead(j);
      if ((a < 0.0) == (b < 0.0)) continue;
      const double t = a / (a - b);
      double crossing[4];
      for (int row = 0; row < 4; ++row) crossing[row] = clip[i][row] + t * (clip[j][row] - clip[i][row]);
      if (!add(crossing)) return false;
    }
    return true;
  };
  const auto toClip = [&](const Point3& p, double out[4]) {
    for (int row = 0; row < 4; ++row) out[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
  };
  if (!mesh.outline.empty()) {
    static constexpr int kTriangleEdges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (size_t t = 0; t + 2 < mesh.outline.size(); t += 3) {
      double clip[3][4];
      for (int k = 0; k < 3; ++k) toClip(mesh.outline[t + k], clip[k]);
      if (!addHull(clip, 3, kTriangleEdges, 3)) return whole;
    }
  } else {
    static constexpr int kBoxEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                             {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const Point3 low = mesh.boundLow, high = mesh.boundHigh;
    double clip[8][4];
    for (int corner = 0; corner < 8; ++corner)
      toClip({corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z}, clip[corner]);
    if (!addHull(clip, 8, kBoxEdges, 12)) return whole;
  }
  if (lo[0] > hi[0]) return kEmptyBox;  // wholly behind the near plane
  // Two pixels more on every side against the driver's single precision.
  auto below = [](double v) { return int(std::floor(std::max(v, -1e6))) - 2; };
  auto above = [](double v) { return int(std::ceil(std::min(v, 1e6))) + 2; };
  const PixelBox box = {std::max(below(lo[0]), whole.x0), std::max(below(lo[1]), whole.y0),
                        std::min(above(hi[0]), whole.x1), std::min(above(hi[1]), whole.y1)};
  return box.Empty() ? kEmptyBox : box;
}

// Every vertex array off and both buffer bindings 0, texture unit 0
// client-active: where every draw leaves them.
void ResetArrays() {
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

}  // namespace

void ReserveBufferNames() {
  GLuint names[kReservedBufferNames];
  gl.GenBuffersARB(kReservedBufferNames, names);  // the names themselves are not used
  nextBufferName = 1;
}

void UploadMesh(Mesh& mesh, unsigned flags) {
  const size_t v = mesh.vertexCount;
  if (flags & kPositions) {
    mesh.positionBuffer = UploadArray(GL_ARRAY_BUFFER_ARB, mesh.positions.data(), v * 12);
    ComputeBounds(mesh);
  }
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

namespace {

// DrawMesh's first two steps: every flagged array bound, the index buffer
// bound.
void SetUpArrays(const Mesh& mesh, unsigned clientFlags, unsigned bufferFlags) {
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
  gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh.indexBuffer);
}

// Indices come from the element buffer; a mesh whose indices were never
// uploaded is drawn from its index array in memory instead of address 0.
void DrawIndexed(const Mesh& mesh, unsigned primitive) {
  const void* indices = mesh.indexBuffer ? nullptr : mesh.indices.data();
  glDrawElements(primitive, static_cast<GLsizei>(mesh.triangleCount * 3), GL_UNSIGNED_INT, indices);
}

}  // namespace

void DrawMesh(const Mesh& mesh, unsigned clientFlags, unsigned bufferFlags, unsigned primitive) {
  // Positions from memory may have changed since the bounds were taken.
  const bool culled = (bufferFlags & kPositions) && OutsideView(mesh);
  if (!culled) {
    SetUpArrays(mesh, clientFlags, bufferFlags);
    DrawIndexed(mesh, primitive);
    HandOffTriangles(mesh.triangleCount);
  }
  ResetArrays();
}

RepeatedDraw::RepeatedDraw(Model& model, unsigned bufferFlags, int flushEvery)
    : model_(model), flags_(bufferFlags), flushEvery_(flushEvery) {
  single_ = model.meshes.size() == 1;
  if (single_) SetUpArrays(model.meshes[0], 0, flags_);
}

RepeatedDraw::~RepeatedDraw() {
  if (single_) ResetArrays();
}

void RepeatedDraw::Draw() {
  if (drawn_) *drawn_ = UniteBoxes(*drawn_, ScreenBoxOf(model_, AllMeshes));
  if (flushEvery_ > 0 && ++sinceFlush_ > flushEvery_) {
    batches_.Flush();
    sinceFlush_ = 1;
  }
  if (!single_) {
    DrawModel(model_, AllMeshes, 0, flags_);
    return;
  }
  const Mesh& mesh = model_.meshes[0];
  if (!((flags_ & kPositions) && OutsideView(mesh))) DrawIndexed(mesh, GL_TRIANGLES);
}

void DrawModel(Model& model, unsigned meshIndex, unsigned clientFlags, unsigned bufferFlags) {
  for (const Mesh& mesh : SelectMeshes(model, meshIndex)) DrawMesh(mesh, clientFlags, bufferFlags, GL_TRIANGLES);
}

PixelBox ScreenBoxOf(Model& model, unsigned meshIndex) {
  PixelBox box = kEmptyBox;
  for (const Mesh& mesh : SelectMeshes(model, meshIndex)) box = UniteBoxes(box, MeshScreenBox(mesh));
  return box;
}
