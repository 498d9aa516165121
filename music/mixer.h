// The fixed-point mixer: every voice resampled with linear interpolation,
// its volume changes ramped over 128 frames, into a 64-bit accumulator that
// is converted to 16-bit output. No threads, no allocation, no locking and
// no floating point per sample; the streaming thread and the offline
// renderer both mix through here.
#pragma once

#include <cstdint>

#include "music/xm_song.h"

constexpr int kBlockFrames = 1024;      // one 4096-byte block of 16-bit stereo
constexpr int kRampFrames = 128;        // 2.67 ms at 48 kHz
constexpr int32_t kOutputDivisor = 16320;  // 255 * 64

// The retrigger hand-off from UpdateVoice: a note still sounding moves to
// the channel's other slot and ramps down there, and the active slot starts
// `sample` from the pending start offset, ramping up from silence.
void StartVoice(XmSong& song, XmChannel& channel, const XmSample* sample);

// Adds `frames` frames of one voice (or of every voice) to an interleaved
// left/right accumulator.
void MixVoice(XmVoice& voice, int64_t* accumulator, int frames);
void MixVoices(XmSong& song, int64_t* accumulator, int frames);

// Clears the accumulator and mixes one block, running the sequencer each
// time a tick's samples are used up. Returns the frames the song filled:
// kBlockFrames, or fewer once the song has ended (the rest stays silent).
int MixBlock(XmSong& song, int64_t accumulator[2 * kBlockFrames]);

// Rounds an accumulator value to 16 bits: |a| / 16320 to nearest, at most
// 32767, with the sign of a.
int16_t ConvertAccumulator(int64_t value);
void ConvertBlock(const int64_t* accumulator, int16_t* out, int frames);
