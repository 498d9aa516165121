// Every texture precalc generates: the scripts in precalc order, each with
// the slot its buffer 0 becomes, the further buffers uploaded right after
// it, and the two cube maps that are created empty in between. Scenes bind
// these textures by slot number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "texgen/interpreter.h"

// Where in the precalc sequence an entry is built: the loading screen's own
// textures before the loading bar appears, the scene textures, then the
// lettering after the first progress step.
enum class TextureStage { Loading, Scene, Lettering };

struct TextureUpload {
  int buffer;        // work buffer 0..3 of the entry's script
  int slot;          // texture name
  const char* name;
};

struct TextureEntry {
  TextureStage stage;
  const char* name;       // the name of the first slot
  int slot;               // texture slot of buffer 0, or of the cube map
  int size;               // pixels: the script's N, or the cube map's face size
  bool cubeMap;           // created by the render targets' CreateCubeMap, no script
  TextureScript script;   // empty for a cube map
  int uploadCount;        // further buffers uploaded after buffer 0
  TextureUpload uploads[2];
};

extern const TextureEntry kTextureCatalogue[];
extern const int kTextureCatalogueSize;

constexpr int kGeneratedTextureCount = 55;  // 2-D slots made by scripts (1..58 but 3, 28, 46)
constexpr int kCubeMapFaceSize = 512;

// The name of a generated slot ("WarmNoiseTexture", "ReflectionCube"), or
// nullptr for a slot that no entry makes.
const char* TextureSlotName(int slot);
