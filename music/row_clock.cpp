// A stand-in for the module player until it exists: no sound, and a play
// position that advances one row every 0.128125 s (6 ticks of 1025 samples
// at 48 kHz) from the start of playback, in 64-row orders.
// TODO: replaced by the player's own stream, mixer and position history.
#include <atomic>

#include "music/sound.h"
#include "platform/clock.h"

namespace {

constexpr double kRowMillis = 6.0 * 1025.0 / 48000.0 * 1000.0;  // 128.125 ms
constexpr uint32_t kRowsPerOrder = 64;

std::atomic<bool> playing{false};
uint32_t startTick = 0;

}  // namespace

int OpenSoundOutput() { return 0; }
SoundBuffer* OutputSoundBuffer() { return nullptr; }
int EnableSoundPostFx(SoundBuffer*) { return 0; }

int PlayModule(uintptr_t source, uintptr_t, int, SoundBuffer*) {
  bool wasPlaying = playing.exchange(false);
  if (source == 0) return wasPlaying ? 1 : -1;
  startTick = ReadTimer();
  playing = true;
  return 1;
}

uint32_t GetPlayPosition() {
  if (!playing) return 0;
  uint32_t rows = static_cast<uint32_t>((ReadTimer() - startTick) / kRowMillis);
  return ((rows / kRowsPerOrder) << 16) | (rows % kRowsPerOrder);
}
