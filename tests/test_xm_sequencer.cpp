// The sequencer: song positions (jumps, breaks, loops, delays, the end),
// note starts, and per-tick traces of the effect and volume-column
// commands on small modules built in memory.
#include <gtest/gtest.h>

#include <functional>

#include "music/sequencer.h"
#include "tests/support/xm_run.h"

namespace {

using Rows = std::vector<std::pair<int, int>>;
// Linear periods drop 64 a note from 7680 at note 0, hence 7680 - 48 * 64 = 4608. The note column
// counts from 1, so tables indexed by the real note use kC4 - 1.
constexpr uint8_t kC4 = 49;  // real note 48: linear period 4608, Amiga period 1712

// One song to walk: `edit` changes a plain module of the given size, and the length of `expected`
// decides how many rows are played, so a list may stop in mid-song.
struct PositionCase {
  const char* name;
  int patterns, rows;
  std::function<void(XmTestModule&)> edit;
  Rows expected;  // (order, row) of the rows started, in order
};

TEST(XmSequencer, SongPositions) {
  const PositionCase cases[] = {
      {"the natural end goes to the restart position", 3, 2, [](XmTestModule& m) { m.restart = 1; },
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {1, 0}, {1, 1}}},
      {"a restart position beyond the song goes to order 0", 2, 2, [](XmTestModule& m) { m.restart = 9; },
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 0}}},
      {"Dxx on the last order goes to order 0, not the restart", 3, 2,
       [](XmTestModule& m) {
         // Restart 1 is set only so that the two possible targets differ: a natural end would
         // start at (1, 0), while the break gives (0, 1).
         m.restart = 1;
         m.At(2, 0, 1) = {0, 0, 0, 0x0D, 0x01};
       },
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {0, 1}, {1, 0}}},
      {"B03 in the lower channel, D10 in the higher", 4, 16,
       [](XmTestModule& m) {
         // Channels are read in ascending order. The jump picks order 3 at row 0, then the break
         // changes only the row. Its parameter is read as two decimal digits, so 0x10 means row
         // 10, not 16.
         m.At(0, 0, 0) = {0, 0, 0, 0x0B, 0x03};
         m.At(0, 0, 1) = {0, 0, 0, 0x0D, 0x10};
       },
       {{0, 0}, {3, 10}, {3, 11}}},
      {"D10 in the lower channel, B03 in the higher", 4, 16,
       [](XmTestModule& m) {
         // Here the jump is read last and puts the row back to 0, which discards the row the break
         // had chosen.
         m.At(0, 0, 0) = {0, 0, 0, 0x0D, 0x10};
         m.At(0, 0, 1) = {0, 0, 0, 0x0B, 0x03};
       },
       {{0, 0}, {3, 0}, {3, 1}}},
      {"a jump beyond the song goes to order 0", 2, 2, [](XmTestModule& m) { m.At(0, 0, 0) = {0, 0, 0, 0x0B, 0x07}; },
       {{0, 0}, {0, 0}, {0, 0}}},
      {"a break beyond the next pattern's rows starts it at row 0", 2, 8,
       [](XmTestModule& m) { m.At(0, 1, 0) = {0, 0, 0, 0x0D, 0x20}; },
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      {"E62 at row 4 after E60 at row 1 plays rows 1..4 three times", 1, 8,
       [](XmTestModule& m) {
         // E60 marks the row to return to and E62 returns to it twice before letting row 5 play: 1
         // + 3 * 4 + 1 = 14 rows.
         m.At(0, 1, 0) = {0, 0, 0, 0x0E, 0x60};
         m.At(0, 4, 0) = {0, 0, 0, 0x0E, 0x62};
       },
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
      {"an empty 64-row pattern for an order beyond the stored ones", 1, 2,
       [](XmTestModule& m) { m.orders = {0, 7, 0}; }, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
  };
  for (const PositionCase& c : cases) {
    XmTestModule m = PlainModule(c.patterns, c.rows);
    c.edit(m);
    SongRun run(m);
    ASSERT_TRUE(run.loaded()) << c.name;
    EXPECT_EQ(run.Rows(static_cast<int>(c.expected.size())), c.expected) << c.name;
  }
  // The table's last case sees only the first two rows of the empty pattern. This run measures its
  // whole length: 2 rows of order 0 and 64 of order 1 come first, so row number 67 must be the
  // first of order 2.
  XmTestModule m = PlainModule(1, 2);
  m.orders = {0, 7, 0};
  SongRun run(m);
  EXPECT_EQ(run.Rows(67).back(), std::make_pair(2, 0));  // 64 rows in order 1
}

// The row is sampled after each tick, so the length of a run of equal numbers is the row's length
// in ticks. A new speed already holds for the row that sets it: F02 gives row 0 two ticks, not the
// header's three. EE2 plays the three ticks 1 + 2 times, nine in all.
TEST(XmSequencer, TicksPerRowFollowSpeedDelayAndF00) {
  struct Case {
    const char* name;
    XmTestCell cell;  // on row 0, channel 0
    std::vector<int> rows;  // the row after each of the first ticks
  } cases[] = {
      {"speed 3", {}, {0, 0, 0, 1, 1, 1, 2}},
      {"F00 makes every tick a row", {0, 0, 0, 0x0F, 0x00}, {0, 1, 2, 3, 4}},
      {"F02", {0, 0, 0, 0x0F, 0x02}, {0, 0, 1, 1, 2}},
      {"EE2 repeats the row's ticks twice more", {0, 0, 0, 0x0E, 0xE2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    XmTestModule m = PlainModule(1, 8, 3);
    m.At(0, 0, 0) = c.cell;
    SongRun run(m);
    EXPECT_EQ(run.Trace(static_cast<int>(c.rows.size()), [](SongRun& r) { return r.song().row; }), c.rows) << c.name;
  }
}

TEST(XmSequencer, BpmChangesTheTickLength) {
  XmTestModule m = PlainModule();
  m.At(0, 1, 0) = {0, 0, 0, 0x0F, 150};
  SongRun run(m);
  // Six ticks at the default speed use up row 0, so the next tick is the one that reads the tempo
  // on row 1. The tick length is 120000 / BPM frames: 120000 / 125 = 960 and 120000 / 150 = 800.
  run.Ticks(6);
  EXPECT_EQ(run.song().samplesPerTick, 960);  // 125 BPM
  run.Tick();
  EXPECT_EQ(run.song().samplesPerTick, 800);
  EXPECT_EQ(run.song().samplesLeft, 800);  // already for the tick that read it
}

TEST(XmSequencer, StopAtEndPlaysTheLastRowToItsEnd) {
  struct Case {
    const char* name;
    std::function<void(XmTestModule&)> edit;
    // Written as rows times the 3 ticks of a row. A row that jumps back still plays all its ticks
    // before the song ends.
    int ticks;  // ticks played before the song ends
  } cases[] = {
      {"natural end", [](XmTestModule&) {}, 4 * 3},
      {"a jump back to a row already played", [](XmTestModule& m) { m.At(0, 2, 1) = {0, 0, 0, 0x0B, 0x00}; }, 3 * 3},
      {"a break back on the last order", [](XmTestModule& m) { m.At(0, 3, 1) = {0, 0, 0, 0x0D, 0x02}; }, 4 * 3},
      {"a pattern loop is not an end",
       [](XmTestModule& m) {
         // The rows played are 0, 1, 2, 1, 2, 3. Row 1 comes up a second time, as it would after a
         // jump back, yet a loop must not count as the end.
         m.At(0, 1, 0) = {0, 0, 0, 0x0E, 0x60};
         m.At(0, 2, 0) = {0, 0, 0, 0x0E, 0x61};
       },
       6 * 3},
  };
  for (const Case& c : cases) {
    XmTestModule m = PlainModule(1, 4, 3);
    c.edit(m);
    SongRun run(m, kPlayStopAtEnd);
    // The limit of 1000 ticks keeps a song that fails to end from hanging the test; the count then
    // differs from the expected one.
    int ticks = 0;
    while (ticks < 1000 && run.Tick()) ++ticks;
    EXPECT_EQ(ticks, c.ticks) << c.name;
    EXPECT_TRUE(run.song().ended) << c.name;
    EXPECT_FALSE(run.Tick()) << c.name << ": stays ended";
  }
  // Without the flag the same 12-tick song starts over: 100 ticks take it through more than eight
  // passes.
  SongRun looping(PlainModule(1, 4, 3));
  looping.Ticks(100);
  EXPECT_FALSE(looping.song().ended);
}

// The linear period is 7680 - 64 * note - finetune / 2, with the division truncating toward zero:
// finetune 127 takes off 63, and -1 changes nothing. The Amiga period interpolates towards the
// neighbouring note in 128ths: finetune 64 gives 1712 - (1712 - 1616) * 64 / 128 = 1664.
TEST(XmSequencer, PeriodTables) {
  struct Case {
    bool linear;
    int note, finetune, period;
  } cases[] = {
      {true, 48, 0, 4608},    {true, 48, -16, 4616}, {true, 48, 127, 4545}, {true, 0, 0, 7680},
      {true, 49, -1, 4544},   {false, 48, 0, 1712},   {false, 60, 0, 856},   {false, 108, 0, 54},
      {false, 48, 64, 1664},  // halfway to P(49) = 1616
      {false, 48, -128, 1814},  // all the way to P(47)
      {false, 48, -1, 1712},  // (1814 - 1712) / 128 toward zero
  };
  // One module serves both runs, with the mode switched between the two constructions. PeriodOf
  // gets no mode argument, so the song passed to it decides which formula is used.
  XmTestModule m = PlainModule();
  SongRun linear(m);
  m.linear = false;
  SongRun amiga(m);
  for (const Case& c : cases) {
    const XmSong& song = c.linear ? linear.song() : amiga.song();
    EXPECT_EQ(PeriodOf(song, c.note, c.finetune), c.period)
        << (c.linear ? "linear" : "Amiga") << " note " << c.note << " finetune " << c.finetune;
  }
  EXPECT_EQ(AmigaPeriod(48), 1712);
}

TEST(XmSequencer, WaveformsStayWithinTheirRange) {
  EXPECT_EQ(kHalfSineTable[16], 127);
  EXPECT_EQ(kHalfSineTable[1], 12);
  // Tries each of the four shapes at all 64 positions of a cycle, since a value outside -127..127
  // would push vibrato and tremolo past their intended depth.
  for (int shape = 0; shape < 4; ++shape) {
    for (int p = 0; p < 64; ++p) {
      const int v = WaveformValue(shape, p, 32);  // depth 32: the unscaled value
      EXPECT_LE(v, 127);
      EXPECT_GE(v, -127);
    }
  }
  // Position 48 is half a cycle after the peak at 16, so the sine has the same size there with the
  // opposite sign.
  EXPECT_EQ(WaveformValue(0, 48, 32), -127);
  EXPECT_EQ(WaveformValue(2, 31, 32), 127);
  // The square wave changes sign between positions 31 and 32, with no zero in between.
  EXPECT_EQ(WaveformValue(2, 32, 32), -127);
  EXPECT_EQ(WaveformValue(1, 0, 32), 0);
  EXPECT_EQ(WaveformValue(1, 32, 32), -127);
  EXPECT_EQ(WaveformValue(0, 16, 4), 15);  // 127 * 4 >> 5
}

// --- Per-tick traces of one channel ---

using Getter = std::function<int(SongRun&)>;
const Getter kVolume = [](SongRun& r) { return r.channel(0).volume; };
const Getter kPeriod = [](SongRun& r) { return r.channel(0).period; };
const Getter kPeriodDelta = [](SongRun& r) { return r.channel(0).periodDelta; };
const Getter kPanning = [](SongRun& r) { return r.channel(0).panning; };
// What reaches the voice, on a scale where a full channel volume of 64 reads 127. Tremor and
// key-off are checked here because they silence the voice.
const Getter kVoiceVolume = [](SongRun& r) { return r.channel(0).voice->voiceVolume; };
const Getter kGlobalVolume = [](SongRun& r) { return r.song().globalVolume; };
// Reads 64, full level, while an instrument has no volume envelope.
const Getter kEnvelopeVolume = [](SongRun& r) { return r.channel(0).envelopeVolume; };
// Which of the channel's slots is active: it changes with every note start.
const Getter kSlot = [](SongRun& r) { return static_cast<int>(r.channel(0).voice - r.song().voices); };
// Tells a slot with a sample from one without. The empty sample is a sample too, so it would read
// 1 here.
const Getter kVoiceSounding = [](SongRun& r) { return r.channel(0).voice->sample ? 1 : 0; };

struct TraceCase {
  const char* name;
  std::vector<XmTestCell> rows;  // channel 0, from row 0
  Getter get;
  // The number of values is also the number of ticks run, so a longer list reaches into the
  // following rows: index 6 is tick 0 of row 1.
  std::vector<int> expected;  // after each tick, from tick 0 of row 0 (speed 6)
  std::function<void(XmTestModule&)> edit = nullptr;
};

void RunTraces(const std::vector<TraceCase>& cases) {
  for (const TraceCase& c : cases) {
    XmTestModule m = PlainModule(1, 8, 6);
    for (size_t r = 0; r < c.rows.size(); ++r) m.At(0, static_cast<int>(r), 0) = c.rows[r];
    // The edit comes after the cells are placed, so that it can change both the instrument and the
    // pattern.
    if (c.edit) c.edit(m);
    SongRun run(m);
    ASSERT_TRUE(run.loaded()) << c.name;
    EXPECT_EQ(run.Trace(static_cast<int>(c.expected.size()), c.get), c.expected) << c.name;
  }
}

// Most slides skip the row's first tick: A06 takes five steps, 64 - 5 * 6 = 34, and the next row's
// tick 0 repeats the last value. The volume-column slide acts on tick 0 as well and makes six
// steps, 20 + 6 * 6 = 56.
TEST(XmSequencer, VolumeCommands) {
  // Starts from a sample volume of 20 instead of 64, which leaves room to slide upwards.
  const auto quiet = [](XmTestModule& m) { m.instruments[0].samples[0].volume = 20; };
  // Tremolo 744 moves 4 positions a tick from tick 1, so tick 5 stands on the sine's peak at 16
  // and gives 127 * 4 >> 5 = 15, the amount left over on the next row. Retrigger type 6 truncates
  // at each step: 32, 21, 14, 9, 6, 4. Tremor adds one to both of its digits: T12 is on for 1 + 1
  // ticks and off for 2 + 1.
  RunTraces({
      {"A06 lowers the volume by 6 on ticks 1..5", {{kC4, 1, 0, 0x0A, 0x06}}, kVolume, {64, 58, 52, 46, 40, 34}},
      {"A00 uses the memory", {{kC4, 1, 0, 0x0A, 0x20}, {0, 0, 0, 0x0A, 0x00}}, kVolume,
       {64, 66, 68, 70, 72, 74, 74, 76}},
      {"volume column 76 raises it by 6 on ticks 0..5", {{kC4, 1, 0x76, 0, 0}}, kVolume, {26, 32, 38, 44, 50, 56},
       quiet},
      {"volume column 86 / 96 act on the row only", {{kC4, 1, 0x86, 0, 0}, {0, 0, 0x93, 0, 0}}, kVolume,
       {14, 14, 14, 14, 14, 14, 17, 17}, quiet},
      {"volume column 10..50 sets it", {{kC4, 1, 0x30, 0, 0}}, kVolume, {32, 32}},
      {"Cxx is not clamped", {{kC4, 1, 0, 0x0C, 0x50}}, kVolume, {80}},
      {"EA2 / EB3 share their memory", {{kC4, 1, 0, 0x0E, 0xA2}, {0, 0, 0, 0x0E, 0xB3}, {0, 0, 0, 0x0E, 0xB0}},
       kVolume, {66, 66, 66, 66, 66, 66, 63, 63, 63, 63, 63, 63, 60}},
      {"EC0 never cuts", {{kC4, 1, 0, 0x0E, 0xC0}}, kVolume, {64, 64, 64, 64, 64, 64}},
      {"EC2 cuts on tick 2", {{kC4, 1, 0, 0x0E, 0xC2}}, kVolume, {64, 64, 0, 0, 0, 0}},
      {"the last tremolo offset stays in the volume", {{kC4, 1, 0, 0x07, 0x44}, {}}, kVolume,
       {64, 64, 64, 64, 64, 64, 64 + 15}},
      {"R31 retriggers every tick, 4 quieter each time", {{kC4, 1, 0, 0x1B, 0x31}}, kVolume,
       {64, 60, 56, 52, 48, 44}},
      {"R02 retriggers every other tick at the same volume", {{kC4, 1, 0, 0x1B, 0x02}}, kSlot, {0, 0, 1, 1, 0, 0}},
      {"R type 6 is two thirds, type F doubles", {{kC4, 1, 0x30, 0x1B, 0x61}, {0, 0, 0, 0x1B, 0xF3}}, kVolume,
       {32, 21, 14, 9, 6, 4, 4, 4, 4, 8, 8, 8}},
      {"T12 tremor: on for 2 ticks, off for 3", {{kC4, 1, 0, 0x1D, 0x12}}, kVoiceVolume, {127, 127, 0, 0, 0, 127}},
      {"E92 retriggers on ticks 2 and 4", {{kC4, 1, 0, 0x0E, 0x92}}, kSlot, {0, 0, 1, 1, 0, 0}},
      {"H02 slides the global volume down 2 a tick", {{0, 0, 0, 0x11, 0x02}}, kGlobalVolume, {64, 62, 60, 58, 56, 54}},
      {"Gxx sets the global volume unclamped", {{0, 0, 0, 0x10, 0x90}}, kGlobalVolume, {0x90}},
      {"key-off without a volume envelope silences at once", {{kC4, 1, 0, 0, 0}, {97, 0, 0, 0, 0}}, kVoiceVolume,
       {127, 127, 127, 127, 127, 127, 0}},
      {"Kxx keys off like note 97", {{kC4, 1, 0, 0, 0}, {0, 0, 0, 0x14, 0x10}}, kEnvelopeVolume,
       {64, 64, 64, 64, 64, 64, 0}},
  });
}

// Porta and fine porta parameters count in steps of 4 period units: 102 moves 8 a tick and E12
// moves 8 once, whereas X12 moves only 2. A tone porta of 0x10 moves 64 a tick, one semitone. E5F
// stores finetune 15, which a later note turns into 4608 - 15 / 2 = 4601; the note on the same row
// still starts at 4608.
TEST(XmSequencer, PitchCommands) {
  // The vibrato delta is half the scaled waveform. In 484 the position moves 8 a tick from tick 0:
  // at the peak, 127 * 4 >> 5 = 15 halves to 7, and at the trough the shift rounds down to -16,
  // which gives -8. The volume-column vibrato waits for the second tick, so its 5 and 7 come one
  // tick later in the row.
  RunTraces({
      {"porta up and down share their memory", {{kC4, 1, 0, 0x01, 0x02}, {0, 0, 0, 0x02, 0x00}}, kPeriod,
       {4608, 4600, 4592, 4584, 4576, 4568, 4568, 4576, 4584, 4592, 4600, 4608}},
      {"porta up stops at period 1", {{kC4, 1, 0, 0x01, 0xFF}, {0, 0, 0, 0x01, 0xFF}, {0, 0, 0, 0x01, 0xFF}}, kPeriod,
       {4608, 3588, 2568, 1548, 528, 1, 1}},
      {"tone porta moves 4 x speed towards the next note", {{kC4, 1, 0, 0, 0}, {61, 0, 0, 0x03, 0x10}}, kPeriod,
       {4608, 4608, 4608, 4608, 4608, 4608, 4608, 4544, 4480, 4416, 4352, 4288}},
      {"tone porta does not pass its target",
       {{kC4, 1, 0, 0, 0}, {50, 0, 0, 0x03, 0x30}, {0, 0, 0, 0x03, 0x00}}, kPeriod,
       {4608, 4608, 4608, 4608, 4608, 4608, 4608, 4544, 4544, 4544, 4544, 4544, 4544}},
      {"volume-column tone porta F1 (speed 16)", {{kC4, 1, 0, 0, 0}, {61, 0, 0xF1, 0, 0}}, kPeriod,
       {4608, 4608, 4608, 4608, 4608, 4608, 4608, 4544, 4480}},
      {"tone porta does not restart the note", {{kC4, 1, 0, 0, 0}, {61, 1, 0, 0x03, 0x10}}, kSlot,
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"a new note restarts it in the other slot", {{kC4, 1, 0, 0, 0}, {61, 1, 0, 0, 0}}, kSlot,
       {0, 0, 0, 0, 0, 0, 1, 1}},
      {"arpeggio 037 in 64ths of a semitone", {{kC4, 1, 0, 0x00, 0x37}}, kPeriodDelta, {0, 192, 448, 0, 192, 448}},
      {"vibrato 484", {{kC4, 1, 0, 0x04, 0x84}}, kPeriodDelta, {0, 5, 7, 5, 0, -6}},
      {"vibrato 400 keeps speed and depth", {{kC4, 1, 0, 0x04, 0x84}, {0, 0, 0, 0x04, 0x00}}, kPeriodDelta,
       {0, 5, 7, 5, 0, -6, -8, -6}},
      {"volume-column vibrato depth B4 after speed A8", {{kC4, 1, 0xA8, 0, 0}, {0, 0, 0xB4, 0, 0}}, kPeriodDelta,
       {0, 0, 0, 0, 0, 0, 0, 0, 5, 7}},
      {"E12 / E22 fine porta with memories", {{kC4, 1, 0, 0x0E, 0x12}, {0, 0, 0, 0x0E, 0x10}, {0, 0, 0, 0x0E, 0x23}},
       kPeriod, {4600, 4600, 4600, 4600, 4600, 4600, 4592, 4592, 4592, 4592, 4592, 4592, 4604}},
      {"X12 / X23 extra-fine porta", {{kC4, 1, 0, 0x21, 0x12}, {0, 0, 0, 0x21, 0x23}}, kPeriod,
       {4606, 4606, 4606, 4606, 4606, 4606, 4609}},
      {"E5F retunes the sample for later notes", {{kC4, 1, 0, 0x0E, 0x5F}, {kC4, 1, 0, 0, 0}}, kPeriod,
       {4608, 4608, 4608, 4608, 4608, 4608, 4601}},
  });
}

// A plain note starts at the sample's panning of 128. P0F then takes five steps of 15, down to 53,
// and the next row's zero parameter recalls the speed after a tick without a slide. In the cell
// that has both C2 and E83 the effect's 0x30 is what remains, not the column's 0x20.
TEST(XmSequencer, PanningCommands) {
  RunTraces({
      {"8xx sets it", {{kC4, 1, 0, 0x08, 0x40}}, kPanning, {0x40}},
      {"E8y and volume column Cy set 16 x y", {{kC4, 1, 0xC2, 0x0E, 0x83}}, kPanning, {0x30}},
      {"P0F slides left 15 a tick, not below 0", {{kC4, 1, 0, 0x19, 0x0F}, {0, 0, 0, 0x19, 0}}, kPanning,
       {128, 113, 98, 83, 68, 53, 53, 38, 23, 8, 0, 0}},
      {"PF0 slides right, not above 255", {{kC4, 1, 0, 0x19, 0xF0}, {0, 0, 0, 0x19, 0}}, kPanning,
       {128, 143, 158, 173, 188, 203, 203, 218, 233, 248, 255, 255}},
      {"volume column E8 slides right on every tick, unclamped", {{kC4, 1, 0xEF, 0, 0}}, kPanning,
       {143, 158, 173, 188, 203, 218}},
  });
}

TEST(XmSequencer, NoteDelay) {
  // The delay holds back the volume column together with the note: 0x30 means volume 32, but ticks
  // 12 and 13 still show the 16 that 0x20 set. The ED9 trace is seven ticks long to show that the
  // note does not start late on the next row either.
  RunTraces({
      {"ED2 starts the note on tick 2", {{kC4, 1, 0, 0x0E, 0xD2}}, kVoiceSounding, {0, 0, 1, 1, 1, 1}},
      {"ED2 keeps the previous volume until then", {{kC4, 1, 0x20, 0, 0}, {0, 0, 0, 0, 0}, {kC4, 1, 0x30, 0x0E, 0xD2}},
       kVolume, {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 32, 32}},
      {"ED0 does not delay", {{kC4, 1, 0, 0x0E, 0xD0}}, kVoiceSounding, {1, 1}},
      {"ED9 beyond the row never starts it", {{kC4, 1, 0, 0x0E, 0xD9}}, kVoiceSounding, {0, 0, 0, 0, 0, 0, 0}},
  });
}

TEST(XmSequencer, EnvelopePositionJump) {
  RunTraces({{"L05 jumps the volume envelope to tick 5", {{kC4, 1, 0, 0x15, 0x05}}, kEnvelopeVolume, {44, 40, 36},
              [](XmTestModule& m) {
                // The line falls by 4 a tick, (64 - 16) / 12, so position 5 is worth 64 - 5 * 4 =
                // 44. The jump already counts for the tick that reads it.
                m.instruments[0].volume.points = {{0, 64}, {12, 16}};
                m.instruments[0].volume.type = 1;
              }},
             {"L05 without a volume envelope does nothing", {{kC4, 1, 0, 0x15, 0x05}}, kEnvelopeVolume, {64, 64}}});
}

TEST(XmSequencer, FadeoutAfterKeyOff) {
  XmTestModule m = PlainModule();
  // A flat envelope at full level keeps the note sounding after the key-off. Without a volume
  // envelope the key-off would silence it at once and there would be no fade to hear.
  m.instruments[0].volume.points = {{0, 64}, {10, 64}};
  m.instruments[0].volume.type = 1;
  m.instruments[0].fadeout = 0x1000;  // 8192 a tick once doubled
  m.At(0, 0, 0) = {kC4, 1, 0, 0, 0};
  m.At(0, 1, 0) = {97, 0, 0, 0, 0};
  SongRun run(m);
  const Getter fadeout = [](SongRun& r) { return r.channel(0).fadeoutVolume; };
  // The fade starts on the key-off tick itself, index 6, and needs 65536 / 8192 = 8 ticks to reach
  // 0, hence 6 + 8 = 14 values.
  EXPECT_EQ(run.Trace(14, fadeout), std::vector<int>({65536, 65536, 65536, 65536, 65536, 65536, 57344, 49152, 40960,
                                                      32768, 24576, 16384, 8192, 0}));
  EXPECT_EQ(run.channel(0).voice->voiceVolume, 0);
}

TEST(XmSequencer, SampleOffset) {
  XmTestModule m = PlainModule();
  // 8192 frames are 0x2000: the offset 0x10 * 256 = 0x1000 falls inside, and 0x40 * 256 = 0x4000
  // falls outside.
  m.instruments[0].samples[0] = SquareSample(8192);
  m.At(0, 0, 0) = {kC4, 1, 0, 0, 0};
  m.At(0, 1, 0) = {0, 0, 0, 0x09, 0x10};  // no note: only sets the offset
  m.At(0, 2, 0) = {kC4, 0, 0, 0, 0};
  m.At(0, 3, 0) = {kC4, 0, 0, 0x09, 0x00};  // the memory
  m.At(0, 4, 0) = {kC4, 0, 0, 0, 0};
  m.At(0, 5, 0) = {kC4, 0, 0, 0x09, 0x40};  // beyond the sample: the channel falls silent
  SongRun run(m);
  const Getter position = [](SongRun& r) { return r.channel(0).voice->position; };
  EXPECT_EQ(run.Trace(1, position), std::vector<int>({0}));
  // The position has to be read on a row's first tick, where its note starts. One tick is already
  // played, so 11 more finish rows 0 and 1; after that, one traced tick and 5 skipped ones make up
  // each row.
  run.Ticks(11);
  EXPECT_EQ(run.Trace(1, position), std::vector<int>({0x1000}));
  run.Ticks(5);
  EXPECT_EQ(run.Trace(1, position), std::vector<int>({0x1000}));
  run.Ticks(5);
  // The offset was used up by the note before: a note without 9xx starts at 0 again, although the
  // memory still holds 0x10.
  EXPECT_EQ(run.Trace(1, position), std::vector<int>({0}));
  run.Ticks(5);
  run.Tick();
  XmVoice& active = *run.channel(0).voice;
  EXPECT_EQ(active.sample, run.song().emptySample);
  // A channel's two slots lie side by side, an even index and the odd one after it, so flipping
  // the lowest bit gives the partner: 0 and 1, 2 and 3.
  XmVoice& fading = run.song().voices[(&active - run.song().voices) ^ 1];
  EXPECT_NE(fading.sample, nullptr);
  EXPECT_EQ(fading.leftTarget, 0);  // the previous note ramps down
}

TEST(XmSequencer, NoteMapWithoutSamplePlaysTheEmptySample) {
  XmTestModule m = PlainModule();
  // The map is indexed by the real note: kC4 looks up entry 48 and the note above it entry 49. An
  // index just past the samples and one of 16 must both end at the empty sample.
  m.instruments[0].noteSample[48] = 5;  // only one sample exists
  m.instruments[0].noteSample[49] = 16;
  m.At(0, 0, 0) = {kC4, 1, 0, 0, 0};
  m.At(0, 0, 1) = {kC4 + 1, 2, 0, 0, 0};  // instrument 2 does not exist: kept as 0, so 1 plays
  SongRun run(m);
  run.Tick();
  EXPECT_EQ(run.channel(0).voice->sample, run.song().emptySample);
  // The empty sample brings its own panning of 0, where the instrument's real sample would have
  // given 128.
  EXPECT_EQ(run.channel(0).panning, 0);
  EXPECT_EQ(run.channel(0).voice->voicePanning, 0);
  EXPECT_EQ(run.channel(1).voice->sample, run.song().emptySample);
}

TEST(XmSequencer, PatternWithoutCellsStandsStill) {
  XmTestModule m = PlainModule(2, 1, 3);
  // The pattern has rows but no cell data at all, which is not the same as a pattern of blank
  // cells: there the envelope would keep moving.
  m.patterns[1].packedEmpty = true;
  m.patterns[1].rows = 2;
  m.instruments[0].volume.points = {{0, 64}, {40, 0}};
  m.instruments[0].volume.type = 1;
  m.At(0, 0, 0) = {kC4, 1, 0, 0x0A, 0x02};
  SongRun run(m);
  // Packs two values into one number, volume in the thousands and envelope below: 62062 means both
  // stand at 62. The envelope falls 64 / 40 = 1.6 a tick, truncated to 62 and then 60, in step
  // with the slide of 2.
  const Getter state = [](SongRun& r) { return r.channel(0).volume * 1000 + r.channel(0).envelopeVolume; };
  // Twelve ticks are three of order 0, two rows of three in order 1, and three of order 0 again.
  const std::vector<int> trace = run.Trace(12, state);
  // Order 0: the slide and the envelope move; order 1 (two rows, no cells):
  // everything holds; then order 0 again starts the note anew.
  EXPECT_EQ(trace, std::vector<int>({64064, 62062, 60060, 60060, 60060, 60060, 60060, 60060, 60060, 64064, 62062,
                                     60060}));
  EXPECT_NE(run.channel(0).voice->sample, nullptr);
}

}  // namespace
