// Program building and uniform setters over the ARB shader objects.
#include "render/shader_program.h"

#include <cctype>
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

const ShaderProgram* currentProgram = nullptr;  // as UseProgram last made it current

// Whether the gl_Position at `at` is written to (=, +=, ..., with or
// without a swizzle); a read such as gl_Position.z is not.
bool WritesPosition(const char* at) {
  const char* c = at + std::strlen("gl_Position");
  while (*c == '.' || *c == '[' || *c == ']' || std::isalnum(static_cast<unsigned char>(*c))) ++c;
  while (*c == ' ' || *c == '\t') ++c;
  if (c[0] == '=') return c[1] != '=';
  return std::strchr("+-*/", c[0]) && c[0] != '\0' && c[1] == '=';
}

// A vertex stage whose one write to gl_Position is the fixed-function
// placement.
bool PlacesPlainly(const GLcharARB* text) {
  const char* kPlain = "gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;";
  int writes = 0;
  bool plain = false;
  for (const char* at = std::strstr(text, "gl_Position"); at; at = std::strstr(at + 1, "gl_Position")) {
    if (!WritesPosition(at)) continue;
    ++writes;
    plain = std::strncmp(at, kPlain, std::strlen(kPlain)) == 0;
  }
  return writes == 1 && plain;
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
  if (kind == GL_VERTEX_SHADER_ARB) program->plainPositions = compiled && PlacesPlainly(source);
  if (kind == GL_GEOMETRY_SHADER_ARB) program->plainPositions = false;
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

void UseProgram(const ShaderProgram& program) {
  gl.UseProgramObjectARB(program.handle);
  currentProgram = &program;
}

void UseNoProgram() {
  gl.UseProgramObjectARB(0);
  currentProgram = nullptr;
}

bool CurrentProgramPlacesPlainly() {
  const GLhandleARB current = gl.GetHandleARB(GL_PROGRAM_OBJECT_ARB);
  if (current == 0) return true;
  return currentProgram && currentProgram->handle == current && currentProgram->plainPositions;
}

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
