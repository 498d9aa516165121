// The program catalogue and the uniform set-up operations.
#include "render/programs.h"

// Holds the shader programs as globals, builds them from one table and sets their uniforms. The
// table is cut at kLoadingProgramCount: BuildLoadingPrograms builds the rows before the cut,
// BuildScenePrograms the rest and the plain copy kept outside the table. The public Set functions
// then write to one fixed program each and keep no copy of the values here. They do not call
// UseProgram themselves, in contrast to SetDepthOfField in render/post.cpp.
ShaderProgram BlurXProgram, BlurYProgram, EdgeBlurXProgram, EdgeBlurYProgram, DepthOfFieldProgram,
    ChromaticProgram, WaveDistortProgram;
ShaderProgram TriplanarDisplaceProgram, CubeReflectProgram, BumpTangentProgram, InflateReflectProgram,
    DiffuseWhiteProgram, TriplanarBumpProgram, TriplanarBumpScaledProgram, TriplanarBumpGroundProgram,
    TwoTextureBlendProgram;
ShaderProgram ShadowedTileProgram, GBufferProgram, GBufferShadeProgram, WhiteMaskProgram, ProjectedOverlayProgram,
    ProjectorProgram, ShadowPcfProgram, ProjectedDetailProgram, ProjectorShadowProgram;

// Texts are render/shaders/<id>_*.glsl. Vertex programs 112, 170, 176, 183
// and 187 are shared.
//   name                          program                      vertex  fragment
const ProgramEntry kProgramCatalogue[kProgramCount] = {
    {"TriplanarDisplaceProgram",   &TriplanarDisplaceProgram,   191,    192},
    {"BlurXProgram",               &BlurXProgram,               112,    116},
    {"BlurYProgram",               &BlurYProgram,               112,    117},
    {"DepthOfFieldProgram",        &DepthOfFieldProgram,        112,    115},
    {"ChromaticProgram",           &ChromaticProgram,           199,    200},
    {"WaveDistortProgram",         &WaveDistortProgram,         201,    202},
    {"ShadowedTileProgram",        &ShadowedTileProgram,        163,    165},
    {"CubeReflectProgram",         &CubeReflectProgram,         105,    104},
    {"BumpTangentProgram",         &BumpTangentProgram,         162,    160},
    {"GBufferProgram",             &GBufferProgram,             168,    169},
    {"GBufferShadeProgram",        &GBufferShadeProgram,        170,    171},
    {"WhiteMaskProgram",           &WhiteMaskProgram,           170,    173},
    {"InflateReflectProgram",      &InflateReflectProgram,      174,    175},
    {"ProjectedOverlayProgram",    &ProjectedOverlayProgram,    176,    179},
    {"DiffuseWhiteProgram",        &DiffuseWhiteProgram,        180,    181},
    {"TriplanarBumpProgram",       &TriplanarBumpProgram,       183,    184},
    {"TriplanarBumpScaledProgram", &TriplanarBumpScaledProgram, 185,    184},
    {"TwoTextureBlendProgram",     &TwoTextureBlendProgram,     176,    186},
    {"ProjectorProgram",           &ProjectorProgram,           187,    188},
    {"ShadowPcfProgram",           &ShadowPcfProgram,           189,    190},
    {"ProjectedDetailProgram",     &ProjectedDetailProgram,     176,    193},
    {"ProjectorShadowProgram",     &ProjectorShadowProgram,     187,    194},
    {"TriplanarBumpGroundProgram", &TriplanarBumpGroundProgram, 183,    198},
    {"EdgeBlurXProgram",           &EdgeBlurXProgram,           112,    166},
    {"EdgeBlurYProgram",           &EdgeBlurYProgram,           112,    167},
};

// Vertex text 199 is also ChromaticProgram's, so an edit to it reaches both programs.
constexpr int kPlainCopyVertexId = 199, kPlainCopyFragmentId = 205;

// Builds rows first to first + count - 1, cut at the end of the table: with 25 rows, first 20 and
// count 10 build rows 20 to 24. A count of 0 or less builds nothing.
void BuildPrograms(int first, int count) {
  for (int i = first; i < first + count && i < kProgramCount; ++i)
    BuildProgram(kProgramCatalogue[i].program, kProgramCatalogue[i].vertexId, kProgramCatalogue[i].fragmentId);
}

// Row order matters here: a row moved across kLoadingProgramCount changes which of the two calls
// builds it, so a program needed during loading has to stay among the leading rows.
void BuildLoadingPrograms() { BuildPrograms(0, kLoadingProgramCount); }
// Built by BuildScenePrograms, so it is not ready after BuildLoadingPrograms alone.
ShaderProgram PlainCopyProgram;

void BuildScenePrograms() {
  BuildPrograms(kLoadingProgramCount, kProgramCount - kLoadingProgramCount);
  BuildProgram(&PlainCopyProgram, kPlainCopyVertexId, kPlainCopyFragmentId);
}

// --- Lit surfaces ---

