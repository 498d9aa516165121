// The XM loader and its byte reader: validation failures, pattern slots,
// cell expansion, sample decoding, guard values and loop normalisation, and
// the three reader kinds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "music/xm_load.h"
#include "tests/support/xm_builder.h"

namespace {

// Returns the song, or nullptr with the reason in error. The song is allocated from the heap
// passed in, so that heap must outlive the pointer. Callers pass temporary byte vectors and the
// reader ends here, so a loaded song must not refer back to either.
XmSong* LoadBytes(const std::vector<uint8_t>& bytes, SongHeap& heap, std::string* error = nullptr) {
  ModuleReader reader;
  reader.OpenMemory(bytes.data(), bytes.size());
  return LoadModule(reader, heap, error);
}

// Two channels, one 4-row pattern, one instrument with one 16-bit sample.
XmTestModule SmallModule() {
  // The cell is note 49 with instrument 1 at pattern 0, row 0, channel 0. The tests below rely on
  // the square wave's shape: 16384 for the first 16 values, -16384 from index 16.
  XmTestModule m;
  m.AddPattern(4);
  m.At(0, 0, 0) = {49, 1, 0, 0, 0};
  m.instruments.push_back(SingleSampleInstrument(SquareSample(64)));
  return m;
}

// One way to break a valid file: damage edits the built bytes in place, using the layout to find
// records whose offsets depend on the content.
struct FailureCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&, const XmTestLayout&)> damage;
  const char* reason;  // part of the error text
};

TEST(XmLoad, RejectsInvalidHeadersAndRecords) {
  // The fixed offsets are header fields: song length at 64, channel count at 68, pattern count at
  // 70. The relative ones are the row count at 5 in a pattern header, and the sample count at 27
  // and sample header size at 29 in an instrument header. Sizes are in bytes, so a 16-bit sample
  // of 4194304 values needs twice that number.
  const FailureCase cases[] = {
      {"song length 0", [](auto& b, auto&) { PatchU16(b, 64, 0); }, "song length 0 is outside 1..256"},
      {"song length 257", [](auto& b, auto&) { PatchU16(b, 64, 257); }, "song length 257"},
      {"no patterns", [](auto& b, auto&) { PatchU16(b, 70, 0); }, "no patterns"},
      {"0 channels", [](auto& b, auto&) { PatchU16(b, 68, 0); }, "channel count 0 is outside 1..64"},
      {"65 channels", [](auto& b, auto&) { PatchU16(b, 68, 65); }, "channel count 65"},
      {"pattern of 0 rows with cells", [](auto& b, auto& l) { PatchU16(b, l.patternHeaders[0] + 5, 0); },
       "pattern 0 has 0 rows"},
      {"pattern of 257 rows", [](auto& b, auto& l) { PatchU16(b, l.patternHeaders[0] + 5, 257); },
       "pattern 0 has 257 rows"},
      {"17 samples", [](auto& b, auto& l) { PatchU16(b, l.instrumentHeaders[0] + 27, 17); },
       "instrument 1 has 17 samples"},
      {"41-byte sample headers", [](auto& b, auto& l) { PatchU32(b, l.instrumentHeaders[0] + 29, 41); },
       "41-byte sample headers"},
      {"sample of 4194304 samples",
       [](auto& b, auto& l) { PatchU32(b, l.sampleHeaders[0][0], 2 * 4194304); },  // 16-bit: bytes
       "has 4194304 samples"},
  };
  for (const FailureCase& c : cases) {
    XmTestLayout layout;
    // Built anew for each case, so that a file carries a single fault.
    std::vector<uint8_t> bytes = BuildXm(SmallModule(), &layout);
    c.damage(bytes, layout);
    SongHeap heap;
    std::string error;
    EXPECT_EQ(LoadBytes(bytes, heap, &error), nullptr) << c.name;
    // Matching the text as well as the nullptr keeps a case from passing because the load failed
    // for some other reason.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(XmLoad, LargestValidValuesLoad) {
  XmTestLayout layout;
  std::vector<uint8_t> bytes = BuildXm(SmallModule(), &layout);
  // One sample value fewer than the failure table's rejected length, just as 256 below is one less
  // than its rejected song length. Together they pin down both limits exactly.
  PatchU32(bytes, layout.sampleHeaders[0][0], 2 * 4194303);  // data missing: reads as zeros
  PatchU16(bytes, 64, 256);
  SongHeap heap;
  XmSong* song = LoadBytes(bytes, heap);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->songLength, 256);
  EXPECT_EQ(song->instruments[0].samples[0]->length, 4194303);
}

