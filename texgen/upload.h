// Handing generated textures to GL: the only part of the texture generator
// that needs a current context.
#pragma once

#include <cstdint>

#include "texgen/catalogue.h"
#include "texgen/interpreter.h"

// Uploads work buffer 0..3 of the last script run on `texGen` as the 2-D
// texture named `slot`: level 0 and the whole mipmap chain as GL_RGBA,
// magnification GL_LINEAR, minification GL_LINEAR_MIPMAP_NEAREST,
// anisotropy UploadAnisotropy(), default (repeat) wrapping, on whatever
// texture unit is active. Leaves no texture bound to GL_TEXTURE_2D.
void UploadWorkBuffer(int slot, int buffer);

// Anisotropic filtering of every generated texture: 10. Mesa's software
// rasterisers filter anisotropically by brute force, and grazing views (the
// glass balls' ribbon cores, the scenes' floors) then cost seconds to
// minutes a frame, so on them the textures are filtered without it.
float UploadAnisotropy();

// RunTextureScript on `texGen`, then buffer 0 into the slot.
void BuildTexture(const TextureScript& script, int slot);

// The same upload from any N x N x 3 pixels (rows of 3 N bytes, N >= 32 so
// every row is a multiple of 4 bytes).
void UploadTexturePixels(int slot, uint32_t size, const uint8_t* rgb);

// Builds every catalogue entry of a stage: the scripts run on worker
// threads (`threads`, 0 meaning one per core), then the uploads follow on
// the calling thread in catalogue order, with createCubeMap(slot, face size)
// called in the cube-map entries' places.
using CreateCubeMapFn = void (*)(int slot, int size);
void BuildTextureStage(TextureStage stage, CreateCubeMapFn createCubeMap, int threads = 0);
