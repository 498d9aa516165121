// The loading object's per-vertex bake by transform feedback, and its
// drawing from the bake or directly.
#include "shell/loading_object.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mesh/build_steps.h"
#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "platform/memory.h"
#include "render/batch_flushes.h"
#include "render/gl.h"
#include "render/programs.h"
#include "render/render_target.h"

namespace {

// Generic attribute locations of the baked values (clear of the
// conventional attributes that some drivers alias to low numbers).
constexpr GLuint kBumpAttribute = 6;
constexpr GLuint kNormalAttribute = 7;
constexpr GLuint kColourAttribute = 9;
// Per vertex (stage 203): four unsigned 16-bit values (B + 0.5, h), four
// signed 16-bit ones (the normal, then padding) and the colour as
// 10:10:10:2.
constexpr GLsizei kBakedStride = 20;
constexpr size_t kNormalOffset = 8;
constexpr size_t kColourOffset = 16;

ShaderProgram bakeProgram;   // stage 203 alone, with transform feedback
ShaderProgram bakedProgram;  // stages 204 and 192

// The baked object: one buffer of packed values, and the triangles as the
// tessellation made them. Every original triangle became a patch of the
// same local grid of vertices and triangles, so one 16-bit index list of a
// patch, drawn once per patch from its first vertex, replaces the 32-bit
// index buffer (67 MB for the loading object).
struct BakedMesh {
  GLuint values = 0;          // GL-chosen names, clear of the program's buffer-name counter
  GLuint patchIndices = 0;
  GLsizei patchIndexCount = 0;
  std::vector<GLsizei> counts;     // patchIndexCount per patch
  std::vector<const void*> offsets;  // all 0: every patch draws the same list
  std::vector<GLint> firstVertices;
};
BakedMesh bakedMesh;
bool baked = false;
bool keepSource = false;
LoadingObjectPath path = LoadingObjectPath::Baked;

bool HaveBakeSupport() {
  if (!gl.TransformFeedbackVaryings || !gl.BindBufferBase || !gl.BeginTransformFeedback ||
      !gl.EndTransformFeedback || !gl.GenQueriesARB || !gl.BeginQueryARB || !gl.EndQueryARB ||
      !gl.GetQueryObjectuivARB || !gl.DeleteQueriesARB || !gl.BindAttribLocationARB || !gl.VertexAttribPointerARB ||
      !gl.EnableVertexAttribArrayARB || !gl.DisableVertexAttribArrayARB || !gl.MultiDrawElementsBaseVertex)
    return false;
  // Transform feedback of integers, 10:10:10:2 attributes and base vertices:
  // GL 3.3.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) return false;
  const int major = std::atoi(version);
  const char* dot = std::strchr(version, '.');
  const int minor = dot ? std::atoi(dot + 1) : 0;
  return major > 3 || (major == 3 && minor >= 3);
}

// Links without the catalogue's failure message: a program that does not
// link here only means the direct path is used.
bool Linked(ShaderProgram& program) {
  gl.LinkProgramARB(program.handle);
  GLint linked = 0;
  gl.GetObjectParameterivARB(program.handle, GL_OBJECT_LINK_STATUS_ARB, &linked);
  return linked != 0;
}

bool BuildBakePrograms() {
  bakeProgram.handle = gl.CreateProgramObjectARB();
  AddStage(&bakeProgram, kLoaderBakeVertexId, GL_VERTEX_SHADER_ARB);
  const char* varyings[] = {"bakedPacked", "bakedColour"};
  gl.TransformFeedbackVaryings(bakeProgram.handle, 2, varyings, GL_INTERLEAVED_ATTRIBS);
  if (!Linked(bakeProgram)) return false;

  bakedProgram.handle = gl.CreateProgramObjectARB();
  AddStage(&bakedProgram, kLoaderBakedVertexId, GL_VERTEX_SHADER_ARB);
  AddStage(&bakedProgram, 192, GL_FRAGMENT_SHADER_ARB);
  gl.BindAttribLocationARB(bakedProgram.handle, kBumpAttribute, "bakedBump");
  gl.BindAttribLocationARB(bakedProgram.handle, kNormalAttribute, "bakedNormal");
  gl.BindAttribLocationARB(bakedProgram.handle, kColourAttribute, "bakedColour");
  return Linked(bakedProgram);
}

// The patch structure of a tessellated mesh: the vertices and index list of
// its first patch, when every patch repeats them from its own first vertex.
bool FindPatches(const Mesh& mesh, BakedMesh* out) {
  const uint32_t* indices = mesh.indices.data();
  const size_t indexCount = size_t(mesh.triangleCount) * 3;
  if (indexCount == 0 || mesh.indices.size() < indexCount) return false;
  // The first patch: its triangles up to the first one that lies wholly
  // beyond every vertex used so far; its vertices, 0 .. its largest index.
  uint32_t patchVertices = 0;
  size_t patchIndexCount = 0;
  for (size_t k = 0; k < indexCount; k += 3) {
    const uint32_t* t = indices + k;
    if (k > 0 && std::min({t[0], t[1], t[2]}) >= patchVertices) {
      patchIndexCount = k;
      break;
    }
    patchVertices = std::max({patchVertices, t[0] + 1, t[1] + 1, t[2] + 1});
  }
  if (patchIndexCount == 0) patchIndexCount = indexCount;
  if (patchVertices == 0 || patchVertices > 65536 || indexCount % patchIndexCount != 0 ||
      mesh.vertexCount % patchVertices != 0 || indexCount / patchIndexCount != mesh.vertexCount / patchVertices)
    return false;
  const size_t patches = indexCount / patchIndexCount;
  for (size_t p = 1; p < patches; ++p) {
    const uint32_t base = uint32_t(p * patchVertices);
    const uint32_t* patch = indices + p * patchIndexCount;
    for (size_t k = 0; k < patchIndexCount; ++k)
      if (patch[k] != base + indices[k]) return false;
  }
  std::vector<uint16_t> local(indices, indices + patchIndexCount);
  gl.GenBuffersARB(1, &out->patchIndices);
  gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, out->patchIndices);
  gl.BufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptrARB(local.size() * 2), local.data(), GL_STATIC_DRAW_ARB);
  gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  out->patchIndexCount = GLsizei(patchIndexCount);
  out->counts.assign(patches, GLsizei(patchIndexCount));
  out->offsets.assign(patches, nullptr);
  out->firstVertices.resize(patches);
  for (size_t p = 0; p < patches; ++p) out->firstVertices[p] = GLint(p * patchVertices);
  return true;
}