TEST(XmLoad, HeapLimitFailsTheLoad) {
  const std::vector<uint8_t> bytes = BuildXm(SmallModule());
  SongHeap heap;
  // The limit must be set before the load. Running out of room has to end in nullptr and a
  // message, not in a partly built song.
  heap.SetLimit(4096);
  std::string error;
  EXPECT_EQ(LoadBytes(bytes, heap, &error), nullptr);
  EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
}

TEST(XmLoad, HeaderValuesAndInitialPlaybackState) {
  XmTestModule m = SmallModule();
  m.speed = 5;
  m.bpm = 150;
  m.restart = 1;
  m.orders = {0, 0, 0};
  SongHeap heap;
  XmSong* song = LoadBytes(BuildXm(m), heap);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->songLength, 3);
  EXPECT_EQ(song->restart, 1);
  EXPECT_EQ(song->channelCount, 2);
  EXPECT_EQ(song->speed, 5);
  EXPECT_EQ(song->samplesPerTick, 800);  // 120000 / 150: 2.5 s / BPM at 48 kHz
  EXPECT_EQ(song->globalVolume, 64);
  EXPECT_EQ(song->pendingOrder, 0);
  EXPECT_EQ(song->pendingRow, 0);
  EXPECT_EQ(song->tick, 0);
  EXPECT_EQ(song->samplesLeft, 0);
  // Channel 1 starts on voice 2, not 1: voice indexes are not channel numbers.
  EXPECT_EQ(song->channels[1].voice, &song->voices[2]);
}

// Header values outside the format's ranges, as its own tracker takes
// them: 0 for the defaults, the rest clamped to speed 1..31, BPM 32..255.
TEST(XmLoad, HeaderSpeedAndBpmAreBroughtIntoRange) {
  // Samples per tick are 120000 / BPM, truncated: 117 gives 1025.6, so 1025, and 255 gives 470.
  // BPM 0 means the default 125 (960), whereas 1 and 31 are raised to 32 (3750). Speed 0 likewise
  // becomes 6 and not the minimum 1.
  struct Case {
    int speed, bpm;
    int32_t expectedSpeed, samplesPerTick;
  } cases[] = {
      {6, 117, 6, 1025},   {1, 32, 1, 3750},    {31, 255, 31, 470},  // in range: as given
      {0, 0, 6, 960},      {6, 1, 6, 3750},     {6, 31, 6, 3750},    // 0: defaults; low BPM: 32
      {6, 256, 6, 470},    {6, 65535, 6, 470},  {32, 125, 31, 960},  {65535, 125, 31, 960},
  };
  for (const Case& c : cases) {
    XmTestModule m = SmallModule();
    m.speed = c.speed;
    m.bpm = c.bpm;
    SongHeap heap;
    XmSong* song = LoadBytes(BuildXm(m), heap);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->speed, c.expectedSpeed) << "speed " << c.speed;
    EXPECT_EQ(song->samplesPerTick, c.samplesPerTick) << "BPM " << c.bpm;
  }
}

TEST(XmLoad, PatternSlotsCoverEveryOrderEntry) {
  XmTestModule m = SmallModule();
  XmTestPattern& silent = m.AddPattern(32);
  silent.packedEmpty = true;
  m.orders = {0, 1, 5};
  m.orders.resize(10, 200);  // entries beyond the song length do not count
  m.orders.resize(3);
  SongHeap heap;
  XmSong* song = LoadBytes(BuildXm(m), heap);
  ASSERT_NE(song, nullptr);
  // The highest order entry is 5, so slots 0 to 5 must exist although the file stores two
  // patterns. Playback can then index the pattern array by order entry without a gap.
  ASSERT_EQ(song->patternCount, 6);
  // A packed size of 0 keeps the row count but has no cells.
  EXPECT_EQ(song->patterns[1].rows, 32);
  // Code that walks the cells must allow for this null pointer, even though rows is not 0.
  EXPECT_EQ(song->patterns[1].cells, nullptr);
  // Beyond the stored patterns: 64 empty rows with cells.
  for (int p = 2; p < 6; ++p) {
    EXPECT_EQ(song->patterns[p].rows, 64) << p;
    ASSERT_NE(song->patterns[p].cells, nullptr) << p;
    // Two channels, so 64 rows make 128 cells.
    for (int i = 0; i < 64 * 2; ++i) EXPECT_EQ(song->patterns[p].cells[i].note, 0);
  }
}

