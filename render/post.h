// The post-processing chain that ends almost every frame: a separable
// 15-tap Gaussian into BlurTargetX/BlurTargetY and a depth-of-field mix of
// the sharp and blurred pictures by distance from a focus depth.
#pragma once

// When set, DepthOfField writes into PostTarget instead of the window.
// Callers set it just before their DepthOfField and clear it just after.
extern bool dofIntoPostTarget;

// Focus distance, mix growth per unit of distance, and the near and far
// planes of the projection the scene depth was drawn with. Kept by the
// program until the next call.
void SetDepthOfField(float focus, float range, float nearPlane, float farPlane);

// One blur half of slot into whatever target is bound; blurness scales the
// tap spacing (0 returns the input). No program current afterwards.
void BlurHorizontal(int slot, float blurness);
void BlurVertical(int slot, float blurness);

// Both halves: slot into BlurTargetX (slot 62), that into BlurTargetY (slot
// 63), each cleared to black first when asked; ends on the window. On a
// software rasteriser whose blurs the processor reproduces, and where the
// quad replaces every pixel, both are computed on the processor
// (render/cpu_blur_gl.h) and only slot 63 receives a picture: nothing reads
// slot 62 after a whole blur. DepthOfField's blur goes the same way.
void Blur2D(int slot, bool clearFirst, float blurnessX, float blurnessY);

// Blurs the sharp picture in slot, then mixes it with the blur by the scene
// depth (slot 60): letterboxed into the window, or over the whole of
// PostTarget when dofIntoPostTarget is set. Ends with no program and units
// 2, 1, 0 unbound (unit 0 active).
void DepthOfField(int slot, float blurness);
