// The show's 25 GLSL programs, built once at precalc, and the small
// operations that set their uniforms. Each setter works on the program that
// is current (looked up by name in the named program): make it current
// first with UseProgram.
#pragma once

#include "render/shader_program.h"

// Post-processing (screen passes).
extern ShaderProgram BlurXProgram;
extern ShaderProgram BlurYProgram;
extern ShaderProgram EdgeBlurXProgram;
extern ShaderProgram EdgeBlurYProgram;
extern ShaderProgram DepthOfFieldProgram;
extern ShaderProgram ChromaticProgram;
extern ShaderProgram WaveDistortProgram;
// Outside the catalogue: the plain copy that stands in for the colour split
// and the wave distortion where they change nothing (vertex stage 199,
// fragment stage 205), built with the scene programs.
extern ShaderProgram PlainCopyProgram;
// Lit surfaces.
extern ShaderProgram TriplanarDisplaceProgram;
extern ShaderProgram CubeReflectProgram;
extern ShaderProgram BumpTangentProgram;
extern ShaderProgram InflateReflectProgram;
extern ShaderProgram DiffuseWhiteProgram;
extern ShaderProgram TriplanarBumpProgram;
extern ShaderProgram TriplanarBumpScaledProgram;
extern ShaderProgram TriplanarBumpGroundProgram;
extern ShaderProgram TwoTextureBlendProgram;
// Projective texturing, shadows and the G-buffer.
extern ShaderProgram ShadowedTileProgram;
extern ShaderProgram GBufferProgram;
extern ShaderProgram GBufferShadeProgram;
extern ShaderProgram WhiteMaskProgram;
extern ShaderProgram ProjectedOverlayProgram;
extern ShaderProgram ProjectorProgram;
extern ShaderProgram ShadowPcfProgram;
extern ShaderProgram ProjectedDetailProgram;
extern ShaderProgram ProjectorShadowProgram;

//   one program of the catalogue, with the "shader" resource ids of its stages
struct ProgramEntry {
  const char* name;
  ShaderProgram* program;
  int vertexId;
  int fragmentId;
};

constexpr int kProgramCount = 25;
// In creation order; the first kLoadingProgramCount are what the loading
// screen needs and are built before everything else.
extern const ProgramEntry kProgramCatalogue[kProgramCount];
constexpr int kLoadingProgramCount = 4;

// Build catalogue entries [first, first + count) in order.
void BuildPrograms(int first, int count);
void BuildLoadingPrograms();  // the first four
void BuildScenePrograms();    // the other 21

// --- Uniform set-up, lit surfaces ---
void SetCubeReflectMaterial(float reflfactor, float textfactor, float r, float g, float b, float speclevel,
                            float lightlevel, float reflspec);
void SetCubeReflectLight(float x, float y, float z);
void SetBumpTangentMaterial(float kfspec, float kfsplevel, float kflight, float kftile1);  // Texture1/2 on units 0/1
void SetBumpTangentLight(float x, float y, float z);
void SetInflateReflect(float param, float k, float k2);  // map on unit 1, buf on unit 0
void SetInflateReflectColour(float r, float g, float b);
// multi, tex_scale2, r, spkf, kf1, kf2; BumpSampler on unit 1.
void SetTriplanarBump(float multi, float texScale2, float r, float spkf, float kf1, float kf2);
void SetTriplanarBumpScaled(float multi, float texScale2, float r, float spkf, float kf1, float kf2);
void SetTriplanarScale(float x, float y, float z);
void SetTriplanarBumpGround(float multi, float texScale2, float r, float spkf, float kf1, float kf2);

// --- Uniform set-up, projective, shadow and G-buffer programs ---
// T1tile = (a, b), T2tile = (c, d), T3tile = (e, f).
void SetShadowedTileTiling(float a, float b, float c, float d, float e, float f);
void SetGBufferShade(float mixer, float scale);  // map2/3/4 on units 1/2/3, map stays on 0
void SetShadowPcf(float delta, float shada);     // ShadowMap on unit 1