TEST(XmLoad, CellsExpandAndInstrumentsBeyondTheCountBecomeZero) {
  XmTestModule m = SmallModule();
  // Sixteen instruments make 16 the last valid number: the cell with 16 keeps it, the one with 20
  // must come back as 0.
  m.instruments.resize(16, m.instruments[0]);
  m.At(0, 0, 1) = {97, 0, 0x40, 0x0F, 0x03};
  m.At(0, 1, 0) = {0, 20, 0, 0, 0};
  m.At(0, 1, 1) = {12, 16, 0x76, 0x0A, 0x06};  // all five fields: written without a mask byte
  m.At(0, 3, 1) = {0, 0, 0, 0x0E, 0xC0};
  SongHeap heap;
  XmSong* song = LoadBytes(BuildXm(m), heap);
  ASSERT_NE(song, nullptr);
  const XmCell* cells = song->patterns[0].cells;
  struct {
    int row, channel;
    XmCell expected;
  } rows[] = {
      {0, 0, {49, 1, 0, 0, 0}},       {0, 1, {97, 0, 0x40, 0x0F, 0x03}}, {1, 0, {0, 0, 0, 0, 0}},
      {1, 1, {12, 16, 0x76, 0x0A, 6}}, {2, 0, {0, 0, 0, 0, 0}},           {3, 1, {0, 0, 0, 0x0E, 0xC0}},
  };
  for (const auto& r : rows) {
    // Cells are stored row by row, with the channels of a row side by side: row 1, channel 1 is
    // index 1 * 2 + 1 = 3.
    const XmCell& c = cells[r.row * 2 + r.channel];
    // Comparing the five fields as one vector of ints makes a failure print the whole cell as
    // numbers, not as characters.
    EXPECT_EQ(std::vector<int>({c.note, c.instrument, c.volume, c.effect, c.param}),
              std::vector<int>({r.expected.note, r.expected.instrument, r.expected.volume, r.expected.effect,
                                r.expected.param}))
        << "row " << r.row << " channel " << r.channel;
  }
}

// One instrument holding the given sample; its decoded data.
const XmSample* LoadSample(const XmTestSample& sample, SongHeap& heap) {
  // The sample returned lives in the caller's heap, not in the local module. It is nullptr when
  // the load fails, which callers assert before use.
  XmTestModule m = SmallModule();
  m.instruments[0] = SingleSampleInstrument(sample);
  XmSong* song = LoadBytes(BuildXm(m), heap);
  return song ? song->instruments[0].samples[0] : nullptr;
}

TEST(XmLoad, DecodesDeltaAndAdpcmSampleData) {
  // rawLength is the length written to the sample header. For 16-bit data it counts bytes, so 6
  // gives 3 values; for ADPCM it counts decoded values, so 3 needs 16 table bytes and two nibble
  // bytes, with the last nibble unused. In that row 0x21 picks entries 1 and 2 (sums 1 and 3),
  // then the low nibble of 0x0F picks -1 (sum 2). The wrapping row runs 127, 129 as -127, then
  // -128.
  struct Case {
    const char* name;
    std::vector<uint8_t> raw;
    uint32_t rawLength;
    bool sixteenBit;
    uint8_t reserved;
    std::vector<int16_t> expected;
  } cases[] = {
      // 8-bit deltas 16, 16 in the high byte.
      {"8-bit delta", {0x10, 0x10}, 2, false, 0, {4096, 8192}},
      {"8-bit delta wraps", {0x7F, 0x02, 0xFF}, 3, false, 0, {127 * 256, -127 * 256, -128 * 256}},
      {"16-bit delta", {0x00, 0x10, 0x00, 0x10, 0x00, 0xE0}, 6, true, 0, {4096, 8192, 0}},
      // ADPCM: 16 signed deltas, then nibbles low first; the running 8-bit sum is the high byte.
      {"4-bit ADPCM",
       {0, 1, 2, 3, 4, 5, 6, 7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0x21, 0x0F},
       3, false, 0xAD, {1 * 256, 3 * 256, 2 * 256}},
  };
  for (const Case& c : cases) {
    XmTestSample s;
    s.rawData = c.raw;
    s.rawLength = c.rawLength;
    s.sixteenBit = c.sixteenBit;
    s.reserved = c.reserved;
    SongHeap heap;
    const XmSample* sample = LoadSample(s, heap);
    ASSERT_NE(sample, nullptr) << c.name;
    ASSERT_EQ(sample->length, static_cast<int>(c.expected.size())) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(sample->data[i], c.expected[i]) << c.name << " " << i;
    // The data buffer holds one value more than length, so reading at index length is valid.
    EXPECT_EQ(sample->data[sample->length], 0) << c.name << ": no loop, guard 0";
  }
}