// The loading picture's fixed uniforms on `program` (current).
void SetObjectUniforms(const ShaderProgram& program) {
  SetUniform1i(program, "BumpSampler", 1);
  SetUniform1i(program, "ColorSampler", 2);
  SetUniform1f(program, "tex_scale", 3.0f);
}

// Captures the mesh's vertices as points, nothing rasterised. Where the
// driver has transform feedback objects the capture goes through one of
// its own, deleted afterwards: the default object holds on to the buffer
// it last captured into (for drawing "what was captured"), which would
// keep the bake resident after the loading object is released.
bool BakeMesh(const Mesh& mesh, GLuint buffer) {
  GLuint feedback = 0;
  if (gl.GenTransformFeedbacks && gl.BindTransformFeedback && gl.DeleteTransformFeedbacks) {
    gl.GenTransformFeedbacks(1, &feedback);
    gl.BindTransformFeedback(GL_TRANSFORM_FEEDBACK, feedback);
  }
  gl.BindBufferARB(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
  gl.BufferDataARB(GL_TRANSFORM_FEEDBACK_BUFFER, GLsizeiptrARB(mesh.vertexCount) * kBakedStride, nullptr,
                   GL_STATIC_COPY_ARB);
  gl.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
  GLuint query = 0;
  gl.GenQueriesARB(1, &query);
  glEnable(GL_RASTERIZER_DISCARD);
  gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, mesh.positionBuffer);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glEnableClientState(GL_VERTEX_ARRAY);
  gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, mesh.normalBuffer);
  glNormalPointer(GL_FLOAT, 0, nullptr);
  glEnableClientState(GL_NORMAL_ARRAY);
  gl.BeginQueryARB(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
  gl.BeginTransformFeedback(GL_POINTS);
  // In slices: the driver's working memory for a draw grows with its
  // vertex count, and the capture appends slice after slice.
  constexpr unsigned kSlice = 1u << 16;
  for (unsigned first = 0; first < mesh.vertexCount; first += kSlice)
    glDrawArrays(GL_POINTS, GLint(first), GLsizei(std::min(kSlice, mesh.vertexCount - first)));
  gl.EndTransformFeedback();
  gl.EndQueryARB(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  // A pointer keeps its buffer alive; the normal buffer is to be deleted.
  glNormalPointer(GL_FLOAT, 0, nullptr);
  glDisable(GL_RASTERIZER_DISCARD);
  GLuint written = 0;
  gl.GetQueryObjectuivARB(query, GL_QUERY_RESULT_ARB, &written);
  gl.DeleteQueriesARB(1, &query);
  gl.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
  gl.BindBufferARB(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
  if (feedback) {
    gl.BindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    gl.DeleteTransformFeedbacks(1, &feedback);
  }
  return written == mesh.vertexCount;
}

// The patches, in order, a slice of them at a time, each slice a batch of
// its own (BatchFlushes): a software rasteriser bins every triangle it has
// not yet drawn, and 5.6 million of them held about 100 MB at once. With
// 256 slices of some 22 000 triangles the loading screen peaks 40 MB
// lower than with 64, and its frames take as long.
void DrawPatches() {
  constexpr size_t kSlices = 256;
  BatchFlushes batches;
  const size_t patches = bakedMesh.counts.size();
  const size_t slice = (patches + kSlices - 1) / kSlices;
  for (size_t first = 0; first < patches; first += slice) {
    const size_t count = std::min(slice, patches - first);
    gl.MultiDrawElementsBaseVertex(GL_TRIANGLES, bakedMesh.counts.data() + first, GL_UNSIGNED_SHORT,
                                   bakedMesh.offsets.data() + first, GLsizei(count),
                                   bakedMesh.firstVertices.data() + first);
    batches.Flush();
  }
}

// From the bake; with fixed-function lighting (the bench's cost reference)
// the baked normals are the normal array.
void DrawBakedMesh(const Mesh& mesh, bool fixedFunction) {
  gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, mesh.positionBuffer);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glEnableClientState(GL_VERTEX_ARRAY);
  gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, bakedMesh.values);
  if (fixedFunction) {
    glNormalPointer(GL_SHORT, kBakedStride, reinterpret_cast<const void*>(kNormalOffset));
    glEnableClientState(GL_NORMAL_ARRAY);
    gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, bakedMesh.patchIndices);
    DrawPatches();
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    return;
  }
  gl.VertexAttribPointerARB(kBumpAttribute, 4, GL_UNSIGNED_SHORT, GL_TRUE, kBakedStride, nullptr);
  gl.VertexAttribPointerARB(kNormalAttribute, 3, GL_SHORT, GL_TRUE, kBakedStride,
                            reinterpret_cast<const void*>(kNormalOffset));
  gl.VertexAttribPointerARB(kColourAttribute, 4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_TRUE, kBakedStride,
                            reinterpret_cast<const void*>(kColourOffset));
  for (GLuint a : {kBumpAttribute, kNormalAttribute, kColourAttribute}) gl.EnableVertexAttribArrayARB(a);
  gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, bakedMesh.patchIndices);
  DrawPatches();
  for (GLuint a : {kBumpAttribute, kNormalAttribute, kColourAttribute}) gl.DisableVertexAttribArrayARB(a);
  gl.BindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

