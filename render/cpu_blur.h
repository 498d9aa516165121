// The 15-tap screen blur halves computed on the processor, to the byte what
// the software rasteriser draws for the blur fragment stages: each tap a
// bilinear sample (coordinate rounded to 1/256 texel, the two texels mixed
// as 8-bit integers), the levels summed in float in the stage's order, the
// sum stored rounded to a level. Pure arithmetic over RGBA pictures; the
// GL side (reading back, checking, uploading) is in render/post.cpp.
#pragma once

#include <cstdint>

// Tap spacing per unit of blurness and the eight tap weights (centre
// first), as in the fragment stages.
constexpr float kBlurStep = 0.01953f;
extern const float kBlurWeights[8];

// One half of the blur of the RGBA picture src (width x height, width a
// multiple of 4, rows packed) into dst (not src); edges clamp. u[0..width)
// and v[0..height) are the interpolated texture coordinates the rasteriser
// gives the pixel centres of a quad over the whole target, along a row and
// down a column (read from it: they are not always exactly (i + 0.5) / n).
// Spread over BlurThreads() threads.
void CpuBlurHorizontal(const uint8_t* src, uint8_t* dst, int width, int height, const float* u, float blurness);
void CpuBlurVertical(const uint8_t* src, uint8_t* dst, int width, int height, const float* v, float blurness);

// The software rasteriser's threads: LP_NUM_THREADS where set (0: it draws
// on the calling thread), otherwise one per usable core.
int RasteriserThreads();
// The threads the blurs use: the process's usable cores, at most one more
// than the rasteriser's threads, at most 16.
int BlurThreads();