// A loop that runs past the data is cut to fit: start 20 in 32 values leaves 12. One that starts
// beyond the data or has length 0 is dropped, and the loop fields then span the whole sample, 0
// and 32, so LoopEnd() is the end of the data. A type with both bits set loads as 2.
TEST(XmLoad, LoopsAreClampedNormalisedAndGuarded) {
  struct Case {
    const char* name;
    uint8_t type;
    uint32_t start, length;
    int expectedType, expectedStart, expectedLength;
    int guardFrom;  // index whose value the guard at the loop end copies; -1: guard 0
  } cases[] = {
      {"forward 10..19", 1, 10, 10, 1, 10, 10, 10},
      {"ping-pong 10..19", 2, 10, 10, 2, 10, 10, 19},
      {"both loop bits: ping-pong", 3, 10, 10, 2, 10, 10, 19},
      {"loop end beyond the data", 1, 20, 100, 1, 20, 12, 20},
      {"loop start beyond the data", 1, 40, 5, 0, 0, 32, -1},
      {"loop length 0", 1, 4, 0, 0, 0, 32, -1},
      {"no loop", 0, 4, 8, 0, 0, 32, -1},
  };
  for (const Case& c : cases) {
    XmTestSample s;
    // The values all differ, so a guard copied from a neighbouring index would show.
    for (int i = 0; i < 32; ++i) s.data.push_back(static_cast<int16_t>(100 * (i + 1)));
    s.loopType = c.type;
    s.loopStart = c.start;
    s.loopLength = c.length;
    SongHeap heap;
    const XmSample* sample = LoadSample(s, heap);
    ASSERT_NE(sample, nullptr) << c.name;
    EXPECT_EQ(sample->loopType, c.expectedType) << c.name;
    EXPECT_EQ(sample->loopStart, c.expectedStart) << c.name;
    EXPECT_EQ(sample->loopLength, c.expectedLength) << c.name;
    const int16_t guard = c.guardFrom < 0 ? 0 : sample->data[c.guardFrom];
    // The guard overwrites real data when a loop ends early. With the loop 10..19, index 20 held
    // 2100; it becomes 1100 (index 10) for the forward loop and 2000 (index 19) for ping-pong.
    EXPECT_EQ(sample->data[sample->LoopEnd()], guard) << c.name;
  }
}

TEST(XmLoad, EnvelopesFadeoutAndAutoVibrato) {
  XmTestModule m = SmallModule();
  XmTestInstrument& ins = m.instruments[0];
  // An envelope needs at least two points to form a segment, so this one must load with type 0
  // even though the file switches it on.
  ins.volume.points = {{0, 64}};  // one point: switched off
  ins.volume.type = 1;
  ins.panning.points = {{0, 32}, {10, 0}, {20, 64}};
  ins.panning.type = 1 | 4;
  ins.panning.loopStart = 1;
  ins.panning.loopEnd = 2;
  ins.fadeout = 0x0FFF;
  ins.vibratoType = 1;
  ins.vibratoSweep = 2;
  ins.vibratoDepth = 3;
  ins.vibratoRate = 4;
  // The instrument has one sample, yet the 3 is expected back unchanged. An entry in this map is
  // therefore no proof that the sample exists.
  ins.noteSample[50] = 3;
  SongHeap heap;
  XmSong* song = LoadBytes(BuildXm(m), heap);
  ASSERT_NE(song, nullptr);
  const XmInstrument& loaded = song->instruments[0];
  EXPECT_EQ(loaded.volume.type, 0);
  EXPECT_EQ(loaded.panning.type, 5);
  EXPECT_EQ(loaded.panning.count, 3);
  EXPECT_EQ(loaded.panning.points[2].x, 20);
  EXPECT_EQ(loaded.panning.points[2].y, 64);
  // The loaded fadeout is twice the file's value: 4095 becomes 8190.
  EXPECT_EQ(loaded.fadeout, 2 * 0x0FFF);
  EXPECT_EQ(loaded.vibratoType, 1);
  EXPECT_EQ(loaded.vibratoRate, 4);
  EXPECT_EQ(loaded.noteSample[50], 3);
}

