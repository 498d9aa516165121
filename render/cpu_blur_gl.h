// The screen blurs done on the processor where the rasteriser is software
// itself: the picture read back, both halves blurred (render/cpu_blur.h),
// the result uploaded. Used only when a start-up check found the processor
// producing the drawn blur to the byte.
#pragma once

#include <cstdint>
#include <vector>

// The RGBA picture of the render-size texture under slot, rows bottom first
// (unit 0 is left active with it bound).
std::vector<uint8_t> ReadRenderSizePicture(int slot);

// The interpolated texture coordinates of the pixel centres of the screen
// quad drawn over a target of the render size: u along a row, v down a
// column. False when they cannot be read, or u changes down a column or v
// along a row.
bool ReadBlurCentres(std::vector<float>* u, std::vector<float>* v);

// Once per process: on a software rasteriser, a test picture blurred by
// both halves at several blurness values, drawn and on the processor; true
// when every byte agrees. Leaves the blur targets' pictures undefined.
bool CpuBlursAgree();

// Both blur halves of slot (a picture of the render size, clamped at its
// edges) into BlurTargetY's picture (slot 63), on the processor, leaving
// the state the drawn halves leave: the window bound, no program, unit 0
// active with slot 62 bound, depth test and 2-D texturing off. False, with
// nothing drawn, where the processor's blur is not in use. The first half
// is not kept in slot 62: nothing reads it after a whole blur.
bool CpuBlurBothHalves(int slot, float blurnessX, float blurnessY);
