// Module filling: the 16-bit conversion and delta coding, the slot table
// walked out of a template's headers, the filled module, and BuildModule with
// and without saving the soundtrack.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/commands.h"
#include "shell/command_line.h"
#include "core/settings.h"
#include "music/module_build.h"
#include "music/patches.h"
#include "music/sound.h"
#include "platform/resources.h"
#include "support/message_log.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low 16 bits of `v`, low byte first as XM files keep their numbers, and drops higher
// bits: 0x0104 becomes 04 01. It overwrites in place without growing the vector, so `at + 1` must
// already lie inside it.
void PutU16(Bytes& b, size_t at, uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8 & 0xFF;
}
// Writes the low half first, so the four bytes run from least to most significant: 276 (0x114)
// becomes 14 01 00 00.
void PutU32(Bytes& b, size_t at, uint32_t v) {
  PutU16(b, at, v & 0xFFFF);
  PutU16(b, at + 2, v >> 16);
}

// A module of the show's shape: one small pattern, then 16 instruments with
// one sample each (263-byte instrument headers are written as 243 + 40 for
// the sample header); instruments 1..14 and 16 hold 16-bit samples of their
// slot's length (one sample less for `shortenedInstrument`), instrument 15 an
// empty one. Data blocks are zero.
struct TestTemplate {
  Bytes bytes;
  size_t sampleHeader[17] = {};  // per instrument (1-based): offset of its sample header
  size_t data[17] = {};          // per instrument: offset of its data block
};

// Appends the module front to back, noting each offset as it reaches it; these stay right because
// nothing is inserted earlier afterwards. Instruments count from 1, so a `shortenedInstrument` of
// 0 shortens none. It must not be 15, whose length of 0 would wrap when 2 is subtracted. With
// fewer than 16 instruments the last entries of both offset arrays stay 0.
TestTemplate MakeTemplate(int instruments = 16, int shortenedInstrument = 0) {
  TestTemplate t;
  Bytes& b = t.bytes;
  // The header size stored at 60 counts from its own position, so 60 + 276 = 336 is where pattern
  // 0 begins.
  b.assign(336, 0);
  // Exactly the 30 characters of the text, without the terminating zero.
  std::memcpy(b.data(), "Extended Module: Test template", 30);
  b[37] = 0x1A;
  PutU16(b, 58, 0x0104);
  PutU32(b, 60, 276);
  PutU16(b, 64, 1);   // song length
  PutU16(b, 68, 2);   // channels
  PutU16(b, 70, 1);   // patterns
  PutU16(b, 72, instruments);
  PutU16(b, 74, 1);   // linear frequencies
  PutU16(b, 76, 6);
  PutU16(b, 78, 117);
  // Pattern 0: 9-byte header, 4 rows of 2 empty packed cells.
  const size_t pattern = b.size();
  // A packed cell of 0x80 says that no field follows, so 4 rows of 2 channels take 8 bytes. The
  // fill also reaches the 9 header bytes, which is why they are cleared next.
  b.resize(pattern + 9 + 8, 0x80);
  std::fill(b.begin() + pattern, b.begin() + pattern + 9, 0);
  PutU32(b, pattern, 9);
  PutU16(b, pattern + 5, 4);
  PutU16(b, pattern + 7, 8);
  for (int k = 1; k <= instruments; ++k) {
    const size_t header = b.size();
    b.resize(header + 243 + 40, 0);
    // The walk steps over an instrument header by this size, so it has to match the 243 bytes
    // appended for it.
    PutU32(b, header, 243);
    std::memcpy(&b[header + 4], "instrument", 10);
    PutU16(b, header + 27, 1);
    PutU32(b, header + 29, 40);
    const size_t sample = header + 243;
    // Instrument 16 stands for slot 15, because instrument 15 is the empty one; every other
    // instrument's number equals its slot's.
    const int slot = k == 16 ? 15 : k;
    size_t length = k == 15 ? 0 : 2 * static_cast<size_t>(PatchSampleCount(BuiltInPatch(slot)));
    if (k == shortenedInstrument) length -= 2;
    PutU32(b, sample, static_cast<uint32_t>(length));
    // The loop length is in bytes like the data length, so this loop covers the first half of the
    // data; the loop start stays 0.
    if (k == 16) PutU32(b, sample + 8, static_cast<uint32_t>(length / 2));  // a forward loop
    b[sample + 12] = 64;
    // Bit 0x10 marks 16-bit data and the low bit a forward loop, which only instrument 16 has.
    b[sample + 14] = k == 16 ? 0x11 : 0x10;
    b[sample + 15] = 128;
    t.sampleHeader[k] = sample;
    // Taken before the data are appended, so it is the first data byte. For the empty instrument
    // 15 it equals the start of instrument 16's header.
    t.data[k] = b.size();
    b.resize(b.size() + length, 0);
  }
  return t;
}