TEST(XmLoad, EnvelopePointCountsBeyondTwelveStopAtTwelve) {
  XmTestLayout layout;
  XmTestModule m = SmallModule();
  m.instruments[0].volume.points.assign(12, {0, 64});
  m.instruments[0].volume.type = 5;
  m.instruments[0].volume.loopStart = 200;
  std::vector<uint8_t> bytes = BuildXm(m, &layout);
  // The test module holds twelve points, so the larger count is patched in afterwards. The offset
  // skips the 33 bytes up to the note map, then 96 map bytes and two envelopes of 48 bytes each.
  bytes[layout.instrumentHeaders[0] + 33 + 192] = 200;  // volume point count
  SongHeap heap;
  XmSong* song = LoadBytes(bytes, heap);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->instruments[0].volume.count, 12);
  // An index beyond the points is moved to the last one, 11, so that the loop cannot lead outside
  // the array.
  EXPECT_EQ(song->instruments[0].volume.loopStart, 11);
}

TEST(XmLoad, ShortInstrumentAndSampleHeadersReadAsZeros) {
  // An empty instrument written with the 29-byte header, then one whose
  // sample header is 18 bytes long (no name).
  XmTestModule m = SmallModule();
  XmTestInstrument empty;
  // Goes in front of the real instrument, so a wrong header size in the first record would
  // misplace everything read after it.
  m.instruments.insert(m.instruments.begin(), empty);
  XmTestLayout layout;
  std::vector<uint8_t> bytes = BuildXm(m, &layout);
  const size_t first = layout.instrumentHeaders[0];
  PatchU32(bytes, first, 29);
  // Cuts the full 263-byte header down to the 29 bytes its size field now states. The field and
  // the cut must agree, or the loader would look for the next instrument in the wrong place.
  bytes.erase(bytes.begin() + first + 29, bytes.begin() + first + 263);
  // The layout still describes the file before the cut, so offsets behind it must be moved back by
  // these 234 bytes.
  const size_t shift = 263 - 29;
  const size_t second = layout.instrumentHeaders[1] - shift;
  const size_t sampleHeader = layout.sampleHeaders[1][0] - shift;
  PatchU32(bytes, second + 29, 18);
  // Removes the last 22 of the 40 header bytes, which brings the sample data directly behind the
  // shortened header.
  bytes.erase(bytes.begin() + sampleHeader + 18, bytes.begin() + sampleHeader + 40);
  SongHeap heap;
  XmSong* song = LoadBytes(bytes, heap);
  ASSERT_NE(song, nullptr);
  ASSERT_EQ(song->instruments[1].sampleCount, 1);
  const XmSample* sample = song->instruments[1].samples[0];
  EXPECT_EQ(sample->length, 64);
  // These two values come out right only if the data was read from its true start; a shift of the
  // stream would change the running sums.
  EXPECT_EQ(sample->data[0], 16384);
  EXPECT_EQ(sample->data[16], -16384);
}

TEST(XmLoad, TruncatedStreamsReadMissingBytesAsZeros) {
  XmTestModule m = SmallModule();
  std::vector<uint8_t> bytes = BuildXm(m);
  // The sample data ends the file, so dropping 80 bytes leaves 24 of the 64 deltas, indexes 0 to
  // 23.
  bytes.resize(bytes.size() - 40 * 2);  // the last 40 sample values are missing
  SongHeap heap;
  XmSong* song = LoadBytes(bytes, heap);
  ASSERT_NE(song, nullptr);
  const XmSample* sample = song->instruments[0].samples[0];
  EXPECT_EQ(sample->data[23], -16384);
  for (int i = 24; i < 64; ++i) EXPECT_EQ(sample->data[i], -16384) << i;  // deltas of 0 repeat the value

  bytes.resize(200);  // inside the order table
  // The second song gets a heap of its own, leaving the first song's memory alone.
  SongHeap heap2;
  EXPECT_NE(LoadBytes(bytes, heap2), nullptr);  // one empty pattern, nothing else
}

// --- The reader ---

