// The soundtrack's sixteen instruments: one synthesized sample each (the
// sample data is rendered at precalc; the template only declares it), with
// the envelopes, levels and tuning that suit each patch.
#pragma once

#include <vector>

#include "tools/music/song.h"

// Instrument numbers as the score writes them.
enum InstrumentNumber {
  kPad = 1,         // long detuned saw pad, natural A2
  kDarkPad = 2,     // dark double-saw pad, natural A3
  kFoldStab = 3,    // short folded saw/triangle, natural A2
  kKick = 4,        // sine kick with falling pitch, 55 Hz tail on A1
  kSnare = 5,       // the recorded snare hit in a small room, body on G3
  kHat = 6,         // closed hi-hat (short noise)
  kNoise = 7,       // high-passed noise: open hat, crash, risers
  kFoldBass = 8,    // folded square/sine bass with closing filter, natural A1
  kPluck = 9,       // saw pluck with filter decay and echo, natural A2
  kBigSaw = 10,     // overdriven double saw, natural A2
  kBassPad = 11,    // decaying saw over a sub saw, natural A1
  kBlipLead = 12,   // square/saw lead with a pitch blip and echoes, natural A3
  kStrings = 13,    // soft low-passed saw, natural A4
  kSweepBass = 14,  // folded saw/square bass with a falling filter, natural A1
  kUnused = 15,     // no sample
  kDrone = 16,      // the dark pad again, looped for endless drones
};

constexpr int kInstrumentCount = 16;

// Instruments 1..16 in order.
std::vector<Instrument> SoundtrackInstruments();

// Relative note and finetune that make a sample rendered at 44100 Hz sound
// at the pitch of `naturalNote` (a note byte) when that note is played, for
// a patch whose fundamental lies `centsSharp` cents above the note's pitch.
void TuneSample(Instrument& instrument, uint8_t naturalNote, double centsSharp);
