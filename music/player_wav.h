// The offline path: a song rendered through the same mixer as the stream,
// without device or thread, into a 48 kHz 16-bit stereo WAV file.
#pragma once

#include <cstdint>
#include <string>

class SoundPostFx;
class XmPlayer;

struct RenderReport {
  int64_t frames = 0;      // frames written, the effects' tail included
  bool songEnded = false;  // the song came to its end (else maxFrames stopped it)
};

// Renders the loaded song until it ends (when loaded with kPlayStopAtEnd)
// or maxFrames have been written, through `postFx` when given; after the
// song's end the effects ring out for `tailFrames` more frames of silence.
// False with the reason in *error when the file cannot be written.
bool RenderToWav(XmPlayer& player, const std::string& path, int64_t maxFrames, SoundPostFx* postFx,
                 int64_t tailFrames, RenderReport* report, std::string* error);

// Writes interleaved 16-bit stereo frames at 48 kHz as a whole WAV file;
// false with the reason in *error.
bool WriteWavFile(const std::string& path, const int16_t* frames, int64_t count, std::string* error);
