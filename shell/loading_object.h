// The loading object's drawing. TriplanarDisplaceProgram fetches seven
// texels per vertex in its vertex stage, all of them depending only on the
// object-space vertex and normal and on textures and uniforms the loading
// screen never changes; on a software rasteriser that makes each loading
// picture take seconds. Where the driver has transform feedback, those
// per-vertex results are computed once at precalc, on the GPU through the
// same fetches (stage 203), into a buffer the loading pictures then draw
// from with the pose-dependent rest of the program (stage 204, fragment
// stage 192). Elsewhere the object is drawn directly with the program.
#pragma once

#include "render/shader_program.h"

// Texture slots of the loading object.
constexpr int kLoaderColourRampSlot = 16;  // WarmNoiseTexture
constexpr int kLoaderRingSlot = 43;        // LoaderRingTexture: the height map
constexpr int kLoaderRingNormalSlot = 44;  // LoaderRingNormalTexture

// Resource ids of the two vertex stages (outside the catalogue's 104..202).
constexpr int kLoaderBakeVertexId = 203;   // per-vertex height, bump vector and colour, captured
constexpr int kLoaderBakedVertexId = 204;  // drawing from the captured values

// Precalc: builds LoaderBlobModel and uploads its positions and normals,
// each array in memory released once the driver has its copy (unless the
// source is kept); the 32-bit indices stay in memory for the bake, which
// needs them as a buffer only where it fails.
void BuildLoadingObjectStep();

// Precalc, after the loading programs and textures and LoaderBlobModel:
// captures the per-vertex values. Returns false (and leaves the direct
// path in use) when the driver lacks transform feedback or the capture
// did not write every vertex.
bool BakeLoadingObject();
void BakeLoadingObjectStep();  // BakeLoadingObject as a precalc step

// After a bake the object is drawn from its position buffer and the bake
// alone: its arrays in memory and its normal buffer are released, and its
// 32-bit indices never become a buffer (every patch of the tessellation
// shares one 16-bit index list). Asked before the object is built, all of
// them are kept, for drawing directly.
void KeepLoadingObjectSource(bool keep);

// How the loading pictures draw the object: from the bake where there is
// one; directly with TriplanarDisplaceProgram (where there is no bake, or
// its source was kept); or, a cost reference for the bench, the same mesh
// with fixed-function lighting.
enum class LoadingObjectPath { Baked, Direct, FixedFunction };
void SetLoadingObjectPath(LoadingObjectPath path);
// True when there is a bake.
bool LoadingObjectBaked();

// Once the loading screen has played for the last time: the object's
// buffers (about 100 MB: positions, the bake, the patch indices) and its
// programs go, and the freed memory back to the system. The loading
// object draws nothing after it.
void ReleaseLoadingObject();

// Draws every mesh of LoaderBlobModel under the current modelview: the
// program made current with the loading picture's uniforms ("alfa" only
// when setAlfa; the outro leaves it as the progress points set it) and
// textures, then no program. The bake was made with "alfa" 0, the value
// the loading screen always gives it.
void DrawLoadingObjectMeshes(bool setAlfa);
