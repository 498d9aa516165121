// The post-processing chain that ends almost every frame: a separable
// 15-tap Gaussian into BlurTargetX/BlurTargetY and a depth-of-field mix of
// the sharp and blurred pictures by distance from a focus depth.
#pragma once

#include "render/pixel_box.h"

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

// Blur2D after Blur2D over a picture of the render size that is black
// outside a known box, as the glows blur a few lit objects drawn over
// black. A half can make a texel other than black (or other than what an
// additive blend leaves) only within its reach of the source's box, so it
// is drawn only within that, and the rest of its target cleared or, under
// an additive blend, left: the pictures are those of Blur2D, pixel for
// pixel. Where the reach covers the whole picture it is Blur2D itself.
class BoxedBlurs {
 public:
  // box: where the picture to be blurred first can be other than black.
  explicit BoxedBlurs(const PixelBox& box);
  // Blur2D, of the first picture or of slot 63 (what the last blur left).
  void Blur2D(int slot, bool clearFirst, float blurnessX, float blurnessY);
  // Where slot 63 can be other than black.
  const PixelBox& Result() const { return y_; }

 private:
  void Half(bool alongY, int slot, float blurness, bool clear, const PixelBox& source, PixelBox* held);

  PixelBox picture_;
  PixelBox x_, y_;  // BlurTargetX's and BlurTargetY's: the whole picture until drawn here
};

// Blurs the sharp picture in slot, then mixes it with the blur by the scene
// depth (slot 60): letterboxed into the window, or over the whole of
// PostTarget when dofIntoPostTarget is set. Ends with no program and units
// 2, 1, 0 unbound (unit 0 active).
void DepthOfField(int slot, float blurness);
