// The soundtrack, "Veltrane": about four minutes of melodic electronic music
// in A minor at 117 BPM (speed 6: a row is a sixteenth note, 16 rows a bar).
// Sections follow the ten scenes of the show; the music changes where the
// picture does, and flashes, fades and beats inside a scene get a hit.
//
//   rows        scene                    what plays
//   0-191       1 floating objects       intro: drone, strings, theme hints,
//                                        plucks; title build-up, snare roll
//   192-511     2 the figure             groove A (Am F C G), breath on the
//                                        fade to black, then theme A/B/A
//   512-767     3 glass balls            glass: 16th plucks, bells, broken beat
//   768-895     4 macro structures       macro: overdriven saw riff, hard beat
//   896-1151    5 chess                  chess: half-time, dark pads, pluck tune
//   1152-1279   6 glass cubes            cubes: 16th hook, a hit on every bar
//   1280-1407   7 growing branches       branches: twelve hits on the beats
//   1408-1599   8 car in the studio      studio: smooth minor-seventh groove
//   1600-1855   9 car on the track       climax: theme A/B, cubes hook, macro
//   1856-1983   10 end credits           outro: breath, the intro again, end
//
// Channels: 0 kick, 1 snare, 2 closed hat, 3 open hat (or drone), 4 bass,
// 5-7 chords, 8 lead, 9 pluck, 10 stabs / drone, 11 crash and effects.
#include "tools/music/score.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "tools/music/instruments.h"