void SetCubeReflectMaterial(float reflfactor, float textfactor, float r, float g, float b, float speclevel,
                            float lightlevel, float reflspec) {
  const ShaderProgram& p = CubeReflectProgram;
  SetUniform1f(p, "reflfactor", reflfactor);
  SetUniform1f(p, "textfactor", textfactor);
  SetUniform1f(p, "speclevel", speclevel);
  SetUniform1f(p, "lightlevel", lightlevel);
  SetUniform1f(p, "reflspec", reflspec);
  SetUniform3f(p, "color", r, g, b);
}

void SetCubeReflectLight(float x, float y, float z) { SetUniform3f(CubeReflectProgram, "light", x, y, z); }

void SetBumpTangentMaterial(float kfspec, float kfsplevel, float kflight, float kftile1) {
  const ShaderProgram& p = BumpTangentProgram;
  SetUniform1f(p, "kfspec", kfspec);
  SetUniform1f(p, "kfsplevel", kfsplevel);
  SetUniform1f(p, "kflight", kflight);
  SetUniform1f(p, "kftile1", kftile1);
  // Sampler uniforms take a texture unit number, not a slot: Texture1 reads unit 0 and Texture2
  // unit 1, so the textures have to be bound there.
  SetUniform1i(p, "Texture1", 0);
  SetUniform1i(p, "Texture2", 1);
}

void SetBumpTangentLight(float x, float y, float z) { SetUniform3f(BumpTangentProgram, "light", x, y, z); }

void SetInflateReflect(float param, float k, float k2) {
  const ShaderProgram& p = InflateReflectProgram;
  SetUniform1f(p, "param", param);
  SetUniform1f(p, "k", k);
  SetUniform1f(p, "k2", k2);
  SetUniform1i(p, "map", 1);
  SetUniform1i(p, "buf", 0);
}

void SetInflateReflectColour(float r, float g, float b) { SetUniform3f(InflateReflectProgram, "color", r, g, b); }

namespace {

// The three tri-planar bump programs share their fragment uniforms.
void SetTriplanarUniforms(const ShaderProgram& p, float multi, float texScale2, float r, float spkf, float kf1,
                          float kf2) {
  // Uniform values belong to a program object, so each of the three programs keeps its own set,
  // and a change to one leaves the other two as they were.
  SetUniform1i(p, "BumpSampler", 1);
  SetUniform1f(p, "r", r);
  SetUniform1f(p, "kf1", kf1);
  SetUniform1f(p, "kf2", kf2);
  SetUniform1f(p, "spkf", spkf);
  SetUniform1f(p, "tex_scale2", texScale2);
  SetUniform1f(p, "multi", multi);
}

}  // namespace

void SetTriplanarBump(float multi, float texScale2, float r, float spkf, float kf1, float kf2) {
  SetTriplanarUniforms(TriplanarBumpProgram, multi, texScale2, r, spkf, kf1, kf2);
}

void SetTriplanarBumpScaled(float multi, float texScale2, float r, float spkf, float kf1, float kf2) {
  SetTriplanarUniforms(TriplanarBumpScaledProgram, multi, texScale2, r, spkf, kf1, kf2);
}

// Of the three bump programs this one alone has vertex text 185. A uniform is 0 after linking
// until it is set, so this call is needed besides SetTriplanarBumpScaled, which leaves Scale
// untouched.
void SetTriplanarScale(float x, float y, float z) { SetUniform3f(TriplanarBumpScaledProgram, "Scale", x, y, z); }

void SetTriplanarBumpGround(float multi, float texScale2, float r, float spkf, float kf1, float kf2) {
  SetTriplanarUniforms(TriplanarBumpGroundProgram, multi, texScale2, r, spkf, kf1, kf2);
}

// --- Projective, shadow and G-buffer programs ---

void SetShadowedTileTiling(float a, float b, float c, float d, float e, float f) {
  const ShaderProgram& p = ShadowedTileProgram;
  // Arguments 1, 2, 3, 4, 5, 6 give T1tile (1, 2), T2tile (3, 4) and T3tile (5, 6).
  SetUniform2f(p, "T1tile", a, b);
  SetUniform2f(p, "T2tile", c, d);
  SetUniform2f(p, "T3tile", e, f);
}

void SetGBufferShade(float mixer, float scale) {
  const ShaderProgram& p = GBufferShadeProgram;
  SetUniform1f(p, "mixer", mixer);
  SetUniform1f(p, "scale", scale);
  // The number in each name is one above its unit: map2 reads unit 1, map3 unit 2 and map4 unit 3.
  SetUniform1i(p, "map2", 1);
  SetUniform1i(p, "map3", 2);
  SetUniform1i(p, "map4", 3);
}

void SetShadowPcf(float delta, float shada) {
  const ShaderProgram& p = ShadowPcfProgram;
  SetUniform1f(p, "delta", delta);
  SetUniform1f(p, "shada", shada);
  // The shadow map has to be on unit 1 when this program draws; a sampler left unset would read
  // unit 0.
  SetUniform1i(p, "ShadowMap", 1);
}
