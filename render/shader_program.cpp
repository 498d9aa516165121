// Program building and uniform setters over the ARB shader objects.
#include "render/shader_program.h"

#include <cstring>
#include <vector>

#include "core/show_clock.h"
#include "platform/message_box.h"
#include "platform/resources.h"

namespace {

void ShowError(const char* text) { ShowMessageBox(text, "ERROR", MessageIcon::Exclamation, MessageButtons::Ok); }

const char* CompileFailureText(GLenum kind) {
  switch (kind) {
    case GL_GEOMETRY_SHADER_ARB: return "GEOMETRY Shader not compiled";
    case GL_VERTEX_SHADER_ARB: return "Vertex Shader not compiled";
    default: return "Fragment Shader not compiled";
  }
}

// The text as GL gets it: the resource's bytes with a NUL after them (the
// resources carry no terminator of their own). A missing resource gives an
// empty text; *found tells the caller.
std::vector<GLcharARB> LoadStageText(int resourceId, bool* found) {
  ResourceBytes bytes;
  *found = FindResource(ResourceType::Shader, resourceId, &bytes);
  if (!*found) bytes = {};
  std::vector<GLcharARB> text(bytes.size + 1, 0);
  if (bytes.size) std::memcpy(text.data(), bytes.data, bytes.size);
  return text;
}

// No program of the show has a geometry stage; drivers without the
// geometry-program parameters get none set rather than a null call.
void SetGeometryParameter(GLhandleARB program, GLenum name, GLint value) {
  if (gl.ProgramParameteriARB)
    gl.ProgramParameteriARB(program, name, value);
  else if (gl.ProgramParameteriEXT)
    gl.ProgramParameteriEXT(program, name, value);
}

GLint UniformLocation(const ShaderProgram& program, const char* name) {
  return gl.GetUniformLocationARB(program.handle, name);
}

}  // namespace

void AddStage(ShaderProgram* program, int resourceId, GLenum kind) {
  bool found = false;
  const std::vector<GLcharARB> text = LoadStageText(resourceId, &found);
  const GLcharARB* source = text.data();
  const GLhandleARB shader = gl.CreateShaderObjectARB(kind);
  gl.ShaderSourceARB(shader, 1, &source, nullptr);
  gl.CompileShaderARB(shader);
  GLint compiled = 0;
  gl.GetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
  // Some compilers accept an empty text; a missing stage is a failed one
  // all the same.
  if (!compiled || !found) ShowError(CompileFailureText(kind));
  // A failed stage is attached all the same; GL keeps it while attached.
  gl.AttachObjectARB(program->handle, shader);
  gl.DeleteObjectARB(shader);
}

void LinkProgram(ShaderProgram* program) {
  gl.LinkProgramARB(program->handle);
  GLint linked = 0;
  gl.GetObjectParameterivARB(program->handle, GL_OBJECT_LINK_STATUS_ARB, &linked);
  if (!linked) {
    ShowError("Shader Link Is Error!");
    stopRequested = true;
  }
}

void BuildProgram(ShaderProgram* program, int vertexId, int fragmentId, int geometryId, int geometryVerticesOut,
                  GLenum geometryInputType, GLenum geometryOutputType) {
  program->handle = gl.CreateProgramObjectARB();
  AddStage(program, vertexId, GL_VERTEX_SHADER_ARB);
  AddStage(program, fragmentId, GL_FRAGMENT_SHADER_ARB);
  if (geometryId != 0) {
    AddStage(program, geometryId, GL_GEOMETRY_SHADER_ARB);
    SetGeometryParameter(program->handle, GL_GEOMETRY_VERTICES_OUT_ARB, geometryVerticesOut);
    SetGeometryParameter(program->handle, GL_GEOMETRY_INPUT_TYPE_ARB, static_cast<GLint>(geometryInputType));
    SetGeometryParameter(program->handle, GL_GEOMETRY_OUTPUT_TYPE_ARB, static_cast<GLint>(geometryOutputType));
  }
  LinkProgram(program);
}

void UseProgram(const ShaderProgram& program) { gl.UseProgramObjectARB(program.handle); }

void UseNoProgram() { gl.UseProgramObjectARB(0); }

void SetUniform1f(const ShaderProgram& program, const char* name, float x) {
  gl.Uniform1fARB(UniformLocation(program, name), x);
}

void SetUniform2f(const ShaderProgram& program, const char* name, float x, float y) {
  gl.Uniform2fARB(UniformLocation(program, name), x, y);
}

void SetUniform3f(const ShaderProgram& program, const char* name, float x, float y, float z) {
  gl.Uniform3fARB(UniformLocation(program, name), x, y, z);
}

void SetUniform1i(const ShaderProgram& program, const char* name, int i) {
  gl.Uniform1iARB(UniformLocation(program, name), i);
}
