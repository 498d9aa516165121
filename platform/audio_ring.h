// What both stream buffers share: the 65536 bytes, the lock that the writer
// holds for a block, and the frame-aligned cursor offsets. Internal to the
// audio implementations.
#pragma once

#include <mutex>

#include "platform/audio.h"

class RingSoundBuffer : public SoundBuffer {
 public:
  int16_t* Lock(uint32_t offset, uint32_t bytes) override {
    if (offset >= kSoundBufferBytes || bytes > kSoundBufferBytes - offset) return nullptr;
    mutex_.lock();
    return reinterpret_cast<int16_t*>(ring_ + offset);
  }
  void Unlock() override { mutex_.unlock(); }

 protected:
  static uint32_t FrameAligned(uint32_t byteOffset) {
    return (byteOffset % kSoundBufferBytes) & ~uint32_t(kSoundFrameBytes - 1);
  }

  std::mutex mutex_;  // guards the ring and the subclass's state; held from Lock to Unlock
  alignas(64) unsigned char ring_[kSoundBufferBytes] = {};
};
