// The loading object's per-vertex bake by transform feedback, and its
// drawing from the bake or directly.
#include "shell/loading_object.h"

#include <cstdlib>
#include <cstring>

#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "render/gl.h"
#include "render/programs.h"
#include "render/render_target.h"

namespace {

// Generic attribute locations of the baked values (clear of the
// conventional attributes that some drivers alias to low numbers).
constexpr GLuint kBumpAttribute = 6;
constexpr GLuint kColourAttribute = 7;
// Interleaved per vertex: B.xyz, h, then the colour rgb.
constexpr int kBakedFloats = 7;
constexpr GLsizei kBakedStride = kBakedFloats * sizeof(float);

ShaderProgram bakeProgram;   // stage 203 alone, with transform feedback
ShaderProgram bakedProgram;  // stages 204 and 192
// One buffer per mesh of LoaderBlobModel (it has one); GL-chosen names,
// clear of the program's own buffer-name counter.
GLuint bakedBuffers[4] = {};
bool baked = false;
LoadingObjectPath path = LoadingObjectPath::Baked;

bool HaveTransformFeedback() {
  if (!gl.TransformFeedbackVaryings || !gl.BindBufferBase || !gl.BeginTransformFeedback ||
      !gl.EndTransformFeedback || !gl.GenQueriesARB || !gl.BeginQueryARB || !gl.EndQueryARB ||
      !gl.GetQueryObjectuivARB || !gl.DeleteQueriesARB || !gl.BindAttribLocationARB || !gl.VertexAttribPointerARB ||
      !gl.EnableVertexAttribArrayARB || !gl.DisableVertexAttribArrayARB)
    return false;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return (version && std::atoi(version) >= 3) ||
         (extensions && std::strstr(extensions, "GL_EXT_transform_feedback"));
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
  const char* varyings[] = {"bakedBump", "bakedColour"};
  gl.TransformFeedbackVaryings(bakeProgram.handle, 2, varyings, GL_INTERLEAVED_ATTRIBS);
  if (!Linked(bakeProgram)) return false;

  bakedProgram.handle = gl.CreateProgramObjectARB();
  AddStage(&bakedProgram, kLoaderBakedVertexId, GL_VERTEX_SHADER_ARB);
  AddStage(&bakedProgram, 192, GL_FRAGMENT_SHADER_ARB);
  gl.BindAttribLocationARB(bakedProgram.handle, kBumpAttribute, "bakedBump");
  gl.BindAttribLocationARB(bakedProgram.handle, kColourAttribute, "bakedColour");
  return Linked(bakedProgram);
}

// The loading picture's fixed uniforms and textures on `program` (current).
void SetObjectUniforms(const ShaderProgram& program) {
  SetUniform1i(program, "BumpSampler", 1);
  SetUniform1i(program, "ColorSampler", 2);
  SetUniform1f(program, "tex_scale", 3.0f);
}

// Captures one mesh: its vertices as points, nothing rasterised.
bool BakeMesh(const Mesh& mesh, GLuint buffer) {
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
  glDrawArrays(GL_POINTS, 0, GLsizei(mesh.vertexCount));
  gl.EndTransformFeedback();
  gl.EndQueryARB(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glDisable(GL_RASTERIZER_DISCARD);
  GLuint written = 0;
  gl.GetQueryObjectuivARB(query, GL_QUERY_RESULT_ARB, &written);
  gl.DeleteQueriesARB(1, &query);
  gl.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
  gl.BindBufferARB(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
  return written == mesh.vertexCount;
}

}  // namespace

bool BakeLoadingObject() {
  baked = false;
  const size_t meshes = LoaderBlobModel.meshes.size();
  if (meshes == 0 || meshes > sizeof bakedBuffers / sizeof bakedBuffers[0] || !HaveTransformFeedback()) return false;
  while (glGetError() != GL_NO_ERROR) {
  }
  if (!BuildBakePrograms()) return false;

  UseProgram(bakeProgram);
  SetObjectUniforms(bakeProgram);
  SetUniform1f(bakeProgram, "alfa", 0.0f);
  BindTextureUnit(GL_TEXTURE2_ARB, kLoaderColourRampSlot);
  BindTextureUnit(GL_TEXTURE1_ARB, kLoaderRingNormalSlot);
  BindTextureUnit(GL_TEXTURE0_ARB, kLoaderRingSlot);
  gl.GenBuffersARB(GLsizei(meshes), bakedBuffers);
  bool complete = true;
  for (size_t i = 0; i < meshes; ++i) complete = BakeMesh(LoaderBlobModel.meshes[i], bakedBuffers[i]) && complete;
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE1_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UseNoProgram();
  baked = complete && glGetError() == GL_NO_ERROR;
  return baked;
}

void BakeLoadingObjectStep() { BakeLoadingObject(); }

bool LoadingObjectBaked() { return baked && path == LoadingObjectPath::Baked; }
void SetLoadingObjectPath(LoadingObjectPath newPath) { path = newPath; }

void DrawLoadingObjectMeshes(bool setAlfa) {
  if (path == LoadingObjectPath::FixedFunction) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    DrawModel(LoaderBlobModel, AllMeshes, 0, kPositions | kNormals);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    return;
  }
  const bool fromBake = LoadingObjectBaked();
  const ShaderProgram& program = fromBake ? bakedProgram : TriplanarDisplaceProgram;
  UseProgram(program);
  SetObjectUniforms(program);
  SetUniform1f(program, "uvel", 30.0f);
  if (setAlfa) SetUniform1f(program, "alfa", 0.0f);
  BindTextureUnit(GL_TEXTURE2_ARB, kLoaderColourRampSlot);
  BindTextureUnit(GL_TEXTURE1_ARB, kLoaderRingNormalSlot);
  BindTextureUnit(GL_TEXTURE0_ARB, kLoaderRingSlot);
  if (fromBake) {
    gl.EnableVertexAttribArrayARB(kBumpAttribute);
    gl.EnableVertexAttribArrayARB(kColourAttribute);
    for (size_t i = 0; i < LoaderBlobModel.meshes.size(); ++i) {
      gl.BindBufferARB(GL_ARRAY_BUFFER_ARB, bakedBuffers[i]);
      gl.VertexAttribPointerARB(kBumpAttribute, 4, GL_FLOAT, GL_FALSE, kBakedStride, nullptr);
      gl.VertexAttribPointerARB(kColourAttribute, 3, GL_FLOAT, GL_FALSE, kBakedStride,
                                reinterpret_cast<const void*>(4 * sizeof(float)));
      DrawMesh(LoaderBlobModel.meshes[i], 0, kPositions | kNormals, GL_TRIANGLES);
    }
    gl.DisableVertexAttribArrayARB(kColourAttribute);
    gl.DisableVertexAttribArrayARB(kBumpAttribute);
  } else {
    DrawModel(LoaderBlobModel, AllMeshes, 0, kPositions | kNormals);
  }
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  BindTextureUnit(GL_TEXTURE1_ARB, 0);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UseNoProgram();
}
