// The instrument table of the soundtrack. Patch lengths are those of the
// synthesizer's built-in patches (sample slot k fills instrument k, slot 15
// fills instrument 16); everything else here shapes how the score plays them.
//
// Ticks: at 117 BPM a tick lasts 1025 / 48000 s (21.4 ms), a row 6 ticks.
// Fadeout: after a key-off the note loses 2 x fadeout / 65536 of its level
// per tick, so 500 fades out in 66 ticks (1.4 s).
#include "tools/music/instruments.h"

#include <algorithm>
#include <cmath>

void TuneSample(Instrument& instrument, uint8_t naturalNote, double centsSharp) {
  // Semitones from the 8363 Hz of C-4 up to the 44100 Hz render rate, plus
  // the distance from C-4 down to the natural note, minus the patch's error.
  double total = 12 * std::log2(44100.0 / 8363.0) + 48 - (naturalNote - 1) - centsSharp / 100;
  instrument.relativeNote = int(std::lround(total));
  instrument.finetune = std::clamp(int(std::lround((total - instrument.relativeNote) * 128)), -128, 127);
}

namespace {

struct InstrumentRow {
  const char* name;
  int patchLength;  // units of 512 samples
  const char* naturalNote;
  double centsSharp;  // the patch's fundamental against that note
  int volume, panning;
  Envelope envelope;
  int fadeout;
  int vibratoSweep, vibratoDepth, vibratoRate;  // sine auto-vibrato (depth 0 = none)
};

// Pitches, measured on the renders: the oscillators count whole samples per
// period, so their notes come out a little flat (saw 220 -> 109.7 Hz, saw
// 880 -> 436.6 Hz), and the drifting doubler adds a copy about 1 % fast; the
// cents column is the centre of what each patch plays. Two patches need
// more: the fold bass's full-feedback echo (849 samples) rings its attack at
// about 52.3 Hz, and the bass pad's sub saw runs at 53.9 Hz under a 110 Hz
// attack, so those two are tuned on what their notes mostly sound like.
// Unpitched noises play at their rendered rate on C-4; the snare's head
// (190 Hz) is tuned onto G-3.
const InstrumentRow kInstrumentRows[] = {
    // name          len  natural cents vol  pan  volume envelope {points}, sustain          fade  vibrato
    {"pad",          346, "a2",   3.9, 40, 128, {{{0, 0}, {24, 64}, {90, 50}, {190, 40}}, 2}, 500, 0, 0, 0},
    {"dark pad",     301, "a3",   3.9, 44, 128, {{{0, 0}, {30, 64}, {100, 54}}, 2},         400, 0, 0, 0},
    {"fold stab",     39, "a2",  -3.0, 44, 128, {{{0, 64}, {3, 56}, {10, 30}, {21, 10}, {30, 0}}}, 0, 0, 0, 0},
    {"kick",          20, "a1",   0.0, 64, 128, {}, 0, 0, 0, 0},
    {"snare",         64, "g3", -54.0, 52, 124, {{{0, 64}, {5, 44}, {14, 18}, {30, 0}}},   0, 0, 0, 0},
    {"hat",           48, "c4",   0.0, 40, 156, {}, 0, 0, 0, 0},
    {"noise",         67, "c4",   0.0, 40, 100, {{{0, 64}, {8, 48}, {40, 22}, {90, 0}}},   0, 0, 0, 0},
    {"fold bass",    166, "a1", -85.0, 52, 128, {{{0, 64}, {4, 58}, {30, 42}, {80, 18}, {120, 0}}}, 2500, 0, 0, 0},
    {"pluck",        170, "a2",  -3.0, 44, 128, {}, 0, 0, 0, 0},
    {"big saw",      268, "a2",   4.5, 36, 116, {{{0, 64}, {4, 54}, {24, 44}}, 2},         1500, 40, 5, 24},
    {"bass pad",     493, "a1", -12.0, 44, 128, {{{0, 64}, {40, 56}}, 1},                  800, 0, 0, 0},
    {"blip lead",    233, "a3",   0.0, 44, 140, {}, 0, 30, 3, 24},
    {"strings",      268, "a4", -13.3, 40, 128, {{{0, 0}, {24, 64}, {60, 58}}, 2},         500, 60, 2, 20},
    {"sweep bass",   414, "a1",   4.5, 48, 128, {{{0, 64}, {60, 52}, {160, 40}}},        2000, 0, 0, 0},
    {"",               0, "c4",   0.0,  0, 128, {}, 0, 0, 0, 0},
    {"drone",        301, "a3",   3.9, 40, 128, {{{0, 0}, {64, 64}}, 1},                   150, 0, 0, 0},
};

// The drone's loop, chosen on the rendered dark pad: from the middle, where
// its echo has set in, to near the end, between two rising zero crossings
// whose surrounding periods match best (the seam differs from the signal by
// about -41 dB).
constexpr int kDroneLoopStart = 70259;
constexpr int kDroneLoopLength = 80800;

}  // namespace

std::vector<Instrument> SoundtrackInstruments() {
  std::vector<Instrument> instruments;
  for (const InstrumentRow& row : kInstrumentRows) {
    Instrument instrument;
    instrument.name = row.name;
    instrument.patchLength = row.patchLength;
    instrument.volume = row.volume;
    instrument.panning = row.panning;
    instrument.volumeEnvelope = row.envelope;
    instrument.fadeout = row.fadeout;
    instrument.vibratoSweep = row.vibratoSweep;
    instrument.vibratoDepth = row.vibratoDepth;
    instrument.vibratoRate = row.vibratoRate;
    if (row.patchLength) TuneSample(instrument, NoteByte(row.naturalNote), row.centsSharp);
    instruments.push_back(instrument);
  }
  Instrument& drone = instruments[kDrone - 1];
  drone.loopStart = kDroneLoopStart;
  drone.loopLength = kDroneLoopLength;
  return instruments;
}
