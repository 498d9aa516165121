// AudioStream: PlayModule, the mixing thread that keeps the looping stream
// buffer filled a block ahead of the play cursor, and the position history
// that GetPlayPosition reads without a lock.
#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "music/player.h"
#include "music/sound.h"
#include "platform/audio.h"
#include "platform/thread_priority.h"

namespace {

constexpr int kBlocks = 16;
constexpr uint32_t kBlockBytes = kSoundBufferBytes / kBlocks;  // 4096
constexpr int kBlockShift = 12;
constexpr auto kPollInterval = std::chrono::milliseconds(5);
static_assert(kBlockBytes == kBlockFrames * kSoundFrameBytes, "a block is one mix of kBlockFrames frames");

struct AudioStream {
  SoundBuffer* buffer = nullptr;
  std::thread thread;
  std::atomic<bool> stop{false};
  XmPlayer player;
  bool active = false;  // a song was started and not yet stopped
  int writeIndex = 0;   // next block to fill
  std::atomic<uint32_t> readIndex{0};  // block being heard
  std::atomic<uint32_t> history[kBlocks] = {};  // (order << 16) | row once each block was mixed
  // After the song's end (kPlayStopAtEnd): read-index steps until its last
  // block has been heard, or -1 while it plays on.
  int stepsUntilEnd = -1;
  uint32_t lastPosition = 0;  // kept for the silent blocks after the end
  std::string lastError;

  // A process that ends while the music plays stops the mixing thread
  // first: a thread still running at exit would abort the program.
  ~AudioStream() {
    if (thread.joinable()) {
      stop = true;
      thread.join();
    }
  }
};

AudioStream stream;

// Mixes the block at the write index (silence once the song has ended),
// records its position and writes it to the buffer.
void MixStreamBlock() {
  const bool wasPlaying = stream.player.Loaded() && !stream.player.Ended();
  const int frames = stream.player.MixNextBlock();
  if (stream.player.Loaded()) stream.lastPosition = stream.player.Position();
  stream.history[stream.writeIndex].store(stream.lastPosition, std::memory_order_relaxed);
  if (wasPlaying && frames < kBlockFrames) {
    // The song ended in this block: it is heard once the cursor has passed it.
    stream.stepsUntilEnd = ((stream.writeIndex - static_cast<int>(stream.readIndex.load())) & (kBlocks - 1)) + 1;
    stream.player.Release();
  }
  // A buffer that cannot be locked (a lost device) skips the block.
  int16_t* out = stream.buffer->Lock(static_cast<uint32_t>(stream.writeIndex) * kBlockBytes, kBlockBytes);
  if (out) {
    ConvertBlock(stream.player.accumulator(), out, kBlockFrames);
    stream.buffer->Unlock();
  }
  stream.writeIndex = (stream.writeIndex + 1) % kBlocks;
}

uint32_t PlayingBlock() {
  uint32_t cursor = 0;
  stream.buffer->GetCurrentPosition(&cursor);
  return (cursor >> kBlockShift) % kBlocks;
}

void MixingThread() {
  while (true) {
    const uint32_t playing = PlayingBlock();
    while (true) {
      std::this_thread::sleep_for(kPollInterval);
      if (stream.stop.load()) return;
      if (static_cast<uint32_t>(stream.writeIndex) == playing) break;  // ask for the cursor again
      stream.readIndex.store((stream.readIndex.load() + 1) % kBlocks, std::memory_order_relaxed);
      if (stream.stepsUntilEnd > 0 && --stream.stepsUntilEnd == 0) {
        stream.buffer->Stop();  // the song's last block has been heard
        return;
      }
      MixStreamBlock();
    }
  }
}

// Stops the thread and the buffer and releases the song. True when a song
// had been started.
bool StopStream() {
  if (stream.thread.joinable()) {
    stream.stop.store(true);
    stream.thread.join();
  }
  if (stream.buffer) {
    stream.buffer->Stop();
    stream.buffer->SetCurrentPosition(0);
    stream.buffer = nullptr;
  }
  stream.player.Release();
  stream.readIndex.store(0);
  for (auto& entry : stream.history) entry.store(0);
  stream.writeIndex = 0;
  stream.stepsUntilEnd = -1;
  stream.lastPosition = 0;
  const bool wasActive = stream.active;
  stream.active = false;
  return wasActive;
}

int FailPlay(const std::string& why) {
  stream.lastError = why;
  StopStream();
  return -1;
}

}  // namespace

int PlayModule(uintptr_t source, uintptr_t instanceOrSize, int flags, SoundBuffer* buffer) {
  return PlayModuleFrom(source, instanceOrSize, flags, buffer, 0);
}

int PlayModuleFrom(uintptr_t source, uintptr_t instanceOrSize, int flags, SoundBuffer* buffer, int64_t startFrame) {
  const bool wasActive = StopStream();
  if (source == 0) return wasActive ? 1 : -1;

  stream.lastError.clear();
  if (!buffer) return FailPlay("there is no sound buffer to play into");
  stream.buffer = buffer;
  stream.active = true;
  std::string error;
  if (!stream.player.Load(source, instanceOrSize, flags, &error)) return FailPlay(error);

  // A later start: the blocks before the one holding startFrame are mixed
  // and dropped, so that voices, envelopes and effects stand as they would.
  if (startFrame < 0) startFrame = 0;
  for (int64_t skip = startFrame / kBlockFrames; skip > 0; --skip) stream.player.MixNextBlock();

  // Prefill the whole buffer on this thread, then start it from its first
  // block, at startFrame's place within it.
  do MixStreamBlock();
  while (stream.writeIndex != 0);
  stream.stop.store(false);
  const uint32_t cursor = static_cast<uint32_t>(startFrame % kBlockFrames) * kSoundFrameBytes;
  if (!buffer->SetCurrentPosition(cursor) || !buffer->Play()) return FailPlay("the sound buffer does not play");

  try {
    stream.thread = std::thread(MixingThread);
  } catch (const std::system_error& e) {
    return FailPlay(std::string("no mixing thread: ") + e.what());
  }
  GiveTimeCriticalPriority(stream.thread);
  return 1;
}

uint32_t GetPlayPosition() {
  const uint32_t index = stream.readIndex.load(std::memory_order_relaxed);
  return stream.history[index % kBlocks].load(std::memory_order_relaxed);
}

const char* LastPlayModuleError() { return stream.lastError.c_str(); }