void BuildLoadingObjectStep() {
  BuildLoaderMesh();
  if (keepSource) {
    UploadModel(LoaderBlobModel, AllMeshes, kUploadPNI);
    return;
  }
  // The arrays and the driver's copies are never all resident at once
  // (about 280 MB together): each array goes as soon as it is uploaded.
  for (Mesh& mesh : LoaderBlobModel.meshes) {
    UploadMesh(mesh, kPositions);
    MeshArray<Point3>().swap(mesh.positions);
    UploadMesh(mesh, kNormals);
    FreeDerivedArrays(mesh);  // the normals among them
  }
  ReturnFreedMemory();
}

bool BakeLoadingObject() {
  baked = false;
  if (LoaderBlobModel.meshes.size() != 1 || !HaveBakeSupport()) return false;
  Mesh& mesh = LoaderBlobModel.meshes[0];
  while (glGetError() != GL_NO_ERROR) {
  }
  if (!BuildBakePrograms() || !FindPatches(mesh, &bakedMesh)) return false;

  UseProgram(bakeProgram);
  SetObjectUniforms(bakeProgram);
  SetUniform1f(bakeProgram, "alfa", 0.0f);
  BindTextureUnit(GL_TEXTURE2_ARB, kLoaderColourRampSlot);
  BindTextureUnit(GL_TEXTURE1_ARB, kLoaderRingNormalSlot);
  BindTextureUnit(GL_TEXTURE0_ARB, kLoaderRingSlot);
  gl.GenBuffersARB(1, &bakedMesh.values);
  const bool complete = BakeMesh(mesh, bakedMesh.values);
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE1_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UseNoProgram();
  // The capture program is not used again; the driver's code for it goes.
  gl.DeleteObjectARB(bakeProgram.handle);
  bakeProgram.handle = 0;
  baked = complete && glGetError() == GL_NO_ERROR;
  if (baked && !keepSource) {
    // Drawn from its positions and the bake alone from now on: its normal
    // buffer and its indices go too.
    gl.DeleteBuffersARB(1, &mesh.normalBuffer);
    mesh.normalBuffer = 0;
    ReleaseMeshArrays(mesh);
  }
  return baked;
}

