// GLSL programs through the ARB shader-object interface: built once from
// "shader" text resources, made current, and fed uniforms by name.
#pragma once

#include "render/gl.h"

// One program object, by its handle; 0 until BuildProgram. Never deleted.
struct ShaderProgram {
  GLhandleARB handle = 0;
  // Its vertex stage places vertices exactly as the fixed-function
  // pipeline does (gl_ModelViewProjectionMatrix * gl_Vertex, nothing
  // displaced) and no geometry stage follows: what the current matrices
  // put outside the view stays outside.
  bool plainPositions = false;
};

// Creates the program, adds the vertex and fragment stages from their
// resource ids and, when geometryId is not 0, a geometry stage with its
// three parameters; then links. Failures are reported by message boxes.
void BuildProgram(ShaderProgram* program, int vertexId, int fragmentId, int geometryId = 0,
                  int geometryVerticesOut = 0, GLenum geometryInputType = 0, GLenum geometryOutputType = 0);

// Loads the text of resource `resourceId`, compiles it as a stage of kind
// GL_VERTEX_SHADER_ARB, GL_FRAGMENT_SHADER_ARB or GL_GEOMETRY_SHADER_ARB,
// reports a failed compile ("Vertex Shader not compiled", ...) and attaches
// the stage either way.
void AddStage(ShaderProgram* program, int resourceId, GLenum kind);

// Links; a failure shows "Shader Link Is Error!" and sets stopRequested, so
// the show ends before its first frame.
void LinkProgram(ShaderProgram* program);

void UseProgram(const ShaderProgram& program);
void UseNoProgram();  // back to the fixed-function pipeline

// Whether vertices drawn now land where the current modelview and
// projection put them: no program current, or the current one (made so by
// UseProgram) has plain positions.
bool CurrentProgramPlacesPlainly();
inline void UseNoProgram(const ShaderProgram&) { UseNoProgram(); }  // the program is not read

// Each looks the name up in `program` on every call and sets the value on
// the program current at that moment (callers make `program` current
// first). A name the program lacks is location -1, which GL ignores.
void SetUniform1f(const ShaderProgram& program, const char* name, float x);
void SetUniform2f(const ShaderProgram& program, const char* name, float x, float y);
void SetUniform3f(const ShaderProgram& program, const char* name, float x, float y, float z);
void SetUniform1i(const ShaderProgram& program, const char* name, int i);
