// The show's sound output: one stream buffer for the whole run, on the
// audio device or, without one, silent and driven by the clock.
#include <cstdio>
#include <string>

#include "music/sound.h"
#include "music/sound_output_fx.h"
#include "platform/audio.h"

namespace {

// Both live until the process ends and are never destroyed: the audio
// thread may run the effects until the very end.
SoundBuffer* output = nullptr;
SoundPostFx* postFx = nullptr;

// The show's settings in the device's units (the same as ours).
DeviceEffectSettings ShowDeviceEffects() {
  const auto f = [](double v) { return static_cast<float>(v); };
  return {f(kShowReverb.inputGainDb),     f(kShowReverb.reverbMixDb),           f(kShowReverb.reverbTimeMs),
          f(kShowReverb.highFreqRtRatio), f(kShowCompressor.gainDb),            f(kShowCompressor.attackMs),
          f(kShowCompressor.releaseMs),   f(kShowCompressor.thresholdDb),       f(kShowCompressor.ratio),
          f(kShowCompressor.predelayMs),  f(kShowEqualiser.centreHz),           f(kShowEqualiser.bandwidthSemitones),
          f(kShowEqualiser.gainDb)};
}

}  // namespace

int OpenSoundOutput() {
  if (output) return 0;
  std::string error;
  output = OpenDeviceSoundBuffer(&error);
  if (!output) {
    std::fprintf(stderr,
                 "veltrane: no audio device could be opened (%s); the show runs without sound, "
                 "timed by the clock as if the music were playing\n",
                 error.c_str());
    output = OpenSilentSoundBuffer();
  }
  return output ? 0 : -1;
}

SoundBuffer* OutputSoundBuffer() { return output; }

void UseSoundOutput(SoundBuffer* buffer) { output = buffer; }

// The chain is set while the buffer is stopped, then the buffer plays
// (silently) until PlayModule fills it. A device with effects of its own
// runs them; otherwise ours run on the audio thread.
int EnableSoundPostFx(SoundBuffer* buffer) {
  if (!buffer || !buffer->Stop()) return -1;
  if (buffer->HasDeviceEffects()) {
    if (!buffer->SetDeviceEffects(ShowDeviceEffects())) return -1;
    return buffer->Play() ? 0 : -1;
  }
  buffer->SetProcessor(nullptr, nullptr);
  if (!postFx) postFx = new SoundPostFx;
  postFx->Configure(kSoundBufferRate);
  buffer->SetProcessor(ProcessSoundPostFx, postFx);
  return buffer->Play() ? 0 : -1;
}
