// The stream buffer as a DirectSound 8 secondary buffer: the device plays
// it looping, its play cursor is the hardware's, and with the post effects
// DirectSound's standard reverb, compressor and equaliser run on it.
#include <initguid.h>  // the effect GUIDs are defined here, not imported

#include <dsound.h>

#include <cmath>
#include <cstdio>

#include "platform/audio.h"
#include "platform/win32.h"

namespace {

// Effects capability always, whether or not effects are used; a cursor
// that is exact on emulated devices; heard when the window is in the
// background too.
constexpr DWORD kBufferFlags = DSBCAPS_CTRLFX | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_STICKYFOCUS;

template <typename T>
void Release(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

class DirectSoundStream final : public SoundBuffer {
 public:
  ~DirectSoundStream() override {
    Release(buffer_);
    Release(device_);
  }

  bool Open(std::string* error) {
    HRESULT hr = DirectSoundCreate8(nullptr, &device_, nullptr);
    if (FAILED(hr)) return Fail("DirectSoundCreate8", hr, error);
    // The device cooperates with the show window (the desktop when there is
    // none, as for a command without a window).
    HWND window = ShowWindowHandle();
    hr = device_->SetCooperativeLevel(window ? window : GetDesktopWindow(), DSSCL_EXCLUSIVE);
    if (FAILED(hr)) return Fail("SetCooperativeLevel", hr, error);

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kSoundBufferRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = kSoundFrameBytes;
    format.nAvgBytesPerSec = kSoundBufferRate * kSoundFrameBytes;
    DSBUFFERDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = kBufferFlags;
    description.dwBufferBytes = kSoundBufferBytes;
    description.lpwfxFormat = &format;
    IDirectSoundBuffer* plain = nullptr;
    hr = device_->CreateSoundBuffer(&description, &plain, nullptr);
    if (FAILED(hr)) return Fail("CreateSoundBuffer", hr, error);
    hr = plain->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&buffer_));
    plain->Release();
    if (FAILED(hr)) return Fail("IDirectSoundBuffer8", hr, error);
    return true;
  }

  bool Play() override { return SUCCEEDED(buffer_->Play(0, 0, DSBPLAY_LOOPING)); }
  bool Stop() override { return SUCCEEDED(buffer_->Stop()); }
  bool SetCurrentPosition(uint32_t byteOffset) override {
    return SUCCEEDED(buffer_->SetCurrentPosition(byteOffset % kSoundBufferBytes));
  }
  bool GetCurrentPosition(uint32_t* playCursor) override {
    DWORD play = 0, write = 0;
    if (FAILED(buffer_->GetCurrentPosition(&play, &write))) return false;
    *playCursor = static_cast<uint32_t>(play);
    return true;
  }

  // A lost buffer (another program took the device) is restored and this
  // block skipped; the next lock writes into it again.
  int16_t* Lock(uint32_t offset, uint32_t bytes) override {
    if (offset >= kSoundBufferBytes || bytes > kSoundBufferBytes - offset) return nullptr;
    HRESULT hr = buffer_->Lock(offset, bytes, &locked_[0], &lockedBytes_[0], &locked_[1], &lockedBytes_[1], 0);
    if (hr == DSERR_BUFFERLOST) {
      buffer_->Restore();
      return nullptr;
    }
    if (FAILED(hr)) return nullptr;
    if (lockedBytes_[0] != bytes) {  // a block never wraps; anything else is refused
      Unlock();
      return nullptr;
    }
    return static_cast<int16_t*>(locked_[0]);
  }
  void Unlock() override { buffer_->Unlock(locked_[0], lockedBytes_[0], locked_[1], lockedBytes_[1]); }

  // DirectSound runs the effects itself; there is no software processor.
  void SetProcessor(SoundProcessor, void*) override {}
  bool Silent() const override { return false; }

  bool HasDeviceEffects() const override { return true; }

