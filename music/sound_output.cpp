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
// (silently) until PlayModule fills it.
int EnableSoundPostFx(SoundBuffer* buffer) {
  if (!buffer || !buffer->Stop()) return -1;
  buffer->SetProcessor(nullptr, nullptr);
  if (!postFx) postFx = new SoundPostFx;
  postFx->Configure(kSoundBufferRate);
  buffer->SetProcessor(ProcessSoundPostFx, postFx);
  return buffer->Play() ? 0 : -1;
}
