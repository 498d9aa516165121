// The generator state and its work buffers.
#include "texgen/buffers.h"

TexGenState texGen;

void ResetWorkBuffers(TexGenState& state, uint32_t size) {
  state.size = size;
  const size_t bytes = static_cast<size_t>(size) * size * 3;
  for (TexGenBuffer& buffer : state.buffers) buffer.assign(bytes, 0);  // every script starts from black
}
