// The stream buffer on an SDL2 audio device. The device callback takes the
// bytes at the play cursor and advances it, so the cursor counts what has
// been handed to the device, as a hardware play cursor would.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/audio_ring.h"

namespace {

constexpr int kDeviceFrames = 512;  // per callback: 10.7 ms

class SdlSoundBuffer final : public RingSoundBuffer {
 public:
  ~SdlSoundBuffer() override {
    if (device_) SDL_CloseAudioDevice(device_);
  }

  bool Open(std::string* error) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *error = SDL_GetError();
      return false;
    }
    SDL_AudioSpec want = {};
    want.freq = kSoundBufferRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &SdlSoundBuffer::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
    if (device_ == 0) {
      *error = SDL_GetError();
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  bool Play() override {
    std::lock_guard<std::mutex> lock(mutex_);
    playing_ = true;
    return true;
  }
  bool Stop() override {
    std::lock_guard<std::mutex> lock(mutex_);
    playing_ = false;
    return true;
  }
  bool SetCurrentPosition(uint32_t byteOffset) override {
    std::lock_guard<std::mutex> lock(mutex_);
    cursor_ = FrameAligned(byteOffset);
    return true;
  }
  bool GetCurrentPosition(uint32_t* playCursor) override {
    std::lock_guard<std::mutex> lock(mutex_);
    *playCursor = cursor_;
    return true;
  }
  // Once this returns, no callback runs the previous processor any more.
  void SetProcessor(SoundProcessor processor, void* user) override {
    std::lock_guard<std::mutex> running(processorMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    processor_ = processor;
    processorUser_ = user;
  }
  bool Silent() const override { return false; }

 private:
  static void Callback(void* self, Uint8* stream, int len) {
    static_cast<SdlSoundBuffer*>(self)->Fill(stream, static_cast<uint32_t>(len));
  }

  void Fill(Uint8* stream, uint32_t len) {
    std::lock_guard<std::mutex> running(processorMutex_);
    SoundProcessor processor;
    void* user;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!playing_) {
        std::memset(stream, 0, len);
        return;
      }
      for (uint32_t done = 0; done < len;) {
        const uint32_t n = std::min(len - done, kSoundBufferBytes - cursor_);
        std::memcpy(stream + done, ring_ + cursor_, n);
        cursor_ = (cursor_ + n) % kSoundBufferBytes;
        done += n;
      }
      processor = processor_;
      user = processorUser_;
    }
    if (processor) processor(reinterpret_cast<int16_t*>(stream), static_cast<int>(len / kSoundFrameBytes), user);
  }

  SDL_AudioDeviceID device_ = 0;
  std::mutex processorMutex_;  // held while a callback runs the processor
  bool playing_ = false;
  uint32_t cursor_ = 0;
  SoundProcessor processor_ = nullptr;
  void* processorUser_ = nullptr;
};

}  // namespace

SoundBuffer* OpenDeviceSoundBuffer(std::string* error) {
  auto* buffer = new SdlSoundBuffer;
  std::string why;
  if (!buffer->Open(&why)) {
    delete buffer;
    if (error) *error = why.empty() ? "no audio device" : why;
    return nullptr;
  }
  return buffer;
}
