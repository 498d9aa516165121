// Meshes and models: the vertex arrays every generator, modifier and normal
// operation works on, the attribute flags that select arrays for upload and
// drawing, and the mesh selection shared by the model-level operations.
// Everything here is plain CPU data; vertex_buffers.h moves it into GL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "render/matrix.h"

// The allocator of the mesh arrays: memory comes from calloc, so a fresh
// array reads as zeros, and resize leaves the elements as they are instead
// of value-initialising them. Large arrays are thereby neither cleared nor
// touched until written: a derived array that is never computed (the
// tessellated loading object has millions of vertices) costs address space
// only.
template <typename T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p = std::calloc(n ? n : 1, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <typename U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const ZeroedAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const ZeroedAllocator<U>&) const { return false; }
};

template <typename T>
using MeshArray = std::vector<T, ZeroedAllocator<T>>;

struct TexCoord {
  float u, v;
};

struct Colour4 {
  float r, g, b, a;
};

// Attribute flags: which arrays an upload or a draw takes.
enum AttributeFlag : unsigned {
  kPositions = 1,     // vertex array, 3 floats
  kTexCoords = 2,     // texture coordinate set 0, 2 floats
  kNormals = 4,       // normal array, 3 floats
  kColours = 8,       // colour array, 4 floats
  kTangents = 16,     // texture coordinate set 1, 3 floats
  kBinormals = 32,    // texture coordinate set 2, 3 floats
  kIndices = 128,     // element array buffer
  kSpareVectors = 256 // texture coordinate set 3, 3 floats
};

// The mesh index that means every mesh of a model, in array order.
constexpr unsigned AllMeshes = 0xFFFF;

constexpr unsigned kOutlinedTriangles = 16;

struct Mesh {
  unsigned vertexCount = 0;    // V
  unsigned triangleCount = 0;  // T

  // Primary arrays, created by the generator and replaced by operations that
  // change V or T.
  MeshArray<Point3> positions;    // V
  MeshArray<uint32_t> indices;    // 3T, one triangle per three
  MeshArray<TexCoord> texCoords;  // V

  // Derived arrays, allocated and freed together for the current V and T.
  // Weld shrinks V but leaves them at their old, larger size.
  MeshArray<Point3> normals;        // V
  MeshArray<Point3> spareVectors;   // V; no model fills or draws them
  MeshArray<Point3> faceTangents;   // T, scratch of the tangent computation
  MeshArray<Point3> faceBinormals;  // T, scratch of the tangent computation
  MeshArray<Point3> tangents;       // V
  MeshArray<Point3> binormals;      // V
  MeshArray<Point3> faceNormals;    // T, scratch of the normal computations
  MeshArray<Colour4> colours;       // V, zero when allocated; no model fills or draws them

  // Buffer-object names, 0 until the array is uploaded.
  unsigned positionBuffer = 0;
  unsigned indexBuffer = 0;
  unsigned normalBuffer = 0;
  unsigned binormalBuffer = 0;
  unsigned tangentBuffer = 0;
  unsigned texCoordBuffer = 0;
  unsigned colourBuffer = 0;
  unsigned spareVectorBuffer = 0;

  // A sphere around the positions as last uploaded (radius below 0: none),
  // so that a draw lying wholly outside the view can be skipped, and the
  // box around them (corners lowest and highest), for where it lands.
  Point3 boundCentre = {0.0f, 0.0f, 0.0f};
  float boundRadius = -1.0f;
  Point3 boundLow = {0.0f, 0.0f, 0.0f}, boundHigh = {0.0f, 0.0f, 0.0f};
  // For a mesh of at most kOutlinedTriangles triangles, their corners,
  // three a triangle, kept when the arrays go (a box can be far larger).
  std::vector<Point3> outline;
};

struct Model {
  std::vector<Mesh> meshes;
};

// (Re-)creates the derived arrays for the current V and T, fresh: colours
// zero, everything else undefined until computed (zeros in practice).
void AllocateDerivedArrays(Mesh& mesh);
void FreeDerivedArrays(Mesh& mesh);
// Frees every array of the mesh, primary and derived, keeping V, T and the
// buffer names: for a mesh that is only ever drawn from its buffers.
void ReleaseMeshArrays(Mesh& mesh);

// Sets V and T and sizes the primary arrays for them (contents undefined),
// then re-creates the derived arrays.
void ResizeMesh(Mesh& mesh, unsigned vertexCount, unsigned triangleCount);

// The meshes a model-level operation acts on: every mesh for AllMeshes,
// otherwise the one mesh. An index past the mesh count selects nothing
// rather than reaching past the array.
struct MeshSelection {
  Mesh* first;
  Mesh* last;
  Mesh* begin() const { return first; }
  Mesh* end() const { return last; }
};
MeshSelection SelectMeshes(Model& model, unsigned meshIndex);