TEST(ModuleReader, MemoryReadsAndSeeks) {
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ModuleReader reader;
  reader.OpenMemory(data, sizeof data);
  // The 9s mark bytes that a read did not deliver.
  uint8_t out[4] = {9, 9, 9, 9};
  reader.SeekTo(6);
  reader.Read(out, 4);  // two bytes available
  EXPECT_EQ(std::vector<int>(out, out + 4), std::vector<int>({7, 8, 9, 9}));
  EXPECT_EQ(reader.Position(), 10);  // advances by the whole request
  // Starts at 10, already past the end, and still advances the position to 12. That is the value
  // the ignored seek below has to leave in place.
  reader.Read(out, 2);
  EXPECT_EQ(out[0], 7);  // past the end: nothing delivered
  reader.SeekTo(9);      // beyond the end: ignored
  EXPECT_EQ(reader.Position(), 12);
  // The end itself is a valid target: 8 is accepted where 9 was not.
  reader.SeekTo(8);
  EXPECT_EQ(reader.Position(), 8);
  reader.SeekBy(-9);  // before the start: ignored
  EXPECT_EQ(reader.Position(), 8);
  reader.SeekBy(-8);
  reader.Read(out, 1);
  EXPECT_EQ(out[0], 1);
}

// The process id in the name keeps test processes running side by side from sharing a file. The
// caller removes it.
std::string WriteTempFile(const std::vector<uint8_t>& bytes, const char* name) {
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

TEST(ModuleReader, CachedFileReadsMatchMemoryReads) {
  std::vector<uint8_t> bytes(30000);
  // i * 7 alone repeats every 256 bytes, so blocks 8192 bytes apart would look alike. Adding i /
  // 251 makes them differ, and a read served from the wrong block fails the comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  const std::string path = WriteTempFile(bytes, "reader.bin");
  ModuleReader file, memory;
  ASSERT_TRUE(file.OpenFile(path.c_str()));
  memory.OpenMemory(bytes.data(), bytes.size());
  // (seek, length): inside one block, across one and several boundaries,
  // ending exactly on a boundary, past the end of the file.
  const std::pair<int64_t, size_t> reads[] = {
      {0, 10},     {10, 8000},  {8190, 4},   {8194, 16384}, {100, 8092}, {5, 20000},
      {24570, 5},  {29990, 64}, {8192, 8192}, {16383, 1},   {40000, 9},
  };
  // Both readers are reused for the whole list, so a read also meets whatever the previous one
  // left in the file reader's cache. The offsets sit around multiples of 8192: 4 bytes at 8190
  // straddle the first, and 8092 at 100 end exactly on it.
  for (const auto& [at, length] : reads) {
    file.SeekTo(at);
    // A memory reader ignores a seek beyond its end and would stay at its old position, hence the
    // clamp.
    memory.SeekTo(std::min<int64_t>(at, bytes.size()));
    // Zero-filled, so bytes neither reader delivers compare equal: 64 bytes at 29990 bring 10 and
    // leave 54 zeros.
    std::vector<uint8_t> a(length, 0), b(length, 0);
    file.Read(a.data(), length);
    // At 40000 the memory read is skipped and b stays zero, which requires the file reader to
    // deliver nothing there either.
    if (at <= static_cast<int64_t>(bytes.size())) memory.Read(b.data(), length);
    EXPECT_EQ(a, b) << "read of " << length << " at " << at;
  }
  unlink(path.c_str());
  EXPECT_FALSE(file.OpenFile((path + ".missing").c_str()));
}

TEST(ModuleReader, FileAndMemoryLoadTheSameSong) {
  XmTestModule m = SmallModule();
  // 20000 values of 16 bits are 40000 bytes, so the sample data spans several cache blocks while
  // the song loads.
  m.instruments[0].samples[0] = SquareSample(20000);
  const std::vector<uint8_t> bytes = BuildXm(m);
  const std::string path = WriteTempFile(bytes, "song.xm");
  ModuleReader reader;
  ASSERT_TRUE(reader.OpenFile(path.c_str()));
  // Separate heaps keep both songs alive for the comparison.
  SongHeap fileHeap, memoryHeap;
  XmSong* fromFile = LoadModule(reader, fileHeap);
  XmSong* fromMemory = LoadBytes(bytes, memoryHeap);
  ASSERT_NE(fromFile, nullptr);
  ASSERT_NE(fromMemory, nullptr);
  const XmSample* a = fromFile->instruments[0].samples[0];
  const XmSample* b = fromMemory->instruments[0].samples[0];
  ASSERT_EQ(a->length, 20000);
  // The extra element brings the guard value behind the data into the comparison.
  EXPECT_EQ(std::vector<int16_t>(a->data, a->data + a->length + 1), std::vector<int16_t>(b->data, b->data + b->length + 1));
  unlink(path.c_str());
}

}  // namespace