void BakeLoadingObjectStep() {
  // Without a bake the object is drawn from its buffers, the indices among
  // them.
  if (!BakeLoadingObject() && !keepSource)
    for (Mesh& mesh : LoaderBlobModel.meshes) {
      UploadMesh(mesh, kIndices);
      ReleaseMeshArrays(mesh);
    }
  // The capture's working memory and the released arrays go back to the
  // system rather than staying in the allocator's free lists.
  ReturnFreedMemory();
}

bool LoadingObjectBaked() { return baked; }
void SetLoadingObjectPath(LoadingObjectPath newPath) { path = newPath; }

void KeepLoadingObjectSource(bool keep) { keepSource = keep; }

void ReleaseLoadingObject() {
  if (LoaderBlobModel.meshes.empty()) return;
  // An array pointer keeps its buffer alive after the buffer is deleted:
  // every pointer the drawing set goes back to no buffer first.
  gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glNormalPointer(GL_FLOAT, 0, nullptr);
  if (gl.VertexAttribPointerARB)
    for (GLuint a : {kBumpAttribute, kNormalAttribute, kColourAttribute})
      gl.VertexAttribPointerARB(a, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  for (Mesh& mesh : LoaderBlobModel.meshes) {
    const GLuint buffers[] = {mesh.positionBuffer, mesh.normalBuffer, mesh.indexBuffer};
    gl.DeleteBuffersARB(3, buffers);
  }
  LoaderBlobModel.meshes.clear();
  const GLuint bakeBuffers[] = {bakedMesh.values, bakedMesh.patchIndices};
  gl.DeleteBuffersARB(2, bakeBuffers);
  bakedMesh = BakedMesh{};
  baked = false;
  if (bakedProgram.handle) gl.DeleteObjectARB(bakedProgram.handle);
  bakedProgram.handle = 0;
  ReturnFreedMemory();
}

void DrawLoadingObjectMeshes(bool setAlfa) {
  if (LoaderBlobModel.meshes.empty()) return;  // released
  const Mesh& mesh = LoaderBlobModel.meshes[0];
  // The direct program needs the source buffers, which a bake releases
  // unless asked to keep them.
  const bool fromBake = baked && (path != LoadingObjectPath::Direct || mesh.indexBuffer == 0);
  if (path == LoadingObjectPath::FixedFunction) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    if (fromBake) DrawBakedMesh(mesh, true);
    else DrawModel(LoaderBlobModel, AllMeshes, 0, kPositions | kNormals);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    return;
  }
  const ShaderProgram& program = fromBake ? bakedProgram : TriplanarDisplaceProgram;
  UseProgram(program);
  SetObjectUniforms(program);
  SetUniform1f(program, "uvel", 30.0f);
  if (setAlfa) SetUniform1f(program, "alfa", 0.0f);
  BindTextureUnit(GL_TEXTURE2_ARB, kLoaderColourRampSlot);
  BindTextureUnit(GL_TEXTURE1_ARB, kLoaderRingNormalSlot);
  BindTextureUnit(GL_TEXTURE0_ARB, kLoaderRingSlot);
  if (fromBake) DrawBakedMesh(mesh, false);
  else DrawModel(LoaderBlobModel, AllMeshes, 0, kPositions | kNormals);
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE1_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UseNoProgram();
}
