// The soundtrack as the template tool sees it: instruments, patterns of
// cells and the order list, ready to be written as an extended module (XM).
// Also the small vocabulary the score is written in (note names, phrases,
// drum steps, chords).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

constexpr int kSongChannels = 12;
constexpr uint8_t kKeyOff = 97;  // note byte that releases the note

// XM effect numbers the score may use: pitch slides and the sample offset.
// Nothing else (WriteXm refuses other effects), so speed and BPM never
// change during the song.
constexpr uint8_t kEffectPortaUp = 0x1;
constexpr uint8_t kEffectPortaDown = 0x2;
constexpr uint8_t kEffectSampleOffset = 0x9;

struct Cell {
  uint8_t note = 0;        // 0 none, 1..96 (1 = C-0), 97 key-off
  uint8_t instrument = 0;  // 1-based, 0 none
  uint8_t volume = 0;      // volume-column byte (0x10 + v sets the volume v)
  uint8_t effect = 0;
  uint8_t parameter = 0;
};

struct Pattern {
  std::string name;
  int rows = 64;
  std::vector<Cell> cells;  // row-major: row * kSongChannels + channel

  Pattern(std::string patternName, int rowCount);
  Cell& At(int row, int channel);
  const Cell& At(int row, int channel) const;
};

// Envelope points are (tick, value); value 0..64 for volume, 0..64 around 32
// for panning. Indices -1 mean "none".
struct Envelope {
  std::vector<std::pair<uint16_t, uint16_t>> points;
  int sustain = -1;
  int loopStart = -1;
  int loopEnd = -1;
};

struct Instrument {
  std::string name;
  int patchLength = 0;  // synth patch length in units of 512 samples; 0 = no sample data
  int volume = 64;      // sample default volume 0..64
  int panning = 128;    // 0..255
  int relativeNote = 0;
  int finetune = 0;     // -128..127, 1/128 semitone
  Envelope volumeEnvelope;
  Envelope panningEnvelope;
  int fadeout = 0;  // per-tick fadeout step after key-off, 0..4095
  int vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
  int loopStart = 0, loopLength = 0;  // forward loop in samples (length 0 = no loop)

  int SampleCount() const { return patchLength * 512; }
};

struct Song {
  std::string name;
  std::string trackerName;
  int speed = 6;
  int bpm = 117;
  int restart = 0;
  std::vector<int> orders;
  std::vector<Pattern> patterns;
  std::vector<Instrument> instruments;
};

// The extended-module bytes of `song`: every sample declared 16-bit with
// 2 x SampleCount() bytes of zero data.
std::vector<uint8_t> WriteXm(const Song& song);

// Tracker-style text of one pattern ("C-4 05 40 901" per cell), for review.
std::string PatternText(const Pattern& pattern);

// --- The score's vocabulary ---

// Note byte of a name such as "a4", "c#5", "bb3" or "A-4" (octave 0..7).
// Throws std::invalid_argument on anything else.
uint8_t NoteByte(const std::string& name);

// A phrase on one channel, from `row` on, every note at `volume`. Tokens,
// separated by spaces:
//   e5      a note (octave digit required), lasting the current step
//   e5:3    a note lasting 3 rows; ":n" also works on "." and "^"
//   .       a rest;  ^  a key-off;  |  a bar line (ignored)
//   /2      the step for following tokens (rows; 1 at the start)
// Returns the row after the phrase. Throws std::invalid_argument on bad text.
int Phrase(Pattern& pattern, int channel, int instrument, int row, const std::string& text,
           int volume);

// Drum steps on one channel, one character per row from `row` on:
// 'X' full volume, 'x' 3/4, 'o' 1/2, ',' 1/4, '.' nothing; spaces and '|'
// are ignored. Each hit plays `note` at that share of `volume`.
void Steps(Pattern& pattern, int channel, int instrument, uint8_t note, const std::string& steps,
           int volume, int row = 0);

// One chord: the notes of `notes` (space-separated names), moved by
// `transpose` semitones, on consecutive channels from `firstChannel`, all at
// `row`.
void Chord(Pattern& pattern, int firstChannel, int instrument, int row, const std::string& notes,
           int volume, int transpose = 0);

// Arpeggio: cycles through `notes` in the order of `sequence` (digits index
// the notes), one note every `step` rows over [row, row + rows).
void Arpeggio(Pattern& pattern, int channel, int instrument, int row, int rows,
              const std::string& notes, const std::string& sequence, int step, int volume);

// Volume column ramp on the playing note of `channel`: sets the volume on
// every `step`-th row of [fromRow, toRow) where the cell has no note, going
// linearly from `fromVolume` to `toVolume`.
void VolumeRamp(Pattern& pattern, int channel, int fromRow, int toRow, int fromVolume,
                int toVolume, int step = 1);
