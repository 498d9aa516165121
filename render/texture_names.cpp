// The name scratch array.
#include "render/texture_names.h"

GLuint* nameScratch = nullptr;

void CreateNameScratch() {
  static GLuint storage[kNameScratchCapacity];  // lives until the process ends
  nameScratch = storage;
}

void ReserveTextureNames(int slot) {
  if (!nameScratch) CreateNameScratch();
  if (slot > kNameScratchCapacity) slot = kNameScratchCapacity;  // never write past the array
  if (slot > 0) glGenTextures(slot, nameScratch);
}