  // Clears the chain, then sets it three times, each call replacing the
  // last: the equaliser alone, compressor and equaliser, then reverb,
  // compressor and equaliser. The parameters follow, effect by effect. An
  // effect that takes no settings at all (wine's compressor and reverb say
  // "not implemented") runs with its own, and that is said once on stderr.
  bool SetDeviceEffects(const DeviceEffectSettings& s) override {
    buffer_->SetFX(0, nullptr, nullptr);
    CoInitialize(nullptr);  // SetFX needs COM on this thread
    DSEFFECTDESC chain[3] = {};
    const GUID* kinds[3] = {&GUID_DSFX_WAVES_REVERB, &GUID_DSFX_STANDARD_COMPRESSOR, &GUID_DSFX_STANDARD_PARAMEQ};
    for (int i = 0; i < 3; ++i) {
      chain[i].dwSize = sizeof chain[i];  // 32 bytes
      chain[i].dwFlags = 0;
      chain[i].guidDSFXClass = *kinds[i];
    }
    for (int first = 2; first >= 0; --first) {
      DWORD results[3] = {};
      if (FAILED(buffer_->SetFX(3 - first, chain + first, results))) return false;
    }
    const DSFXCompressor compression = {s.compressorGainDb,      s.compressorAttackMs, s.compressorReleaseMs,
                                        s.compressorThresholdDb, s.compressorRatio,    s.compressorPredelayMs};
    const DSFXWavesReverb reverberation = {s.reverbInputGainDb, s.reverbMixDb, s.reverbTimeMs,
                                           s.reverbHighFreqRtRatio};
    const DSFXParamEq band = {s.equaliserCentreHz, s.equaliserBandwidthSemitones, s.equaliserGainDb};
    return SetParameters<IDirectSoundFXCompressor8>(GUID_DSFX_STANDARD_COMPRESSOR, IID_IDirectSoundFXCompressor8,
                                                    compression, "compressor") &&
           SetParameters<IDirectSoundFXWavesReverb8>(GUID_DSFX_WAVES_REVERB, IID_IDirectSoundFXWavesReverb8,
                                                     reverberation, "reverb") &&
           SetParameters<IDirectSoundFXParamEq8>(GUID_DSFX_STANDARD_PARAMEQ, IID_IDirectSoundFXParamEq8, band,
                                                 "equaliser");
  }

  // The settings each effect reports; NaN for one that does not say.
  bool GetDeviceEffects(DeviceEffectSettings* s) override {
    DSFXCompressor compression;
    DSFXWavesReverb reverberation;
    DSFXParamEq band;
    const bool compressor = GetParameters<IDirectSoundFXCompressor8>(GUID_DSFX_STANDARD_COMPRESSOR,
                                                                     IID_IDirectSoundFXCompressor8, &compression);
    const bool reverb =
        GetParameters<IDirectSoundFXWavesReverb8>(GUID_DSFX_WAVES_REVERB, IID_IDirectSoundFXWavesReverb8, &reverberation);
    const bool equaliser =
        GetParameters<IDirectSoundFXParamEq8>(GUID_DSFX_STANDARD_PARAMEQ, IID_IDirectSoundFXParamEq8, &band);
    const float none = NAN;
    if (!compressor) compression = {none, none, none, none, none, none};
    if (!reverb) reverberation = {none, none, none, none};
    if (!equaliser) band = {none, none, none};
    *s = {reverberation.fInGain,    reverberation.fReverbMix, reverberation.fReverbTime,
          reverberation.fHighFreqRTRatio, compression.fGain,  compression.fAttack,
          compression.fRelease,     compression.fThreshold,   compression.fRatio,
          compression.fPredelay,    band.fCenter,             band.fBandwidth,
          band.fGain};
    return compressor || reverb || equaliser;
  }

 private:
  template <typename Interface, typename Parameters>
  bool SetParameters(REFGUID effect, REFIID parameterInterface, const Parameters& parameters, const char* name) {
    Interface* object = nullptr;
    if (FAILED(buffer_->GetObjectInPath(effect, 0, parameterInterface, reinterpret_cast<void**>(&object))))
      return false;
    const HRESULT hr = object->SetAllParameters(&parameters);
    object->Release();
    if (hr == E_NOTIMPL) {
      std::fprintf(stderr, "veltrane: this DirectSound's %s takes no settings; it runs with its own\n", name);
      return true;
    }
    return SUCCEEDED(hr);
  }

  template <typename Interface, typename Parameters>
  bool GetParameters(REFGUID effect, REFIID parameterInterface, Parameters* parameters) {
    Interface* object = nullptr;
    if (FAILED(buffer_->GetObjectInPath(effect, 0, parameterInterface, reinterpret_cast<void**>(&object))))
      return false;
    const bool ok = SUCCEEDED(object->GetAllParameters(parameters));
    object->Release();
    return ok;
  }

  static bool Fail(const char* call, HRESULT hr, std::string* error) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    *error = std::string("DirectSound: ") + call + " failed (" + code + ")";
    return false;
  }

  IDirectSound8* device_ = nullptr;
  IDirectSoundBuffer8* buffer_ = nullptr;
  void* locked_[2] = {};
  DWORD lockedBytes_[2] = {};
};

}  // namespace

SoundBuffer* OpenDeviceSoundBuffer(std::string* error) {
  auto* stream = new DirectSoundStream;
  std::string why;
  if (!stream->Open(&why)) {
    delete stream;
    if (error) *error = why;
    return nullptr;
  }
  return stream;
}
