// The song's private heap: zero-filled blocks handed out from large chunks
// and released all at once when playback stops. One heap per song, used by
// one thread at a time, so nothing is locked.
#pragma once

#include <cstddef>

class SongHeap {
 public:
  // The most the heap hands out in all, so that a hostile header (thousands
  // of 4-million-sample samples) fails the load instead of exhausting memory.
  static constexpr size_t kDefaultLimit = size_t(1) << 30;

  SongHeap() = default;
  ~SongHeap() { Release(); }
  SongHeap(const SongHeap&) = delete;
  SongHeap& operator=(const SongHeap&) = delete;

  // Zero-filled, 16-byte aligned; null when the limit or memory runs out.
  void* Allocate(size_t bytes);
  template <typename T>
  T* AllocateArray(size_t count) {
    if (count > limit_ / sizeof(T)) return nullptr;
    return static_cast<T*>(Allocate(count * sizeof(T)));
  }

  // Frees every block at once; the heap can be used again afterwards.
  void Release();

  void SetLimit(size_t bytes) { limit_ = bytes; }
  size_t BytesInUse() const { return used_; }

 private:
  struct Chunk;
  Chunk* chunks_ = nullptr;
  size_t used_ = 0;
  size_t limit_ = kDefaultLimit;
};
