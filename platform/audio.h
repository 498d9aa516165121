// The looping stream buffer the music plays from: 65536 bytes of 48 kHz
// 16-bit stereo (16 blocks of 4096 bytes), with a play cursor that the
// output advances as it consumes the bytes, and a block lock for writing.
// Two kinds: one played by the audio device, and a silent one whose cursor
// follows a clock, for machines without audio and for tests.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kSoundBufferBytes = 65536;
constexpr int kSoundBufferRate = 48000;
constexpr int kSoundFrameBytes = 4;  // left, right: signed 16-bit each

// Runs on the audio thread over the frames just taken from the buffer,
// before the device plays them (the post effects).
using SoundProcessor = void (*)(int16_t* frames, int frameCount, void* user);

// Settings of a device's own effect chain: a reverb, a compressor and a
// parametric equaliser, in that order (the units of DirectSound's standard
// effects: dB, ms, Hz, semitones).
struct DeviceEffectSettings {
  float reverbInputGainDb, reverbMixDb, reverbTimeMs, reverbHighFreqRtRatio;
  float compressorGainDb, compressorAttackMs, compressorReleaseMs, compressorThresholdDb, compressorRatio,
      compressorPredelayMs;
  float equaliserCentreHz, equaliserBandwidthSemitones, equaliserGainDb;
};

struct SoundBuffer {
  virtual ~SoundBuffer() = default;
  // Plays looping from the play cursor; Stop keeps the cursor where it is.
  virtual bool Play() = 0;
  virtual bool Stop() = 0;
  virtual bool SetCurrentPosition(uint32_t byteOffset) = 0;
  // Byte offset (0..65535) of the next byte the output will take.
  virtual bool GetCurrentPosition(uint32_t* playCursor) = 0;
  // Locks `bytes` bytes at `offset` (neither crossing the buffer's end) for
  // writing; null on failure. Every successful Lock is followed by Unlock.
  virtual int16_t* Lock(uint32_t offset, uint32_t bytes) = 0;
  virtual void Unlock() = 0;
  virtual void SetProcessor(SoundProcessor processor, void* user) = 0;
  // True when the device runs the effect chain itself (DirectSound); then
  // SetDeviceEffects, on the stopped buffer, takes the place of a processor.
  virtual bool HasDeviceEffects() const { return false; }
  virtual bool SetDeviceEffects(const DeviceEffectSettings&) { return false; }
  // What the device's effects run with now (false when it has none).
  virtual bool GetDeviceEffects(DeviceEffectSettings*) { return false; }
  // True for the clock-driven buffer that nobody hears.
  virtual bool Silent() const = 0;
};

// The default audio device with a stream buffer; null with the reason in
// *error when no device can be opened.
SoundBuffer* OpenDeviceSoundBuffer(std::string* error);

// Frames "played" so far by a silent buffer's clock.
using FrameClock = int64_t (*)(void* user);
// A silent buffer; its cursor runs in real time, or by `clock` when given.
SoundBuffer* OpenSilentSoundBuffer(FrameClock clock = nullptr, void* user = nullptr);