// The reverse of the module's delta coding: a running sum of little-endian words. The sum is kept
// in 16 unsigned bits so that it wraps as the encoder's differences do: 32767 + 2 gives 0x8001,
// which is -32767 again.
std::vector<int16_t> DeltaDecode(const uint8_t* data, size_t count) {
  std::vector<int16_t> out(count);
  uint16_t sum = 0;
  for (size_t i = 0; i < count; ++i) {
    sum = static_cast<uint16_t>(sum + (data[2 * i] | data[2 * i + 1] << 8));
    out[i] = static_cast<int16_t>(sum);
  }
  return out;
}

// --- Conversion ---

TEST(ModuleConversionTest, ClampsToPlusMinus32767AndTruncates) {
  // The range is symmetric, so even -32768 becomes -32767. 1e30 and NaN have no int value, and
  // converting them directly would be undefined behaviour; they have to be dealt with before the
  // cast.
  struct Case {
    float in;
    int out;
  } cases[] = {
      {40000.7f, 32767}, {-40000.0f, -32767}, {-3.9f, -3},     {3.9f, 3},          {-0.5f, 0},
      {32767.9f, 32767}, {-32767.5f, -32767}, {-32768.0f, -32767}, {1e30f, 32767}, {NAN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ToSample16(c.in), c.out) << c.in;
}

TEST(ModuleConversionTest, DeltaCodesModulo65536) {
  struct Case {
    std::vector<int16_t> samples;
    Bytes words;
  } cases[] = {
      {{100, -100}, {0x64, 0x00, 0x38, 0xFF}},                   // 100, -200 stored as 0xFF38
      {{32767, -32767}, {0xFF, 0x7F, 0x02, 0x00}},               // -65534 wraps to 2
      {{-1, 0, 0}, {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // The filler 0xEE occurs in none of the expected words, so a byte the encoder leaves unwritten
    // shows up as a difference.
    Bytes out(c.words.size(), 0xEE);
    DeltaEncode16(c.samples.data(), c.samples.size(), out.data());
    EXPECT_EQ(out, c.words);
    EXPECT_EQ(DeltaDecode(out.data(), c.samples.size()), c.samples);
  }
}

// --- Slot table ---

TEST(SlotTableTest, WalksTheTemplateToEverySlotsDataBlock) {
  // `MakeTemplate` noted the offsets while building; the walk has to find the same ones from the
  // headers alone.
  const TestTemplate t = MakeTemplate();
  std::vector<SampleSlot> slots;
  std::string error;
  ASSERT_TRUE(DeriveSlotTable(t.bytes.data(), t.bytes.size(), &slots, &error)) << error;
  ASSERT_EQ(slots.size(), static_cast<size_t>(kSampleSlots));
  for (int slot = 1; slot <= kSampleSlots; ++slot) {
    const SampleSlot& s = slots[slot - 1];
    const int instrument = slot == 15 ? 16 : slot;
    EXPECT_EQ(s.slot, slot);
    EXPECT_EQ(s.instrument, instrument);
    EXPECT_EQ(s.offset, t.data[instrument]) << "slot " << slot;
    EXPECT_EQ(s.bytes, 2u * PatchSampleCount(BuiltInPatch(slot))) << "slot " << slot;
  }
  // Same shape as the show's: 283 bytes of headers between data blocks, two around the empty instrument 15.
  EXPECT_EQ(slots[1].offset - (slots[0].offset + slots[0].bytes), 283u);
  // The empty instrument 15 adds a second pair of headers: 2 x (243 + 40) = 566.
  EXPECT_EQ(slots[14].offset - (slots[13].offset + slots[13].bytes), 566u);
  EXPECT_EQ(slots[14].offset + slots[14].bytes, t.bytes.size());
}

// Each case damages one thing in an otherwise good template, and the message has to name the
// instrument or pattern at fault. The 39934 for slot 3 is 2 x 19968 - 2, so this text and slot 7's
// 34304 below depend on the patch lengths and change with them.
TEST(SlotTableTest, RejectsTemplatesThatDoNotFit) {
  struct Case {
    const char* name;
    std::function<void(TestTemplate&)> change;
    const char* message;
  } cases[] = {
      {"not XM", [](TestTemplate& t) { t.bytes[0] = 'X'; }, "not an XM module"},
      {"too short for the header", [](TestTemplate& t) { t.bytes.resize(50); }, "not an XM module"},
      {"cut inside instrument 9's data", [](TestTemplate& t) { t.bytes.resize(t.data[9] + 10); },
       "instrument 9's sample data run past the end"},
      {"cut inside instrument 3's header", [](TestTemplate& t) { t.bytes.resize(t.sampleHeader[3] - 100); },
       "instrument 3's header is cut short"},
      {"pattern larger than the module", [](TestTemplate& t) { PutU32(t.bytes, 336, 0x7FFFFFFF); },
       "pattern 0 runs past the end"},
      {"slot 3 one sample short", [](TestTemplate& t) { t = MakeTemplate(16, 3); },
       "instrument 3's sample declares 39934 data bytes; slot 3's patch renders 19968 samples"},
      {"8-bit sample", [](TestTemplate& t) { t.bytes[t.sampleHeader[4] + 14] = 0x00; },
       "instrument 4's sample is not plain 16-bit data"},
      {"ADPCM sample", [](TestTemplate& t) { t.bytes[t.sampleHeader[5] + 17] = 0xAD; },
       "instrument 5's sample is not plain 16-bit data"},
      {"only 15 instruments", [](TestTemplate& t) { t = MakeTemplate(15); },
       "the module has 15 instruments; slot 15 fills instrument 16"},
      {"instrument 7 without samples",
       [](TestTemplate& t) {
         // Keep the layout: the header stays 243 + 40 + data bytes long but declares no samples.
         const size_t header = t.sampleHeader[7] - 243;
         PutU16(t.bytes, header + 27, 0);
         // The enlarged header size swallows the 40-byte sample header and the data (34304 samples
         // of 2 bytes), so the walk still lands on instrument 8 and only the missing sample is
         // reported.
         PutU32(t.bytes, header, static_cast<uint32_t>(243 + 40 + 2 * 34304));
       },
       "instrument 7 has no sample for slot 7"},
      {"17 samples", [](TestTemplate& t) { PutU16(t.bytes, t.sampleHeader[2] - 243 + 27, 17); },
       "instrument 2 has 17 samples"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so that one case's damage does not carry over; a change may also
    // replace the whole template.
    TestTemplate t = MakeTemplate();
    c.change(t);
    std::vector<SampleSlot> slots;
    std::string error;
    EXPECT_FALSE(DeriveSlotTable(t.bytes.data(), t.bytes.size(), &slots, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

// Checks the embedded template instead of the synthetic one, reading the sample headers directly
// so that the slot table is not only compared with itself.
TEST(SlotTableTest, TheShowsTemplateHoldsEverySlot) {
  ResourceBytes module;
  ASSERT_TRUE(FindResource(ResourceType::Raw, kShowModuleResource, &module))
      << "this build embeds no module template as resource " << kShowModuleResource;
  std::vector<SampleSlot> slots;
  std::string error;
  ASSERT_TRUE(DeriveSlotTable(module.data, module.size, &slots, &error)) << error;
  ASSERT_EQ(slots.size(), static_cast<size_t>(kSampleSlots));
  size_t end = 0;
  for (const SampleSlot& s : slots) {
    // Each of these instruments has one sample, whose 40-byte header sits right before its data.
    const uint8_t* header = module.data + s.offset - 40;
    // The top byte is widened to unsigned first, since shifting a byte of 128 or more by 24 would
    // not fit a signed int.
    const uint32_t declared = header[0] | header[1] << 8 | header[2] << 16 | static_cast<uint32_t>(header[3]) << 24;
    EXPECT_EQ(declared, 2u * PatchSampleCount(BuiltInPatch(s.slot))) << "slot " << s.slot;
    EXPECT_TRUE(header[14] & 0x10) << "slot " << s.slot << " is not 16-bit";
    // Strictly greater, because headers lie between two data blocks. This also requires the slots
    // to come in file order.
    EXPECT_GT(s.offset, end) << "slot " << s.slot << " overlaps the one before";
    end = s.offset + s.bytes;
  }
  EXPECT_EQ(end, module.size);  // instrument 16's sample ends the module
}

// --- Filling ---

TEST(FillSlotsTest, FillsEveryDataBlockAndNothingElse) {
  // The template stays unchanged as the reference, while two copies are filled with 1 and 4
  // threads. Equal results mean that the split of the work leaves no trace in the bytes.
  const TestTemplate t = MakeTemplate();
  std::vector<SampleSlot> slots;
  std::string error;
  ASSERT_TRUE(DeriveSlotTable(t.bytes.data(), t.bytes.size(), &slots, &error)) << error;
  Bytes serial = t.bytes, parallel = t.bytes;
  FillSlots(serial.data(), slots, 1);
  FillSlots(parallel.data(), slots, 4);
  EXPECT_TRUE(serial == parallel) << "the thread count changed the module";

  // Outside the data blocks the template is untouched.
  std::vector<bool> inData(t.bytes.size(), false);
  // Marks the half-open range from `offset` to `offset + bytes`, so the first header byte after a
  // block counts as outside.
  for (const SampleSlot& s : slots) std::fill(inData.begin() + s.offset, inData.begin() + s.offset + s.bytes, true);
  size_t changedOutside = 0;
  // Adds 1 for each byte that lies outside the blocks and differs; counting gives one failure
  // instead of one for each byte.
  for (size_t i = 0; i < t.bytes.size(); ++i) changedOutside += !inData[i] && serial[i] != t.bytes[i];
  EXPECT_EQ(changedOutside, 0u);

  // Each block decodes to its slot's converted render; slot 15 repeats slot 2.
  for (int slot : {4, 6}) {
    const SampleSlot& s = slots[slot - 1];
    EXPECT_EQ(DeltaDecode(&serial[s.offset], s.bytes / 2), RenderSlotSamples(slot, BuiltInPatch(slot))) << slot;
  }
  // The blocks can be compared without decoding, because delta coding starts from 0 in each one:
  // equal samples give equal bytes.
  const uint8_t* slot2 = &serial[slots[1].offset];
  EXPECT_TRUE(std::equal(slot2, slot2 + slots[1].bytes, &serial[slots[14].offset]));
  EXPECT_EQ(slots[1].bytes, slots[14].bytes);
}

// --- BuildModule ---

// Runs each test in a fresh temporary directory, with resource 158 pointing at a test template.
class BuildModuleTest : public ::testing::Test {
 protected:
  // The module is saved under a relative name, so the test moves into a directory of its own and
  // remembers the old one for `TearDown`. `moduleTemplate_` stays as built, while `resource_` is
  // the copy that the override points at and `BuildModule` fills in place. `resource_` must
  // therefore keep its buffer as long as the override stands.
  void SetUp() override {
    // A writable array, since `mkdtemp` replaces the six X characters in place.
    char name[] = "/tmp/veltrane_module_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    moduleTemplate_ = MakeTemplate().bytes;
    resource_ = moduleTemplate_;
    OverrideResource(ResourceType::Raw, kShowModuleResource, resource_.data(), resource_.size());
    saved_ = demoSettings;
  }
  // The override is cleared while `resource_` still exists. `rmdir` removes only an empty
  // directory, so `Veltrane.xm` has to go first, whether the test left it as a file or as a
  // folder.
  void TearDown() override {
    demoSettings = saved_;
    ClearResourceOverrides();
    std::remove("Veltrane.xm");
    rmdir("Veltrane.xm");
    EXPECT_EQ(chdir(previous_), 0);
    rmdir(dir_.c_str());
  }
  // True for a folder as well as for a file.
  static bool Exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
  }
  // A file that cannot be opened reads as empty, so comparing with a non-empty expectation also
  // proves that it exists.
  static Bytes ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Starts from the untouched template and not from `resource_`, so the expected module does not
  // depend on what `BuildModule` did.
  Bytes Finished() const {
    Bytes module;
    std::string error;
    EXPECT_TRUE(FinishModule(moduleTemplate_.data(), moduleTemplate_.size(), &module, &error)) << error;
    return module;
  }

  std::string dir_;
  char previous_[4096] = {};
  Bytes moduleTemplate_, resource_;
  DemoSettings saved_;
};

TEST_F(BuildModuleTest, PutsTheFinishedModuleInPlaceWithoutSaving) {
  demoSettings.saveSoundtrack = false;
  MessageLog log;
  BuildModule();
  EXPECT_TRUE(log.messages().empty());
  EXPECT_FALSE(Exists("Veltrane.xm"));
  EXPECT_TRUE(resource_ == Finished());
  // Guards against an empty success: the equality above would also hold if neither path filled
  // anything.
  EXPECT_FALSE(resource_ == moduleTemplate_);
}

TEST_F(BuildModuleTest, SavesExactlyTheFinishedModule) {
  demoSettings.saveSoundtrack = true;
  MessageLog log;
  BuildModule();
  EXPECT_TRUE(log.messages().empty());
  const Bytes file = ReadFile("Veltrane.xm");
  EXPECT_EQ(file.size(), moduleTemplate_.size());
  EXPECT_TRUE(file == resource_);
  // What export-xm writes is the same module.
  Bytes exported;
  std::string error;
  // `resource_` is already filled at this point, so the equality also shows that filling a filled
  // module again gives the same bytes.
  EXPECT_TRUE(BuildFinishedModule(&exported, &error)) << error;
  EXPECT_TRUE(exported == file);
}

TEST_F(BuildModuleTest, ReportsASaveFailureAndGoesOn) {
  demoSettings.saveSoundtrack = true;
  // A folder of that name stops the write even for root, whom file permissions would not stop.
  ASSERT_EQ(mkdir("Veltrane.xm", 0755), 0);  // a directory where the file should go
  MessageLog log;
  BuildModule();
  // Fatal on failure, because the next lines index the first message.
  ASSERT_EQ(log.messages().size(), 1u);
  EXPECT_EQ(log.messages()[0].caption, "ERROR");
  EXPECT_NE(log.messages()[0].text.find("could not be saved: cannot write \"Veltrane.xm\": it is a folder"),
            std::string::npos)
      << log.messages()[0].text;
  EXPECT_TRUE(resource_ == Finished());  // the show still gets its music
}

TEST_F(BuildModuleTest, ReportsAMissingOrUnfitTemplate) {
  // Saving is on so that the missing file at the end of each case shows that the failed build
  // stopped the save, not the setting.
  demoSettings.saveSoundtrack = true;
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* message;
  } cases[] = {
      {"missing", [] { ClearResourceOverrides(); }, "no module template (resource 158)"},
      {"unfit",
       [this] {
         // Places pattern 0 about 2 GB past the start, far beyond the end of the module.
         PutU32(resource_, 60, 0x7FFFFFFF);
         OverrideResource(ResourceType::Raw, kShowModuleResource, resource_.data(), resource_.size());
       },
       "does not fit the instruments: pattern 0's header"},
  };
  for (const Case& c : cases) {
    MessageLog log;
    // Has to run before the lookup below: with the override cleared, `FindResource` shows whether
    // the build itself embeds a template, in which case nothing is missing.
    c.prepare();
    ResourceBytes embedded;
    if (std::string(c.name) == "missing" && FindResource(ResourceType::Raw, kShowModuleResource, &embedded))
      continue;  // this build embeds the show's template
    BuildModule();
    ASSERT_EQ(log.messages().size(), 1u) << c.name;
    EXPECT_NE(log.messages()[0].text.find(c.message), std::string::npos) << c.name << ": " << log.messages()[0].text;
    EXPECT_FALSE(Exists("Veltrane.xm")) << c.name;
  }
}

// --- Commands ---

int RunCommand(std::vector<std::string> words) {
  // Inserted before any pointer is taken, since inserting moves the strings and would leave
  // earlier `data()` pointers dangling. `words` is a copy that outlives the call.
  words.insert(words.begin(), "veltrane");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  return RunCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Covers the commands' exit codes as well: 0 for success, 2 for a slot outside 1 to 15 and 1 for a
// file that cannot be written.
TEST_F(BuildModuleTest, CommandsWriteTheSlotSamplesAndTheFinishedModule) {
  ASSERT_EQ(RunCommand({"patch", "4", "drum.raw"}), 0);
  const std::vector<int16_t> samples = RenderSlotSamples(4, BuiltInPatch(4));
  Bytes expected;
  for (int16_t s : samples) {
    expected.push_back(static_cast<uint8_t>(s & 0xFF));
    // Made unsigned before the shift so that a negative sample gives its plain high byte: -200 is
    // 0xFF38, written as 38 FF.
    expected.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  EXPECT_TRUE(ReadFile("drum.raw") == expected);
  ASSERT_EQ(RunCommand({"patch", "4", "drum.wav"}), 0);
  const Bytes wav = ReadFile("drum.wav");
  // The WAV file is a 44-byte header followed by the same bytes as the raw file. Fatal on failure,
  // so that the comparison below stays within the file.
  ASSERT_EQ(wav.size(), 44 + expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), wav.begin() + 44));

  ASSERT_EQ(RunCommand({"export-xm", "song.xm"}), 0);
  EXPECT_TRUE(ReadFile("song.xm") == Finished());

  EXPECT_EQ(RunCommand({"patch", "16", "x.raw"}), 2);
  EXPECT_EQ(RunCommand({"patch", "0", "x.raw"}), 2);
  EXPECT_EQ(RunCommand({"export-xm", "no/such/dir/song.xm"}), 1);
  // A refused slot number must not leave an output file behind.
  EXPECT_FALSE(Exists("x.raw"));
  // `TearDown` knows only `Veltrane.xm`; anything else left here would keep the temporary
  // directory from being removed.
  for (const char* file : {"drum.raw", "drum.wav", "song.xm"}) std::remove(file);
}

}  // namespace
