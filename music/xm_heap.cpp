// Chunks of 1 MB serve the small records; a block larger than a quarter of
// that gets a chunk of its own.
#include "music/xm_heap.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr size_t kChunkBytes = size_t(1) << 20;
constexpr size_t kAlignment = 16;
}  // namespace

struct SongHeap::Chunk {
  Chunk* next;
  size_t size;  // usable bytes after the header
  size_t used;
};

namespace {
// The usable bytes start after the chunk header, kept 16-byte aligned.
constexpr size_t kHeaderBytes = (sizeof(void*) + 2 * sizeof(size_t) + kAlignment - 1) & ~(kAlignment - 1);
}  // namespace

void* SongHeap::Allocate(size_t bytes) {
  const size_t rounded = (bytes + kAlignment - 1) & ~(kAlignment - 1);
  if (rounded < bytes || used_ > limit_ || rounded > limit_ - used_) return nullptr;
  if (chunks_ && chunks_->size - chunks_->used >= rounded) {
    unsigned char* p = reinterpret_cast<unsigned char*>(chunks_) + kHeaderBytes + chunks_->used;
    chunks_->used += rounded;
    used_ += rounded;
    return p;
  }
  // A heap limited below one chunk (the fuzz target's) gets a chunk of the
  // limit's size: the song cannot use more.
  const size_t size = std::min(rounded > kChunkBytes / 4 ? rounded : kChunkBytes, limit_);
  void* raw = std::calloc(1, kHeaderBytes + size);
  if (!raw) return nullptr;
  Chunk* chunk = static_cast<Chunk*>(raw);
  chunk->size = size;
  chunk->used = rounded;
  if (size == kChunkBytes || !chunks_) {
    chunk->next = chunks_;
    chunks_ = chunk;
  } else {
    // A block of its own goes behind the current chunk, which keeps serving
    // the small records.
    chunk->next = chunks_->next;
    chunks_->next = chunk;
  }
  used_ += rounded;
  return static_cast<unsigned char*>(raw) + kHeaderBytes;
}

void SongHeap::Release() {
  while (chunks_) {
    Chunk* next = chunks_->next;
    std::free(chunks_);
    chunks_ = next;
  }
  used_ = 0;
}
