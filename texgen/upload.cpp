// Texture upload under fixed names.
#include "texgen/upload.h"

#include "render/gl.h"
#include "render/gl_caps.h"
#include "render/texture_names.h"
#include "texgen/generate.h"

// Turns generated RGB pixels into GL textures whose names are the slot numbers themselves. One
// route runs a single script on the shared texGen and uploads a buffer it leaves behind; the other
// generates a whole stage first and then uploads it in order. Both end in the same upload
// function, which needs a current GL context.
float UploadAnisotropy() { return SoftwareRasteriser() ? 1.0f : 10.0f; }

void UploadTexturePixels(int slot, uint32_t size, const uint8_t* rgb) {
  const GLsizei n = static_cast<GLsizei>(size);
  ReserveTextureNames(slot);  // GL's own names move past the slot; the slot itself is the name
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(slot));
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, UploadAnisotropy());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  // The pixels carry no alpha, so GL sets it to 1.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, n, n, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  // The minification filter reads mipmaps, so the texture is incomplete, and unusable for
  // sampling, until this chain exists.
  gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, n, n, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void UploadWorkBuffer(int slot, int buffer) {
  // The range tests come first because the last test indexes the array.
  if (buffer < 0 || buffer >= kWorkBufferCount || texGen.buffers[buffer].empty()) return;  // no script has run
  UploadTexturePixels(slot, texGen.size, texGen.buffers[buffer].data());
}

void BuildTexture(const TextureScript& script, int slot) {
  // Must precede the upload, which reads whatever the last script left in texGen.
  RunTextureScript(script);
  UploadWorkBuffer(slot, 0);
}

void BuildTextureStage(TextureStage stage, CreateCubeMapFn createCubeMap, int threads) {
  const std::vector<const TextureEntry*> entries = CatalogueEntries(stage);
  const std::vector<GeneratedTexture> textures = GenerateTextures(entries, threads);
  size_t next = 0;  // textures come back in the entries' upload order
  for (const TextureEntry* entry : entries) {
    // Cube-map entries have no element in textures, so next stays put; a null callback just skips
    // them.
    if (entry->cubeMap) {
      if (createCubeMap) createCubeMap(entry->slot, entry->size);
      continue;
    }
    // The bound is inclusive: entries with uploadCount 0 and 2 take textures 0 and then 1 to 3.
    for (int i = 0; i <= entry->uploadCount; ++i, ++next)
      UploadTexturePixels(textures[next].slot, textures[next].size, textures[next].pixels.data());
  }
}
