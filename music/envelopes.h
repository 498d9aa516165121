// Instrument-driven modulation and the hand-off to the voice: volume and
// panning envelopes, auto-vibrato, and UpdateVoice, which turns a channel's
// state into the sample, step and target volumes its voice plays with.
#pragma once

#include <cstdint>

#include "music/xm_song.h"

// round(64 * sin(pi * i / 128)), i = 0..64: a quarter sine for auto-vibrato.
extern const uint8_t kQuarterSineTable[65];

enum class EnvelopeKind { Volume, Panning };

// One tick of an enabled envelope; sets the channel's volume or panning
// change bit. A finished envelope holds its last output.
void StepEnvelope(XmChannel& channel, const XmInstrument& instrument, EnvelopeKind which);
// Lxx: jumps the (enabled) volume envelope to a tick.
void SetEnvelopePosition(XmChannel& channel, const XmInstrument& instrument, int tick);

// The auto-vibrato waveform at position 0..255 (before depth and sweep):
// type 0 sine +-64, 1 square +-64, 2 ramp down, 3 and above ramp up.
int32_t AutoVibratoValue(int type, int position);

// Playback step for a frequency in Hz: 32.32 fixed point source samples per
// output frame at 48000 Hz.
void StepForFrequency(uint32_t frequency, uint32_t* integer, uint32_t* fraction);

// The last step of every channel in both passes: auto-vibrato, then what
// the change flags ask for (retrigger, volume, panning, frequency).
void UpdateVoice(XmSong& song, XmChannel& channel, const XmInstrument& instrument, const XmSample& sample);