namespace {

constexpr int kKickCh = 0;
constexpr int kSnareCh = 1;
constexpr int kHatCh = 2;
constexpr int kOpenCh = 3;
constexpr int kBassCh = 4;
constexpr int kChordCh = 5;  // 5, 6, 7
constexpr int kLeadCh = 8;
constexpr int kPluckCh = 9;
constexpr int kStabCh = 10;
constexpr int kFxCh = 11;

// --- Harmony ---

struct Harmony {
  const char* root;   // bass root, octave 1 or 2
  const char* chord;  // three string voices around middle C
  const char* arp;    // four pluck notes, low to high
};

// name                root   strings           plucks
const Harmony kAm    = {"a1",  "a3 c4 e4",   "a4 c5 e5 a5"};
const Harmony kF     = {"f1",  "a3 c4 f4",   "f4 a4 c5 f5"};
const Harmony kC     = {"c2",  "g3 c4 e4",   "e4 g4 c5 e5"};
const Harmony kG     = {"g1",  "g3 b3 d4",   "d4 g4 b4 d5"};
const Harmony kDm    = {"d2",  "a3 d4 f4",   "d4 f4 a4 d5"};
const Harmony kE     = {"e1",  "g#3 b3 e4",  "e4 g#4 b4 e5"};
const Harmony kEsus  = {"e1",  "a3 b3 e4",   "e4 a4 b4 e5"};
const Harmony kBb    = {"a#1", "a#3 d4 f4",  "d4 f4 a#4 d5"};
const Harmony kE7b9  = {"g#1", "g#3 b3 f4",  "g#4 b4 d5 f5"};
const Harmony kAm7   = {"a1",  "g3 c4 e4",   "e4 g4 c5 e5"};
const Harmony kDm7   = {"d2",  "a3 c4 f4",   "c4 f4 a4 c5"};
const Harmony kFmaj7 = {"f1",  "a3 c4 e4",   "e4 a4 c5 e5"};
const Harmony kE7    = {"e1",  "g#3 b3 d4",  "d4 g#4 b4 d5"};
const Harmony kEm7   = {"e1",  "g3 b3 d4",   "d4 g4 b4 d5"};

using Bars = std::initializer_list<const Harmony*>;

uint8_t Root(const Harmony& harmony, int octavesUp = 0) {
  return uint8_t(NoteByte(harmony.root) + 12 * octavesUp);
}

// The harmony's root in the octave that starts at `lowest`.
uint8_t RootFrom(const Harmony& harmony, const char* lowest) {
  uint8_t floor = NoteByte(lowest), root = Root(harmony);
  while (root < floor) root = uint8_t(root + 12);
  while (root >= floor + 12) root = uint8_t(root - 12);
  return root;
}

void SetNote(Pattern& p, int row, int channel, uint8_t note, int instrument, int volume) {
  Cell& cell = p.At(row, channel);
  cell.note = note;
  cell.instrument = uint8_t(instrument);
  cell.volume = uint8_t(0x10 + volume);
}

// A bass or stab figure over `root`, one character per row: R root, O octave,
// F fifth, T minor seventh, . rest.
void Riff(Pattern& p, int channel, int instrument, int row, const std::string& steps, uint8_t root,
          int volume) {
  for (char step : steps) {
    if (step == ' ' || step == '|') continue;
    switch (step) {
      case 'R': SetNote(p, row, channel, root, instrument, volume); break;
      case 'O': SetNote(p, row, channel, uint8_t(root + 12), instrument, volume); break;
      case 'F': SetNote(p, row, channel, uint8_t(root + 7), instrument, volume); break;
      case 'T': SetNote(p, row, channel, uint8_t(root + 10), instrument, volume); break;
      default: break;
    }
    ++row;
  }
}

// One chord per bar. The pad plays the voicing an octave down, where its
// sample lasts longer than a bar.
void ChordsPerBar(Pattern& p, int row, Bars bars, int volume, int instrument = kStrings) {
  for (const Harmony* harmony : bars) {
    Chord(p, kChordCh, instrument, row, harmony->chord, volume, instrument == kPad ? -12 : 0);
    row += 16;
  }
}

void PlucksPerBar(Pattern& p, int row, Bars bars, const std::string& sequence, int step,
                  int volume) {
  for (const Harmony* harmony : bars) {
    Arpeggio(p, kPluckCh, kPluck, row, 16, harmony->arp, sequence, step, volume);
    row += 16;
  }
}

void BassPerBar(Pattern& p, int row, Bars bars, const std::string& steps, int instrument,
                int volume) {
  for (const Harmony* harmony : bars) {
    Riff(p, kBassCh, instrument, row, steps, Root(*harmony), volume);
    row += 16;
  }
}

// Empties [fromRow, toRow) of a channel (a break in a groove).
void Clear(Pattern& p, int channel, int fromRow, int toRow) {
  for (int row = fromRow; row < toRow; ++row) p.At(row, channel) = Cell{};
}

// --- Drums ---

void Kick(Pattern& p, int row, const std::string& steps, int volume) {
  Steps(p, kKickCh, kKick, NoteByte("a1"), steps, volume, row);
}
void Snare(Pattern& p, int row, const std::string& steps, int volume) {
  Steps(p, kSnareCh, kSnare, NoteByte("g3"), steps, volume, row);
}
// The snare hit tuned up and played soft: a rim click for quiet grooves.
void Rim(Pattern& p, int row, const std::string& steps, int volume) {
  Steps(p, kSnareCh, kSnare, NoteByte("d4"), steps, volume, row);
}
void Hats(Pattern& p, int row, const std::string& steps, int volume) {
  Steps(p, kHatCh, kHat, NoteByte("c4"), steps, volume, row);
}
void OpenHats(Pattern& p, int row, const std::string& steps, int volume) {
  Steps(p, kOpenCh, kNoise, NoteByte("c4"), steps, volume, row);
}

// Toms are the snare hit played lower: digits pick the drum (1 high ... 4
// floor), one character per row.
void Toms(Pattern& p, int row, const std::string& steps, int volume) {
  static const char* kTomNotes[4] = {"d3", "a2", "f2", "d2"};
  for (char step : steps) {
    if (step == ' ' || step == '|') continue;
    if (step >= '1' && step <= '4') SetNote(p, row, kSnareCh, NoteByte(kTomNotes[step - '1']), kSnare, volume);
    ++row;
  }
}

// A crash on the effects channel: the noise played slower and darker.
void Crash(Pattern& p, int row, int volume) {
  SetNote(p, row, kFxCh, NoteByte("e3"), kNoise, volume);
}

// The hit of a cut: crash and a full kick.
void Accent(Pattern& p, int row, int volume) {
  Crash(p, row, volume);
  Kick(p, row, "X", 64);
}

// Low noise sliding up over [row, row + rows) and getting louder.
void Riser(Pattern& p, int row, int rows, int fromVolume, int toVolume, int slide) {
  SetNote(p, row, kFxCh, NoteByte("c2"), kNoise, fromVolume);
  for (int r = row; r < row + rows; ++r) {
    p.At(r, kFxCh).effect = kEffectPortaUp;
    p.At(r, kFxCh).parameter = uint8_t(slide);
  }
  VolumeRamp(p, kFxCh, row + 1, row + rows, fromVolume, toVolume);
}

void FourToTheFloor(Pattern& p, int row, int bars, int volume) {
  for (int bar = 0; bar < bars; ++bar) Kick(p, row + 16 * bar, "X...X...X...X...", volume);
}
void Backbeat(Pattern& p, int row, int bars, int volume) {
  for (int bar = 0; bar < bars; ++bar) Snare(p, row + 16 * bar, "....X.......X...", volume);
}
void SixteenthHats(Pattern& p, int row, int bars, int volume) {
  for (int bar = 0; bar < bars; ++bar) Hats(p, row + 16 * bar, "x,o,x,o,x,o,x,o,", volume);
}
void OffbeatOpenHats(Pattern& p, int row, int bars, int volume) {
  for (int bar = 0; bar < bars; ++bar) OpenHats(p, row + 16 * bar, "..x...x...x...x.", volume);
}

// The full groove of the theme sections.
void FullBeat(Pattern& p, int row, int bars) {
  FourToTheFloor(p, row, bars, 60);
  Backbeat(p, row, bars, 50);
  SixteenthHats(p, row, bars, 30);
  OffbeatOpenHats(p, row, bars, 22);
}

// Four-row snare fill ending a phrase.
void SnareFill(Pattern& p, int row) { Snare(p, row, "xxXX", 52); }

// Half-time groove: kick on one and the "and" of three, snare on three.
void HalfTimeBeat(Pattern& p, int row, int bars, int volume) {
  for (int bar = 0; bar < bars; ++bar) {
    Kick(p, row + 16 * bar, bar % 2 ? "X.........X..x.." : "X.........X.....", volume);
    Snare(p, row + 16 * bar, "........X......,", volume - 8);
    Hats(p, row + 16 * bar, "o.,.o.,.o.,.o.,.", volume / 2 - 4);
  }
}

// --- Scene 1: intro ---

// 0-63 (and 1888-1951): a drone and strings fade in; the lead hints at the
// theme.
Pattern Dawn() {
  Pattern p("dawn", 64);
  Phrase(p, kStabCh, kDrone, 0, "a2", 34);
  Phrase(p, kBassCh, kBassPad, 0, "a1:32 f1:32", 30);
  Chord(p, kChordCh, kStrings, 0, kAm.chord, 22);
  Chord(p, kChordCh, kStrings, 32, kF.chord, 24);
  Phrase(p, kOpenCh, kNoise, 0, "c2:32 c2:32", 10);
  Phrase(p, kLeadCh, kBlipLead, 16, "e5:3 e5:3 c5:2 d5:8", 22);
  Phrase(p, kLeadCh, kBlipLead, 48, "c5:3 c5:3 a4:2 c5:8", 22);
  Phrase(p, kPluckCh, kPluck, 0, "/8 a4 e5 c5 e5 f4 c5 a4 c5", 16);
  return p;
}

// 64-127: the text appears; plucks begin, hats tick in the second half.
Pattern Awakening() {
  Pattern p("awakening", 64);
  Kick(p, 0, "x", 36);
  Crash(p, 0, 22);
  Phrase(p, kBassCh, kBassPad, 0, "a1:32 g1:32", 32);
  Chord(p, kChordCh, kStrings, 0, kAm.chord, 26);
  Chord(p, kChordCh, kStrings, 32, kG.chord, 26);
  Arpeggio(p, kPluckCh, kPluck, 0, 32, kAm.arp, "0123", 2, 20);
  Arpeggio(p, kPluckCh, kPluck, 32, 32, kG.arp, "0123", 2, 20);
  Phrase(p, kLeadCh, kBlipLead, 16, "e5:3 e5:3 c5:2 d5:3 e5:3 g5:2", 26);
  Phrase(p, kLeadCh, kBlipLead, 48, "d5:6 b4:2 g4:4 b4:2 d5:2", 26);
  for (int bar = 2; bar < 4; ++bar) Hats(p, 16 * bar, "..o...o...o...o.", 20);
  return p;
}

// 128-191: the title; the beat assembles, a snare roll and a riser lead into
// the groove.
Pattern Title() {
  Pattern p("title", 64);
  Phrase(p, kStabCh, kDrone, 32, "^", 0);
  ChordsPerBar(p, 0, {&kF, &kF, &kEsus, &kE}, 28);
  BassPerBar(p, 0, {&kF, &kF, &kEsus, &kE}, "R.R.R.R.R.R.R.R.", kFoldBass, 40);
  Kick(p, 0, "X.......X.......X.......X.......", 52);
  Kick(p, 32, "x...x...x...x...X...X...X...X...", 56);
  Snare(p, 32, "....o.......o...", 40);
  Snare(p, 48, "o.o.o.o.xxxxXXXX", 52);
  Accent(p, 0, 40);
  for (int bar = 0; bar < 4; ++bar) Hats(p, 16 * bar, "x,o,x,o,x,o,x,o,", 20 + 3 * bar);
  PlucksPerBar(p, 0, {&kF, &kF, &kEsus, &kE}, "0123", 1, 20);
  Phrase(p, kLeadCh, kBlipLead, 0, "a5:3 g5:3 f5:2 e5:3 c5:5 f5:6 e5:2 c5:8", 34);
  Phrase(p, kLeadCh, kBlipLead, 32, "b4:6 a4:2 e5:8 g#5:6 e5:2 b4:8", 34);
  Riser(p, 48, 16, 8, 40, 2);
  return p;
}

// --- Scene 2: the groove and the theme ---

// Layers shared by the groove patterns: full beat, rolling bass, strings,
// plucks and offbeat saw stabs on the chord's fifth.
void GrooveLayers(Pattern& p, Bars bars) {
  FullBeat(p, 0, int(bars.size()));
  BassPerBar(p, 0, bars, "R.ROR.ROR.ROR.RO", kFoldBass, 46);
  ChordsPerBar(p, 0, bars, 22);
  PlucksPerBar(p, 0, bars, "0121", 1, 16);
  int row = 0;
  for (const Harmony* harmony : bars) {
    Riff(p, kStabCh, kBigSaw, row, "..F...F...F...F.", Root(*harmony, 1), 16);
    row += 16;
  }
}

// 192-255: groove A on Am and F.
Pattern GrooveA() {
  Pattern p("groove A", 32);
  GrooveLayers(p, {&kAm, &kF});
  Crash(p, 0, 38);
  Phrase(p, kLeadCh, kBlipLead, 24, "e5:2 g5:2 a5:4", 28);
  return p;
}

// 256-287: the turn on C and G, ending on a tom fill.
Pattern GrooveTurn() {
  Pattern p("groove turn", 32);
  GrooveLayers(p, {&kC, &kG});
  Phrase(p, kLeadCh, kBlipLead, 0, "g5:4 e5:4 d5:4 c5:4 d5:4 b4:4 g4:4", 28);
  Clear(p, kKickCh, 28, 32);
  Toms(p, 28, "1234", 50);
  return p;
}

// 288-319 (and 1856-1887): the picture fades to black; the drums stop and
// the strings breathe over the drone; a riser brings the next part.
Pattern Breath() {
  Pattern p("breath", 32);
  Accent(p, 0, 42);
  Phrase(p, kStabCh, kDrone, 0, "a2", 34);
  Phrase(p, kBassCh, kBassPad, 0, "f1:16 e1:16", 36);
  ChordsPerBar(p, 0, {&kF, &kE}, 34, kPad);
  Arpeggio(p, kPluckCh, kPluck, 0, 16, kF.arp, "0121", 2, 18);
  Arpeggio(p, kPluckCh, kPluck, 16, 16, kE.arp, "0121", 2, 18);
  Phrase(p, kLeadCh, kBlipLead, 0, "c5:3 c5:3 a4:2 c5:8 b4:3 b4:3 g#4:2 b4:4 e5:4", 28);
  Riser(p, 16, 16, 6, 30, 3);
  return p;
}

// The theme sections' layers over four bars: everything of the groove, the
// plucks climbing through all four notes, saw roots on the half bars.
void ThemeLayers(Pattern& p, Bars bars) {
  FullBeat(p, 0, int(bars.size()));
  BassPerBar(p, 0, bars, "R.ROR.ROR.ROR.RO", kFoldBass, 48);
  ChordsPerBar(p, 0, bars, 24);
  PlucksPerBar(p, 0, bars, "0123", 1, 14);
  int row = 0;
  for (const Harmony* harmony : bars) {
    Riff(p, kStabCh, kBigSaw, row, "R.......R.......", RootFrom(*harmony, "f3"), 18);
    row += 16;
  }
}

// 320-383, 448-511, 1600-1663: theme A, Am F C G; hits on the two cuts.
Pattern ThemeA() {
  Pattern p("theme A", 64);
  ThemeLayers(p, {&kAm, &kF, &kC, &kG});
  Crash(p, 0, 44);
  Crash(p, 32, 40);
  Phrase(p, kLeadCh, kBlipLead, 0,
         "e5:3 e5:3 c5:2 d5:3 e5:3 g5:2 | a5:3 g5:3 f5:2 e5:3 c5:5 | "
         "e5:3 e5:3 c5:2 d5:3 e5:3 c5:2 | d5:6 b4:2 g4:4 b4:2 d5:2", 40);
  SnareFill(p, 60);
  return p;
}

// 384-447, 1664-1727: theme B, Dm F G, and E pushed a sixteenth early (the
// hit at row 47 is the shaken cut of scene 9).
Pattern ThemeB() {
  Pattern p("theme B", 64);
  ThemeLayers(p, {&kDm, &kF, &kG, &kE});
  Crash(p, 0, 44);
  Crash(p, 32, 40);
  // The push: the E bar's chord, bass and saw land on row 47.
  for (int channel : {kBassCh, kChordCh, kChordCh + 1, kChordCh + 2, kStabCh}) {
    p.At(47, channel) = p.At(48, channel);
    p.At(48, channel) = Cell{};
  }
  Accent(p, 47, 48);
  Snare(p, 47, "X", 56);
  Phrase(p, kLeadCh, kBlipLead, 0,
         "f5:3 e5:3 d5:2 a4:3 d5:3 f5:2 | a5:3 g5:3 f5:2 c5:3 f5:3 a5:2 | "
         "g5:3 f5:3 d5:2 b4:3 d5:4 g#5:9 e5:2 b4:2 g#4:4", 40);
  SnareFill(p, 60);
  return p;
}

// --- Scene 3: glass ---

// Glass layers: broken beat, sweep bass, soft strings and sixteenth plucks
// high up, one set of pluck notes per bar.
void GlassLayers(Pattern& p, Bars bars, std::initializer_list<const char*> plucks) {
  int bar = 0;
  for (const Harmony* harmony : bars) {
    int row = 16 * bar;
    Kick(p, row, bar % 2 ? "X.........X..x.." : "X.........X.....", 54);
    Snare(p, row, "....X..,....X..,", 44);
    Hats(p, row, "x.o.x.o.x.o.x.o.", 26);
    Riff(p, kBassCh, kSweepBass, row, "R...............", Root(*harmony), 42);
    Chord(p, kChordCh, kStrings, row, harmony->chord, 20);
    ++bar;
  }
  bar = 0;
  for (const char* notes : plucks) Arpeggio(p, kPluckCh, kPluck, 16 * bar++, 16, notes, "01230213", 1, 20);
}

// 512-543, 576-607: Fmaj9 and G.
Pattern Glass() {
  Pattern p("glass", 32);
  GlassLayers(p, {&kFmaj7, &kG}, {"a4 c5 e5 g5", "g4 b4 d5 a5"});
  Accent(p, 0, 40);
  Phrase(p, kLeadCh, kBlipLead, 0, "a5:4 g5:4 e5:8 d5:4 e5:4 g5:8", 34);
  return p;
}

// 544-575: the answer, Em7 and Am.
Pattern GlassAnswer() {
  Pattern p("glass answer", 32);
  GlassLayers(p, {&kEm7, &kAm}, {"g4 b4 d5 e5", "a4 c5 e5 b5"});
  Accent(p, 0, 40);
  Phrase(p, kLeadCh, kBlipLead, 0, "b5:4 a5:4 g5:8 e5:4 g5:4 a5:8", 34);
  return p;
}

// 608-639: Fmaj9 and G, the camera shakes on the G (row 16): toms lead to it.
Pattern GlassShake() {
  Pattern p("glass shake", 32);
  GlassLayers(p, {&kFmaj7, &kG}, {"a4 c5 e5 g5", "g4 b4 d5 a5"});
  Accent(p, 0, 40);
  Clear(p, kKickCh, 12, 16);
  Clear(p, kSnareCh, 12, 16);
  Toms(p, 12, "1234", 48);
  Accent(p, 16, 50);
  Snare(p, 16, "X", 56);
  Phrase(p, kLeadCh, kBlipLead, 0, "a5:4 g5:4 e5:8 d6:8 b5:8", 34);
  return p;
}

// 640-703: Dm Em F G; the orbit shot (row 32) brings the four-to-the-floor.
Pattern GlassOrbit() {
  Pattern p("glass orbit", 64);
  GlassLayers(p, {&kDm, &kEm7, &kFmaj7, &kG},
              {"d4 f4 a4 d5", "e4 g4 b4 d5", "e4 a4 c5 e5", "d4 g4 b4 d5"});
  Accent(p, 0, 40);
  FourToTheFloor(p, 32, 2, 56);
  OffbeatOpenHats(p, 32, 2, 18);
  Accent(p, 32, 44);
  Phrase(p, kLeadCh, kBlipLead, 0,
         "f5:4 e5:4 d5:4 a4:4 | g5:4 f5:4 e5:4 b4:4 | a5:4 g5:4 f5:4 c5:4 | b4:4 d5:4 g5:8", 34);
  return p;
}

// 704-767: the stack, Am F G E; a cut on the G (row 32), a flash on the E
// (row 48), then the picture burns out to white on a riser.
Pattern GlassStack() {
  Pattern p("glass stack", 64);
  GlassLayers(p, {&kAm, &kF, &kG, &kE},
              {"a4 c5 e5 b5", "a4 c5 f5 g5", "g4 b4 d5 a5", "g#4 b4 e5 b5"});
  Accent(p, 0, 44);
  FourToTheFloor(p, 0, 3, 56);
  OffbeatOpenHats(p, 0, 3, 18);
  Accent(p, 32, 44);
  Accent(p, 48, 50);
  Clear(p, kKickCh, 49, 64);
  Clear(p, kSnareCh, 48, 64);
  Snare(p, 48, "X.......o.o.xxXX", 54);
  Phrase(p, kLeadCh, kBlipLead, 0, "e5:4 a5:4 c6:8 | c6:4 a5:4 f5:8 | d5:4 g5:4 b5:8 | g#5:16", 36);
  Riser(p, 52, 12, 10, 48, 3);
  return p;
}

// --- Scene 4: macro ---

// The overdriven saw riff in one bar over `root` (a note byte): root, octave,
// the seventh, fifth, a chromatic step up to the fifth, the third.
void MacroRiff(Pattern& p, int row, uint8_t root, bool minorThird) {
  // row offset, semitones above the root
  static const int kRiff[10][2] = {{0, 0}, {2, 12}, {3, 0}, {4, 10}, {6, 0},
                                   {8, 7}, {10, 0}, {11, 6}, {12, 7}, {14, 3}};
  for (const auto& step : kRiff) {
    int semitones = step[1] == 3 && !minorThird ? 4 : step[1];
    SetNote(p, row + step[0], kLeadCh, uint8_t(root + semitones), kBigSaw, 34);
  }
}

// Layers of the macro patterns: hard beat, folded sixteenth bass, dark pad
// power chords, the riff; a hit on both bars (cuts on the first).
void MacroLayers(Pattern& p, Bars bars, std::initializer_list<bool> minorThirds) {
  auto third = minorThirds.begin();
  int bar = 0;
  for (const Harmony* harmony : bars) {
    int row = 16 * bar;
    Kick(p, row, bar % 2 ? "X...X...X..xX..." : "X...X...X...X.x.", 62);
    Snare(p, row, "....X..,....X..,", 52);
    Hats(p, row, "x,x,x,x,x,x,x,x,", 32);
    OpenHats(p, row, "..x...x...x...x.", 24);
    Riff(p, kBassCh, kFoldStab, row, "RR.RR.RR.RR.R.RR", Root(*harmony), 44);
    uint8_t root = RootFrom(*harmony, "d2");
    SetNote(p, row, kChordCh, root, kDarkPad, 26);
    SetNote(p, row, kChordCh + 1, uint8_t(root + 7), kDarkPad, 24);
    SetNote(p, row, kChordCh + 2, uint8_t(root + 12), kDarkPad, 24);
    SetNote(p, row, kStabCh, uint8_t(root + 12), kBigSaw, 20);
    MacroRiff(p, row, RootFrom(*harmony, "d3"), *third++);
    ++bar;
  }
  Accent(p, 0, 46);
  Crash(p, 16, 36);
  Snare(p, 16, "X", 58);
}

// 768-799, 832-863, 1216-1247, 1792-1823: Am and Bb.
Pattern MacroA() {
  Pattern p("macro A", 32);
  MacroLayers(p, {&kAm, &kBb}, {true, false});
  return p;
}

// 800-831: F and E.
Pattern MacroB() {
  Pattern p("macro B", 32);
  MacroLayers(p, {&kF, &kE}, {false, false});
  return p;
}

// 864-895: Dm and E; the beat stops for the last two rows, a short riser
// leads into the chess room.
Pattern MacroC() {
  Pattern p("macro C", 32);
  MacroLayers(p, {&kDm, &kE}, {true, false});
  for (int channel : {kKickCh, kSnareCh, kHatCh, kOpenCh}) Clear(p, channel, 30, 32);
  Riser(p, 24, 8, 8, 30, 3);
  return p;
}

// --- Scene 5: chess ---

// Chess layers: half-time beat, dark pad chords, long sweep bass.
void ChessLayers(Pattern& p, Bars bars) {
  HalfTimeBeat(p, 0, int(bars.size()), 50);
  int row = 0;
  for (const Harmony* harmony : bars) {
    uint8_t root = RootFrom(*harmony, "f2");
    SetNote(p, row, kChordCh, root, kDarkPad, 28);
    SetNote(p, row, kChordCh + 1, uint8_t(root + (harmony == &kDm || harmony == &kAm ? 3 : 4)), kDarkPad, 26);
    SetNote(p, row, kChordCh + 2, uint8_t(root + 7), kDarkPad, 26);
    Riff(p, kBassCh, kSweepBass, row, "R...............", Root(*harmony), 40);
    row += 16;
  }
  Accent(p, 0, 34);
}

// 896-927, 960-991, 1088-1119: Dm and Am, the pluck thinks aloud.
Pattern Chess() {
  Pattern p("chess", 32);
  ChessLayers(p, {&kDm, &kAm});
  Phrase(p, kPluckCh, kPluck, 0, "/2 d5 a4 f5 a4 e5 a4 d5 c5 | c5 a4 e5 a4 c5 e5 a5 e5", 26);
  return p;
}

// 928-959, 992-1023, 1120-1151: Bb and C, ending on a short tom fill.
Pattern ChessMove() {
  Pattern p("chess move", 32);
  ChessLayers(p, {&kBb, &kC});
  Phrase(p, kPluckCh, kPluck, 0, "/2 d5 a#4 f5 a#4 d5 f5 a#5 f5 | e5 c5 g5 c5 e5 g5 c6 g5", 26);
  Clear(p, kSnareCh, 28, 32);
  Toms(p, 28, "2.1.", 40);
  return p;
}

// 1024-1087 (twice): F and G; the colour split, a livelier beat, the lead.
Pattern ChessTheme() {
  Pattern p("chess theme", 32);
  ChessLayers(p, {&kF, &kG});
  FourToTheFloor(p, 0, 2, 46);
  Rim(p, 0, "....o.......o...", 36);
  Accent(p, 0, 36);
  PlucksPerBar(p, 0, {&kF, &kG}, "0123", 1, 14);
  Phrase(p, kLeadCh, kBlipLead, 0, "a5:4 g5:2 f5:2 e5:4 c5:4 | d5:4 e5:2 f5:2 g5:8", 34);
  return p;
}

// --- Scene 6: cubes (and the climax of scene 9) ---

// The cubes hook: eighth notes of `line` with `pedal` on the sixteenths
// between them, over `rows` rows.
void Hook(Pattern& p, int row, const std::string& line, const std::string& pedal, int rows) {
  std::istringstream in(line);
  std::vector<std::string> notes;
  for (std::string note; in >> note;) notes.push_back(note);
  std::string text;
  for (int i = 0; i < rows; ++i) text += (i % 2 ? pedal : notes[(i / 2) % notes.size()]) + " ";
  Phrase(p, kLeadCh, kBlipLead, row, text, 30);
}

// Layers of the cubes: full beat with a snare pickup, rolling bass, strings,
// saw roots on the half bars; a hit on every bar.
void CubesLayers(Pattern& p, Bars bars) {
  FullBeat(p, 0, int(bars.size()));
  BassPerBar(p, 0, bars, "R.ROR.ROR.ROR.RO", kFoldBass, 48);
  ChordsPerBar(p, 0, bars, 26);
  int row = 0;
  for (const Harmony* harmony : bars) {
    Riff(p, kStabCh, kBigSaw, row, "R.......R.......", RootFrom(*harmony, "f3"), 22);
    Accent(p, row, row ? 40 : 46);
    Snare(p, row + 15, "x", 40);
    row += 16;
  }
}

// 1152-1215, 1728-1791: Am and F.
Pattern Cubes() {
  Pattern p("cubes", 32);
  CubesLayers(p, {&kAm, &kF});
  Hook(p, 0, "a5 a5 b5 c6 b5 a5 g5 a5", "e5", 16);
  Hook(p, 16, "a5 a5 b5 c6 b5 a5 g5 a5", "f5", 16);
  return p;
}

// 1248-1279, 1824-1855: G and E, a fill over the colour shake and fades.
Pattern CubesOut() {
  Pattern p("cubes out", 32);
  CubesLayers(p, {&kG, &kE});
  Hook(p, 0, "g5 g5 a5 b5 a5 g5 f5 g5", "d5", 16);
  Hook(p, 16, "g#5 g#5 a5 b5", "e5", 8);
  Clear(p, kKickCh, 25, 32);
  Clear(p, kSnareCh, 24, 32);
  Clear(p, kOpenCh, 24, 32);
  Snare(p, 24, "o,x,xxXX", 56);
  Toms(p, 25, ".1.2", 50);
  Phrase(p, kLeadCh, kBlipLead, 24, "b5:4 e6:4", 32);
  return p;
}

// --- Scene 7: branches ---

// One hit of the branches: kick, snare, crash, strings, bass and saw on the
// same row.
void BranchHit(Pattern& p, int row, const Harmony& harmony, int volume) {
  Accent(p, row, volume);
  Snare(p, row, "X", volume + 8);
  Chord(p, kChordCh, kStrings, row, harmony.chord, 34);
  SetNote(p, row, kBassCh, Root(harmony), kFoldBass, 54);
  SetNote(p, row, kStabCh, RootFrom(harmony, "f3"), kBigSaw, 30);
}

// 1280-1407: twelve hits where the branches jolt, a drone and a growing
// pluck line between them; the last hit rings into the fade to black.
Pattern Branches() {
  Pattern p("branches", 128);
  struct Hit { int row; const Harmony* harmony; };
  const Hit kHits[] = {{0, &kAm},  {16, &kF},    {32, &kDm}, {48, &kE},  {56, &kF},  {59, &kG},
                       {61, &kE7b9}, {64, &kAm}, {80, &kF},  {96, &kG},  {112, &kE}, {124, &kAm}};
  Phrase(p, kOpenCh, kDrone, 0, "a2", 30);
  Phrase(p, kOpenCh, kDrone, 120, "^", 0);
  for (int bar = 0; bar < 8; ++bar) Hats(p, 16 * bar, "o.,.o.,.o.,.o.,.", 18);
  for (const Hit& hit : kHits) BranchHit(p, hit.row, *hit.harmony, hit.row >= 56 && hit.row < 64 ? 44 : 50);
  for (int block = 0; block < 8; ++block) {
    const Harmony* harmony = block < 3 ? kHits[block].harmony : block == 3 ? &kE : kHits[block + 3].harmony;
    int rows = block == 3 ? 6 : block == 7 ? 10 : 14;  // up to the next hit
    Arpeggio(p, kPluckCh, kPluck, 16 * block + 2, rows, harmony->arp, "0123", 2, 10 + 2 * block);
  }
  Phrase(p, kLeadCh, kBlipLead, 0,
         "e5:16 f5:16 d5:16 e5:8 f5:3 g5:2 g#5:3 | a5:16 c6:16 b5:16 g#5:12 a5:4", 32);
  for (int channel : {kChordCh, kChordCh + 1, kChordCh + 2, kBassCh}) Phrase(p, channel, 0, 127, "^", 0);
  return p;
}

// --- Scene 8: the studio ---

// 1408-1599 (three times): Am7 Dm7 Fmaj7 E7, laid back; the drums drop out
// for the last beat before each cut and a soft crash marks the cut.
Pattern Studio() {
  Pattern p("studio", 64);
  const Bars bars = {&kAm7, &kDm7, &kFmaj7, &kE7};
  for (int bar = 0; bar < 4; ++bar) {
    Kick(p, 16 * bar, "X...X...X...X...", 50);
    Rim(p, 16 * bar, "....x.......x...", 34);
    Hats(p, 16 * bar, "x.o,x.o,x.o,x.o,", 24);
    OpenHats(p, 16 * bar, "......o.......o.", 16);
  }
  BassPerBar(p, 0, bars, "R..R..O...T..F..", kFoldBass, 46);
  ChordsPerBar(p, 0, bars, 30, kPad);
  PlucksPerBar(p, 0, bars, "0121", 2, 18);
  int row = 0;
  for (const Harmony* harmony : bars) {
    SetNote(p, row, kStabCh, RootFrom(*harmony, "c2"), kDarkPad, 24);
    row += 16;
  }
  for (int dip : {28, 60}) {
    for (int channel : {kKickCh, kSnareCh, kHatCh, kOpenCh}) Clear(p, channel, dip, dip + 4);
  }
  Crash(p, 0, 30);
  Crash(p, 32, 30);
  Phrase(p, kLeadCh, kBlipLead, 0,
         "e5:6 g5:2 a5:8 | f5:6 e5:2 d5:8 | e5:6 c5:2 a4:8 | g#4:8 b4:4 d5:4", 32);
  return p;
}

// --- Scene 10: the end ---

// 1952-1983: F, then the last chord, A minor, fading out with the picture:
// every voice is silent by the last row.
Pattern Ending() {
  Pattern p("ending", 32);
  Chord(p, kChordCh, kStrings, 0, kF.chord, 26);
  Chord(p, kChordCh, kStrings, 16, kAm.chord, 28);
  Phrase(p, kBassCh, kBassPad, 0, "f1:16 a1", 34);
  Phrase(p, kPluckCh, kPluck, 0, "/4 c5 a4 f4 a4 a4", 20);
  Phrase(p, kLeadCh, kBlipLead, 0, "c5:8 b4:8 a4", 26);
  VolumeRamp(p, kStabCh, 0, 30, 34, 0);
  Phrase(p, kStabCh, 0, 30, "^", 0);
  for (int channel : {kChordCh, kChordCh + 1, kChordCh + 2, kBassCh, kPluckCh, kLeadCh}) {
    VolumeRamp(p, channel, 17, 31, 28, 0);
    Phrase(p, channel, 0, 31, "^", 0);
  }
  return p;
}

// --- Mix ---

// Level of each instrument in percent of the volumes the score writes: the
// balance of the mix, set by measuring each channel's short-term loudness
// against the kick (snare about 7 dB under it, bass 4, lead 5, the three
// chord voices together 10, hats and plucks 12 to 14).
// index: instrument number (0 unused)
const int kMixPercent[kInstrumentCount + 1] = {
    0,
    100,  // pad
    70,   // dark pad
    100,  // fold stab
    85,   // kick
    125,  // snare
    150,  // hat
    120,  // noise
    75,   // fold bass
    135,  // pluck
    90,   // big saw
    100,  // bass pad
    90,   // blip lead
    56,   // strings
    80,   // sweep bass
    0,    // (unused)
    100,  // drone
};

// Scales every volume set of the song by the level of the instrument playing
// on that channel. Patterns are walked in song order, carrying each
// channel's instrument across pattern boundaries; a pattern is scaled once,
// where it first plays.
void ApplyMix(Song& song) {
  std::vector<bool> scaled(song.patterns.size(), false);
  int instrumentOf[kSongChannels] = {};
  for (int order : song.orders) {
    if (order >= int(song.patterns.size())) continue;
    Pattern& p = song.patterns[order];
    for (int row = 0; row < p.rows; ++row) {
      for (int channel = 0; channel < kSongChannels; ++channel) {
        Cell& cell = p.At(row, channel);
        if (cell.instrument) instrumentOf[channel] = cell.instrument;
        if (scaled[order] || cell.volume < 0x10 || cell.volume > 0x50) continue;
        int level = kMixPercent[instrumentOf[channel]];
        cell.volume = uint8_t(0x10 + std::min(64, ((cell.volume - 0x10) * level + 50) / 100));
      }
    }
    scaled[order] = true;
  }
}

// Spreads the chords: the outer chord voices move left and right on the
// row after each chord starts (volume-column panning), while the pads are
// still fading in; a new note resets the panning.
void SpreadChords(Song& song) {
  const int kSpread[2][2] = {{kChordCh, 0xC5}, {kChordCh + 2, 0xCA}};  // channel, panning 80 / 160
  for (Pattern& p : song.patterns) {
    for (int row = 0; row + 1 < p.rows; ++row) {
      for (const auto& voice : kSpread) {
        const Cell& chord = p.At(row, voice[0]);
        Cell& next = p.At(row + 1, voice[0]);
        bool pad = chord.instrument == kPad || chord.instrument == kDarkPad || chord.instrument == kStrings;
        if (pad && chord.note && !next.note && !next.volume) next.volume = uint8_t(voice[1]);
      }
    }
  }
}

}  // namespace

