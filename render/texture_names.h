// Fixed texture names: a texture slot is the GL name itself. Before each
// fixed-name texture is created, GL is asked for as many new names as the
// slot number, into a scratch array that is then ignored, so GL's own name
// counter has moved past the slot.
#pragma once

#include "render/gl.h"

constexpr int kNameScratchCapacity = 100;  // every fixed name is at most this

// The scratch array; created by precalc before the first texture upload.
extern GLuint* nameScratch;
void CreateNameScratch();

// Asks GL for `slot` names into the scratch array (at most its capacity).
void ReserveTextureNames(int slot);
