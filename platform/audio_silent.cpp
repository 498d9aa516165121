// The silent stream buffer: nothing is heard, and the play cursor advances
// with a clock as if a device were consuming 48000 frames per second, so
// that everything timed by the music keeps its pace.
#include <chrono>

#include "platform/audio_ring.h"

namespace {

// Computes the play cursor on demand instead of moving it. Play and SetCurrentPosition note the
// clock's frame, Stop freezes the position, and Cursor adds the frames elapsed since then to the
// base. They share this state under the ring's mutex, so a writer must not call them between its
// own Lock and Unlock.
int64_t WallClockFrames(void*) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() * kSoundBufferRate / 1000000000;
}

class SilentSoundBuffer final : public RingSoundBuffer {
 public:
  SilentSoundBuffer(FrameClock clock, void* user) : clock_(clock ? clock : WallClockFrames), user_(user) {}

  bool Play() override {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second Play while running must not restart the count, or the cursor would fall back to the
    // base.
    if (!playing_) {
      startFrame_ = clock_(user_);
      playing_ = true;
    }
    return true;
  }
  bool Stop() override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cursor must run while playing_ is still true, or the elapsed frames would be lost.
    baseCursor_ = Cursor();
    playing_ = false;
    return true;
  }
  bool SetCurrentPosition(uint32_t byteOffset) override {
    std::lock_guard<std::mutex> lock(mutex_);
    baseCursor_ = FrameAligned(byteOffset);
    startFrame_ = clock_(user_);
    return true;
  }
  bool GetCurrentPosition(uint32_t* playCursor) override {
    std::lock_guard<std::mutex> lock(mutex_);
    *playCursor = Cursor();
    return true;
  }
  void SetProcessor(SoundProcessor, void*) override {}
  bool Silent() const override { return true; }

 private:
  uint32_t Cursor() const {
    if (!playing_) return baseCursor_;
    const int64_t frames = clock_(user_) - startFrame_;
    // From base 65532, 3 frames of 4 bytes give 65544, which wraps to 8. A clock that ran
    // backwards counts as no progress.
    const uint64_t bytes = baseCursor_ + static_cast<uint64_t>(frames < 0 ? 0 : frames) * kSoundFrameBytes;
    return static_cast<uint32_t>(bytes % kSoundBufferBytes);
  }

  FrameClock clock_;
  void* user_;
  bool playing_ = false;
  int64_t startFrame_ = 0;
  uint32_t baseCursor_ = 0;
};

}  // namespace

SoundBuffer* OpenSilentSoundBuffer(FrameClock clock, void* user) { return new SilentSoundBuffer(clock, user); }