Song ComposeSong() {
  Song song;
  song.name = "Veltrane";
  song.trackerName = "Veltrane score";
  song.speed = 6;
  song.bpm = 117;
  song.instruments = SoundtrackInstruments();

  // Patterns in order of first appearance; the order list names them.
  enum PatternId {
    kDawn, kAwakening, kTitle, kGrooveA, kGrooveTurn, kBreath, kThemeA, kThemeB,
    kGlass, kGlassAnswer, kGlassShake, kGlassOrbit, kGlassStack, kMacroA, kMacroB, kMacroC,
    kChess, kChessMove, kChessTheme, kCubes, kCubesOut, kBranches, kStudio, kEnding,
    kSilence,  // not stored: 64 empty rows where the song ends and loops
  };
  song.patterns = {Dawn(),       Awakening(),  Title(),      GrooveA(),    GrooveTurn(),
                   Breath(),     ThemeA(),     ThemeB(),     Glass(),      GlassAnswer(),
                   GlassShake(), GlassOrbit(), GlassStack(), MacroA(),     MacroB(),
                   MacroC(),     Chess(),      ChessMove(),  ChessTheme(), Cubes(),
                   CubesOut(),   Branches(),   Studio(),     Ending()};
  song.orders = {
      kDawn, kAwakening, kTitle,                                                  // scene 1
      kGrooveA, kGrooveA, kGrooveTurn, kBreath, kThemeA, kThemeB, kThemeA,        // scene 2
      kGlass, kGlassAnswer, kGlass, kGlassShake, kGlassOrbit, kGlassStack,        // scene 3
      kMacroA, kMacroB, kMacroA, kMacroC,                                         // scene 4
      kChess, kChessMove, kChess, kChessMove, kChessTheme, kChessTheme, kChess, kChessMove,  // 5
      kCubes, kCubes, kMacroA, kCubesOut,                                         // scene 6
      kBranches,                                                                  // scene 7
      kStudio, kStudio, kStudio,                                                  // scene 8
      kThemeA, kThemeB, kCubes, kCubes, kMacroA, kCubesOut,                       // scene 9
      kBreath, kDawn, kEnding,                                                    // scene 10
      kSilence,
  };
  song.restart = int(song.orders.size()) - 1;
  ApplyMix(song);
  SpreadChords(song);
  return song;
}
