// The soundtrack: the module template embedded as resource 158 has the
// layout the show relies on and follows the timeline's scenes and cuts; the
// finished module plays as music in two independent XM players (openmpt123
// and xmp), checked by numbers on their renders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "music/module_build.h"
#include "music/patches.h"
#include "music/sound.h"
#include "music/synth.h"
#include "platform/resources.h"
#include "shell/demo_loop.h"

namespace {

// --- Timeline and song rows ---

constexpr int kSongRows = 1984;                     // rows before the restart position
constexpr double kRowSeconds = 6 * 1025 / 48000.0;  // speed 6 at 117 BPM, 48 kHz ticks

// Song row heard at demo time t: the clock starts at 0.32 units (of 1.33 s)
// when the music leaves row 2. Cuts fall a little before a row starts; the
// music hits on that row.
int RowAt(double t) {
  return int(std::lround((t - 0.32) * 1.33 / kRowSeconds + 3));
}

// Cuts inside the scenes that the music marks: fades, flashes, camera cuts
// and the branch scene's beats (demo time units). In scene 1 the title has
// fully faded in at 12.33534; the hit comes then.
// clang-format off
const double kCutTimes[] = {
    6.16316,   12.33534,                                                          // scene 1
    27.8173,   30.8173,  33.90565,  36.994,    40.0733,   43.1526,   46.24095,    // scene 2
    52.40865,  55.488,   58.56805,  60.108074, 61.6481,   64.7338,   67.8195,     // scene 3
    70.9011,   72.4419,
    77.0624,   80.1421,  83.23005,                                                // scene 4
    89.3981,   92.4782,  95.5639,   98.6496,   101.7293,  104.809,   107.8885,    // scene 5
    112.512,   114.056,  115.6,     117.144,   118.68375, 120.2235,  121.76325,   // scene 6
    124.843,   126.383,  127.9225,  128.69225, 128.98091, 129.17334, 129.462,     // scene 7
    131.0105,  132.559,  134.0985,  135.25313,
    141.798,   144.884,  147.97,    151.0515,                                     // scene 8
    157.2125,  160.292,  163.38,    164.8127,  166.468,   168.00674, 169.5455,    // scene 9
    171.08424, 172.623,  174.16275, 175.7025,  177.24225,
};
// clang-format on

std::vector<int> SceneStartRows() {
  std::vector<int> rows;
  for (const SceneWindow& window : kSceneWindows) rows.push_back(window.lo > 0 ? RowAt(window.lo) : 0);
  return rows;
}

// --- A small XM reader for checking the module's layout ---

struct XmCellView {
  uint8_t note, instrument, volume, effect, parameter;
};

struct XmSampleView {
  uint32_t lengthBytes, loopStartBytes, loopLengthBytes;
  uint8_t volume, type, panning, reserved;
  int8_t finetune, relativeNote;
  size_t dataOffset;
};

struct XmInstrumentView {
  uint16_t sampleCount = 0;
  uint8_t volumeType = 0, volumePoints = 0;
  std::vector<XmSampleView> samples;
};

struct XmView {
  std::string id;
  uint16_t version = 0, songLength = 0, restart = 0, channels = 0, patterns = 0, instruments = 0, flags = 0,
           speed = 0, bpm = 0;
  uint32_t headerSize = 0;
  std::array<uint8_t, 256> orders{};
  std::vector<int> patternRows;
  std::vector<std::vector<XmCellView>> cells;  // per pattern, row-major
  std::vector<XmInstrumentView> instrumentList;
  size_t instrumentsOffset = 0;  // where the first instrument header starts
  size_t end = 0;                // bytes the structure accounts for
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint32_t U(size_t at, int bytes) const {
    if (at + bytes > size_) throw std::out_of_range("read past the module's end");
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | data_[at + i];
    return v;
  }
  const uint8_t* data_;
  size_t size_;
};

XmView ParseXm(const uint8_t* data, size_t size) {
  Reader r(data, size);
  XmView xm;
  xm.id.assign(reinterpret_cast<const char*>(data), 17);
  xm.version = r.U(58, 2);
  xm.headerSize = r.U(60, 4);
  xm.songLength = r.U(64, 2);
  xm.restart = r.U(66, 2);
  xm.channels = r.U(68, 2);
  xm.patterns = r.U(70, 2);
  xm.instruments = r.U(72, 2);
  xm.flags = r.U(74, 2);
  xm.speed = r.U(76, 2);
  xm.bpm = r.U(78, 2);
  for (int i = 0; i < 256; ++i) xm.orders[i] = uint8_t(r.U(80 + i, 1));
  size_t at = 60 + xm.headerSize;
  for (int p = 0; p < xm.patterns; ++p) {
    uint32_t headerLength = r.U(at, 4);
    int rows = int(r.U(at + 5, 2));
    size_t packed = r.U(at + 7, 2);
    at += headerLength;
    std::vector<XmCellView> cells(size_t(rows) * xm.channels);
    size_t pos = at;
    for (XmCellView& cell : cells) {
      uint8_t first = uint8_t(r.U(pos++, 1));
      uint8_t fields[5] = {};
      int mask = first & 0x80 ? first & 0x1F : 0x1F;
      int i = 0;
      if (!(first & 0x80)) fields[i++] = first, mask &= ~1;
      for (; i < 5; ++i) {
        if (mask & (1 << i)) fields[i] = uint8_t(r.U(pos++, 1));
      }
      cell = {fields[0], fields[1], fields[2], fields[3], fields[4]};
    }
    if (pos != at + packed) throw std::runtime_error("pattern " + std::to_string(p) + " packs wrongly");
    at += packed;
    xm.patternRows.push_back(rows);
    xm.cells.push_back(std::move(cells));
  }
  xm.instrumentsOffset = at;
  for (int k = 0; k < xm.instruments; ++k) {
    XmInstrumentView instrument;
    uint32_t instrumentHeader = r.U(at, 4);
    instrument.sampleCount = uint16_t(r.U(at + 27, 2));
    uint32_t sampleHeaderSize = r.U(at + 29, 4);
    instrument.volumePoints = uint8_t(r.U(at + 225, 1));
    instrument.volumeType = uint8_t(r.U(at + 233, 1));
    at += instrumentHeader;
    for (int s = 0; s < instrument.sampleCount; ++s) {
      XmSampleView sample{};
      sample.lengthBytes = r.U(at, 4);
      sample.loopStartBytes = r.U(at + 4, 4);
      sample.loopLengthBytes = r.U(at + 8, 4);
      sample.volume = uint8_t(r.U(at + 12, 1));
      sample.finetune = int8_t(r.U(at + 13, 1));
      sample.type = uint8_t(r.U(at + 14, 1));
      sample.panning = uint8_t(r.U(at + 15, 1));
      sample.relativeNote = int8_t(r.U(at + 16, 1));
      sample.reserved = uint8_t(r.U(at + 17, 1));
      instrument.samples.push_back(sample);
      at += sampleHeaderSize;
    }
    for (XmSampleView& sample : instrument.samples) {
      sample.dataOffset = at;
      at += sample.lengthBytes;
    }
    xm.instrumentList.push_back(instrument);
  }
  xm.end = at;
  return xm;
}

ResourceBytes Template() {
  ResourceBytes bytes;
  EXPECT_TRUE(FindResource(ResourceType::Raw, kShowModuleResource, &bytes)) << "resource 158 is missing";
  return bytes;
}

// Song row -> (pattern, row in pattern) along the order list.
struct SongPosition {
  int pattern, row;
};
std::vector<SongPosition> SongRows(const XmView& xm) {
  std::vector<SongPosition> rows;
  for (int order = 0; order < xm.restart; ++order) {
    int pattern = xm.orders[order];
    for (int row = 0; row < xm.patternRows.at(pattern); ++row) rows.push_back({pattern, row});
  }
  return rows;
}

const XmCellView& CellAt(const XmView& xm, const SongPosition& at, int channel) {
  return xm.cells[at.pattern][size_t(at.row) * xm.channels + channel];
}

// --- The template ---

TEST(SoundtrackTemplate, HeaderOrdersAndPatternsAreTheShowsLayout) {
  ResourceBytes bytes = Template();
  ASSERT_GT(bytes.size, 336u);
  XmView xm = ParseXm(bytes.data, bytes.size);
  EXPECT_EQ(xm.id, "Extended Module: ");
  EXPECT_EQ(xm.version, 0x0104);
  EXPECT_EQ(xm.songLength, 46);
  EXPECT_EQ(xm.restart, 45);
  EXPECT_EQ(xm.channels, 12);
  EXPECT_EQ(xm.patterns, 24);
  EXPECT_EQ(xm.instruments, 16);
  EXPECT_EQ(xm.flags, 1) << "linear frequency table";
  EXPECT_EQ(xm.speed, 6);
  EXPECT_EQ(xm.bpm, 117);
  EXPECT_EQ(xm.orders[45], 24) << "the restart position names the pattern after the stored ones";
  EXPECT_EQ(xm.end, bytes.size) << "no bytes beyond the last sample";

  std::vector<bool> used(24, false);
  for (int order = 0; order < 45; ++order) {
    ASSERT_LT(xm.orders[order], 24) << "order " << order;
    used[xm.orders[order]] = true;
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), true), 24) << "every stored pattern plays";
  EXPECT_EQ(SongRows(xm).size(), size_t(kSongRows));

  // Notes, instruments and the volume column; of the effects only pitch
  // slides and the sample offset, so speed and tempo never change.
  for (size_t p = 0; p < xm.cells.size(); ++p) {
    for (size_t i = 0; i < xm.cells[p].size(); ++i) {
      const XmCellView& cell = xm.cells[p][i];
      SCOPED_TRACE("pattern " + std::to_string(p) + " row " + std::to_string(i / 12) + " channel " +
                   std::to_string(i % 12));
      EXPECT_TRUE(cell.effect == 0 || cell.effect == 1 || cell.effect == 2 || cell.effect == 9);
      EXPECT_TRUE(cell.effect != 0 || cell.parameter == 0) << "no arpeggio";
      EXPECT_LE(cell.note, 97);
      EXPECT_TRUE(cell.instrument <= 16 && cell.instrument != 15) << "instrument 15 is empty";
      EXPECT_TRUE(cell.note == 0 || cell.note == 97 || cell.instrument != 0)
          << "every note names its instrument";
    }
  }
}

TEST(SoundtrackTemplate, InstrumentsDeclareTheSynthesizedSamples) {
  ResourceBytes bytes = Template();
  XmView xm = ParseXm(bytes.data, bytes.size);
  ASSERT_EQ(xm.instrumentList.size(), 16u);
  for (int instrument = 1; instrument <= 16; ++instrument) {
    SCOPED_TRACE("instrument " + std::to_string(instrument));
    const XmInstrumentView& view = xm.instrumentList[instrument - 1];
    ASSERT_EQ(view.sampleCount, 1);
    const XmSampleView& sample = view.samples[0];
    EXPECT_NE(sample.reserved, 0xAD) << "plain delta-coded data";
    if (instrument == 15) {
      EXPECT_EQ(sample.lengthBytes, 0u);
      continue;
    }
    int slot = instrument == 16 ? 15 : instrument;
    EXPECT_EQ(sample.type & 0x10, 0x10) << "16-bit";
    EXPECT_EQ(sample.lengthBytes, 2u * PatchSampleCount(BuiltInPatch(slot)));
    EXPECT_TRUE(std::all_of(bytes.data + sample.dataOffset,
                            bytes.data + sample.dataOffset + sample.lengthBytes,
                            [](uint8_t b) { return b == 0; }))
        << "the template's sample data are zero";
    if (instrument == 16) {
      EXPECT_EQ(sample.type & 3, 1) << "forward loop";
      EXPECT_GT(sample.loopLengthBytes, 0u);
      EXPECT_LE(sample.loopStartBytes + sample.loopLengthBytes, sample.lengthBytes);
    } else {
      EXPECT_EQ(sample.type & 3, 0) << "only the drone loops";
    }
  }
  std::vector<SampleSlot> slots;
  std::string error;
  EXPECT_TRUE(DeriveSlotTable(bytes.data, bytes.size, &slots, &error)) << error;
  EXPECT_EQ(slots.size(), 15u);
}

// Where the picture changes scene the music starts a new section, and every
// cut, flash and beat inside a scene has a crash on its row.
TEST(SoundtrackTemplate, SectionsAndAccentsFollowTheTimeline) {
  ResourceBytes bytes = Template();
  XmView xm = ParseXm(bytes.data, bytes.size);
  std::vector<SongPosition> rows = SongRows(xm);
  ASSERT_EQ(rows.size(), size_t(kSongRows));
  EXPECT_EQ(RowAt(191), 1982) << "the show ends with the song's last rows";

  std::vector<int> starts = SceneStartRows();
  EXPECT_EQ(starts, (std::vector<int>{0, 192, 512, 768, 896, 1152, 1280, 1408, 1600, 1856}));
  for (size_t s = 1; s < starts.size(); ++s) {
    const SongPosition& at = rows[starts[s]];
    EXPECT_EQ(at.row, 0) << "scene " << s + 1 << " starts a pattern (row " << starts[s] << ")";
    EXPECT_NE(at.pattern, rows[starts[s] - 1].pattern) << "scene " << s + 1 << " changes the music";
  }

  auto hasCrash = [&](int songRow) {
    for (int channel = 0; channel < xm.channels; ++channel) {
      const XmCellView& cell = CellAt(xm, rows[songRow], channel);
      if (cell.instrument == 7 && cell.note < 49 && cell.volume >= 0x10 + 20) return true;
    }
    return false;
  };
  for (size_t s = 1; s < starts.size(); ++s)
    EXPECT_TRUE(hasCrash(starts[s])) << "scene start at row " << starts[s];
  for (double t : kCutTimes) EXPECT_TRUE(hasCrash(RowAt(t))) << "cut at t = " << t << ", row " << RowAt(t);
}

// --- The finished module in independent players ---

struct Stereo {
  int rate = 0;
  double rowFrames = 0;          // frames per row as the player counted them
  std::vector<int16_t> samples;  // interleaved left, right
  size_t Frames() const { return samples.size() / 2; }
};

Stereo ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> b(in ? size_t(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
  Stereo wav;
  for (size_t p = 12; p + 8 <= b.size();) {
    uint32_t length;
    std::memcpy(&length, &b[p + 4], 4);
    if (!std::memcmp(&b[p], "fmt ", 4) && p + 16 <= b.size()) std::memcpy(&wav.rate, &b[p + 12], 4);
    if (!std::memcmp(&b[p], "data", 4)) {
      length = std::min<uint32_t>(length, uint32_t(b.size() - p - 8));
      wav.samples.resize(length / 2);
      std::memcpy(wav.samples.data(), &b[p + 8], length & ~1u);
      break;
    }
    p += 8 + length + (length & 1);
  }
  wav.rowFrames = kRowSeconds * wav.rate;
  return wav;
}

std::string RunCapture(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The finished module, written once to a scratch folder, and the players'
// renders of it.
class FinishedSoundtrack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char folder[] = "/tmp/veltrane_soundtrack_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir_ = folder;
    std::vector<uint8_t> module;
    std::string error;
    ASSERT_TRUE(BuildFinishedModule(&module, &error)) << error;
    module_ = module;
    std::ofstream(dir_ + "/song.xm", std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), module.size());
  }
  static void TearDownTestSuite() {
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }
  void SetUp() override {
    ASSERT_TRUE(HaveProgram("openmpt123") && HaveProgram("xmp"))
        << "openmpt123 and xmp (Debian packages openmpt123, xmp; `make deps`) are needed";
  }

  static const Stereo& OpenMptRender() {
    static Stereo wav = Render("openmpt123 --batch --quiet --no-float --samplerate 48000 -o " + dir_ +
                                   "/mpt.wav --force " + dir_ + "/song.xm",
                               dir_ + "/mpt.wav");
    return wav;
  }
  static const Stereo& XmpRender() {
    static Stereo wav = XmpRenderOf("", 48000, "xmp.wav");
    return wav;
  }
  // xmp plays the restart position's 64 empty rows once before it sees the
  // loop; its rows are the render's length over those 2048 rows (it rounds
  // the tick to whole frames).
  static Stereo XmpRenderOf(const std::string& options, int rate, const std::string& name) {
    Stereo wav = Render("xmp --quiet --norc -f " + std::to_string(rate) + " " + options + " -o " + dir_ +
                            "/" + name + " " + dir_ + "/song.xm",
                        dir_ + "/" + name);
    wav.rowFrames = wav.Frames() / double(kSongRows + 64);
    return wav;
  }
  static Stereo Render(const std::string& command, const std::string& wav) {
    EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    return ReadWav(wav);
  }

  static std::string dir_;
  static std::vector<uint8_t> module_;
};
std::string FinishedSoundtrack::dir_;
std::vector<uint8_t> FinishedSoundtrack::module_;

// Power of a span of frames (both sides), in dB of full scale.
double RmsDb(const Stereo& wav, size_t from, size_t to) {
  to = std::min(to, wav.Frames());
  if (to <= from) return -200;
  double sum = 0;
  for (size_t i = 2 * from; i < 2 * to; ++i) sum += double(wav.samples[i]) * wav.samples[i];
  return 10 * std::log10(sum / double(2 * (to - from)) / (32768.0 * 32768.0) + 1e-20);
}

size_t FrameOfRow(const Stereo& wav, double row) {
  return size_t(row * wav.rowFrames);
}

TEST_F(FinishedSoundtrack, PlayersReportAbout254SecondsBeforeTheRestart) {
  std::string info = RunCapture("openmpt123 --info " + dir_ + "/song.xm 2>&1");
  size_t at = info.find("Duration...: ");
  ASSERT_NE(at, std::string::npos) << info;
  int minutes = 0;
  double seconds = 0;
  ASSERT_EQ(std::sscanf(info.c_str() + at + 13, "%d:%lf", &minutes, &seconds), 2) << info;
  double mpt = minutes * 60 + seconds;
  EXPECT_GE(mpt, 254.2 - 1e-6);
  EXPECT_LE(mpt, 254.4);

  // xmp's render runs on through the restart position's 64 empty rows.
  const Stereo& xmp = XmpRender();
  ASSERT_EQ(xmp.rate, 48000);
  double xmpSeconds = xmp.Frames() / 48000.0 - 64 * kRowSeconds;
  EXPECT_GE(xmpSeconds, 254.2 - 0.01);
  EXPECT_LE(xmpSeconds, 254.4);
  EXPECT_LT(RmsDb(xmp, FrameOfRow(xmp, kSongRows), xmp.Frames()), -80) << "the song ends in silence";
}

// The drone loops without a click: around the loop end the finished sample
// continues as it does around the loop start.
TEST_F(FinishedSoundtrack, DroneLoopSeamIsSmooth) {
  XmView xm = ParseXm(module_.data(), module_.size());
  const XmSampleView& drone = xm.instrumentList.at(15).samples.at(0);
  std::vector<int16_t> samples(drone.lengthBytes / 2);
  int16_t value = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    value = int16_t(value + (module_[drone.dataOffset + 2 * i] | module_[drone.dataOffset + 2 * i + 1] << 8));
    samples[i] = value;
  }
  size_t start = drone.loopStartBytes / 2, end = start + drone.loopLengthBytes / 2;
  ASSERT_GT(start, 400u);
  ASSERT_LE(end, samples.size());
  double difference = 0, signal = 0;
  for (size_t k = 1; k <= 400; ++k) {
    double d = double(samples[end - k]) - samples[start - k];
    difference += d * d;
    signal += double(samples[start - k]) * samples[start - k];
  }
  double seam = 10 * std::log10(difference / signal);
  std::printf("  drone loop seam: %.1f dB under the signal\n", -seam);
  EXPECT_LT(seam, -30);
}

// Each pitched instrument sounds at the pitch of the note written: the
// instruments of the finished module, each playing A-3 alone in a probe
// module, measured in openmpt123's render (the fundamental whose first six
// harmonics carry the most energy, 50 to 300 ms after the note starts).
// The tolerance covers the estimate's grain, the detuned doubles of the pads
// and openmpt123's own frequency table, which plays about 5 cents flatter
// than the exact linear formula.
TEST_F(FinishedSoundtrack, InstrumentsSoundAtTheWrittenPitch) {
  XmView xm = ParseXm(module_.data(), module_.size());
  const int kPitched[] = {1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 16};
  const int kProbeRows = 32;
  std::vector<uint8_t> probe(module_.begin(), module_.begin() + 60 + xm.headerSize);
  auto put16 = [&](size_t at, int v) { probe[at] = uint8_t(v), probe[at + 1] = uint8_t(v >> 8); };
  int count = int(std::size(kPitched));
  put16(64, count);
  put16(66, 0);
  put16(70, count);
  for (int i = 0; i < 256; ++i) probe[80 + i] = uint8_t(i < count ? i : 0);
  for (int instrument : kPitched) {
    // One note (A-3 = note 46 at full volume), then empty rows.
    std::vector<uint8_t> cells = {0x80 | 0x07, 46, uint8_t(instrument), 0x50};
    cells.insert(cells.end(), size_t(kProbeRows) * xm.channels - 1, 0x80);
    const uint8_t header[9] = {
        9, 0, 0, 0, 0, uint8_t(kProbeRows), 0, uint8_t(cells.size()), uint8_t(cells.size() >> 8)};
    probe.insert(probe.end(), header, header + 9);
    probe.insert(probe.end(), cells.begin(), cells.end());
  }
  probe.insert(probe.end(), module_.begin() + xm.instrumentsOffset, module_.end());
  std::ofstream(dir_ + "/probe.xm", std::ios::binary)
      .write(reinterpret_cast<const char*>(probe.data()), probe.size());
  Stereo wav = Render("openmpt123 --batch --quiet --no-float --samplerate 48000 -o " + dir_ +
                          "/probe.wav --force " + dir_ + "/probe.xm",
                      dir_ + "/probe.wav");
  ASSERT_GE(wav.Frames(), FrameOfRow(wav, count * kProbeRows - 1));

  for (int k = 0; k < count; ++k) {
    size_t from = FrameOfRow(wav, k * kProbeRows) + wav.rate / 20, length = wav.rate / 4;
    std::vector<double> x(length);
    for (size_t i = 0; i < length; ++i) {
      x[i] = (wav.samples[2 * (from + i)] + wav.samples[2 * (from + i) + 1]) *
             (0.5 - 0.5 * std::cos(2 * M_PI * i / length));
    }
    auto power = [&](double hz) {
      double c = 2 * std::cos(2 * M_PI * hz / wav.rate), s1 = 0, s2 = 0;
      for (double v : x) {
        double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      return s1 * s1 + s2 * s2 - c * s1 * s2;
    };
    double best = 0, bestScore = -1e300;
    for (double hz = 200; hz <= 242; hz += 0.25) {
      double score = 0;
      for (int h = 1; h <= 6; ++h) score += std::log(power(h * hz) + 1);
      if (score > bestScore) bestScore = score, best = hz;
    }
    double cents = 1200 * std::log2(best / 220);
    std::printf("  instrument %2d: A-3 sounds at %6.2f Hz (%+5.1f cents)\n", kPitched[k], best, cents);
    EXPECT_LT(std::abs(cents), 20) << "instrument " << kPitched[k];
  }
}

// Loudness by section: every section is clearly audible, none sits in hard
// clipping, quiet parts are quieter than the full ones, and the last notes
// die away with the show.
TEST_F(FinishedSoundtrack, SectionLevelsPeaksAndTheEnd) {
  std::vector<int> starts = SceneStartRows();
  starts.push_back(kSongRows);
  for (const Stereo* wav : {&OpenMptRender(), &XmpRender()}) {
    ASSERT_EQ(wav->rate, 48000);
    ASSERT_GE(wav->Frames(), FrameOfRow(*wav, kSongRows) - 48000);
    std::vector<double> levels;
    for (size_t s = 0; s + 1 < starts.size(); ++s) {
      size_t from = FrameOfRow(*wav, starts[s]), to = FrameOfRow(*wav, starts[s + 1]);
      double level = RmsDb(*wav, from, to);
      int peak = 0;
      size_t clipped = 0;
      for (size_t i = 2 * from; i < 2 * std::min(to, wav->Frames()); ++i) {
        peak = std::max(peak, std::abs(int(wav->samples[i])));
        clipped += std::abs(int(wav->samples[i])) >= 32767;
      }
      std::printf("  section %zu rows %4d-%4d: %6.1f dBFS, peak %5d\n", s + 1, starts[s], starts[s + 1],
                  level, peak);
      EXPECT_GT(level, -28) << "section " << s + 1;
      EXPECT_LT(level, -10) << "section " << s + 1;
      EXPECT_LT(clipped, 10u) << "section " << s + 1;
      levels.push_back(level);
    }
    // The chess room and the credits are the quiet parts; the second scene
    // and the track chase the full ones.
    EXPECT_LT(levels[4], levels[1] - 2);
    EXPECT_LT(levels[9], levels[8] - 2);
    // The outro is still playing in its last bars and silent at its end.
    EXPECT_GT(RmsDb(*wav, FrameOfRow(*wav, 1952), FrameOfRow(*wav, 1972)), -40);
    EXPECT_LT(RmsDb(*wav, FrameOfRow(*wav, 1982), FrameOfRow(*wav, 1984)), -55);
  }
}

// Per-row loudness in five frequency bands (dB). A section change shows as
// the strongest onset (the rise from one row to the next, summed over the
// bands) near the boundary, and as a difference between the bar after the
// boundary and the bar before it.
std::vector<std::array<double, 5>> BandProfile(const Stereo& wav) {
  struct Band {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
  };
  const double kCentres[5] = {60, 180, 600, 2000, 7000};
  std::vector<Band> bands;
  for (double hz : kCentres) {
    double w = 2 * M_PI * hz / wav.rate, alpha = std::sin(w) / (2 * 0.9), a0 = 1 + alpha;
    bands.push_back({alpha / a0, 0, -alpha / a0, -2 * std::cos(w) / a0, (1 - alpha) / a0});
  }
  size_t rows = size_t(wav.Frames() / wav.rowFrames);
  std::vector<std::array<double, 5>> profile(rows);
  for (size_t row = 0; row < rows; ++row) {
    size_t from = FrameOfRow(wav, row), to = FrameOfRow(wav, row + 1);
    for (size_t k = 0; k < bands.size(); ++k) {
      Band& f = bands[k];
      double energy = 0;
      for (size_t i = from; i < to; ++i) {
        double x = (wav.samples[2 * i] + wav.samples[2 * i + 1]) / 65536.0;
        double y = f.b0 * x + f.z1;
        f.z1 = f.b1 * x - f.a1 * y + f.z2;
        f.z2 = f.b2 * x - f.a2 * y;
        energy += y * y;
      }
      profile[row][k] = 10 * std::log10(energy / double(to - from) + 1e-12);
    }
  }
  return profile;
}

double Onset(const std::vector<std::array<double, 5>>& profile, int row) {
  double rise = 0;
  for (int k = 0; k < 5; ++k) rise += std::max(0.0, profile[row][k] - profile[row - 1][k]);
  return rise;
}

double Novelty(const std::vector<std::array<double, 5>>& profile, int row) {
  double distance = 0;
  for (int k = 0; k < 5; ++k) {
    double before = 0, after = 0;
    for (int i = 1; i <= 16; ++i) before += profile[row - i][k], after += profile[row + i - 1][k];
    distance += std::pow((after - before) / 16, 2);
  }
  return std::sqrt(distance);
}

TEST_F(FinishedSoundtrack, SectionChangesLandOnTheirRows) {
  std::vector<int> starts = SceneStartRows();
  for (const Stereo* wav : {&OpenMptRender(), &XmpRender()}) {
    std::vector<std::array<double, 5>> profile = BandProfile(*wav);
    ASSERT_GE(profile.size(), size_t(kSongRows));
    for (size_t s = 1; s < starts.size(); ++s) {
      int best = starts[s];
      for (int row = starts[s] - 3; row <= starts[s] + 3; ++row) {
        if (Onset(profile, row) > Onset(profile, best)) best = row;
      }
      std::printf("  scene %2zu: row %4d, onset %4.1f dB (strongest at %+d), bars differ by %4.1f dB\n",
                  s + 1, starts[s], Onset(profile, starts[s]), best - starts[s], Novelty(profile, starts[s]));
      EXPECT_LE(std::abs(best - starts[s]), 1) << "scene " << s + 1;
      // Band levels only: the branches' hits and the studio groove (scene 8) share
      // a spectrum and differ in rhythm, so the margin there is small.
      EXPECT_GT(Novelty(profile, starts[s]), 1.5) << "scene " << s + 1 << " sounds different";
    }
  }
}

// Which channels must be heard in each section ('#'), from the arrangement:
// kick, snare, closed hat, open hat or drone, bass, three chord voices,
// lead, pluck, stabs or drone, crash and effects. A channel rendered alone
// must reach -50 dBFS over the section where it is marked.
TEST_F(FinishedSoundtrack, ChannelsPlayWhereTheArrangementSaysSo) {
  const char* kHeard[10] = {
      // 0123456789AB
      "###.########",  // 1 intro
      "############",  // 2 groove and theme
      "##########.#",  // 3 glass
      "#########.##",  // 4 macro
      "###.######.#",  // 5 chess
      "#########.##",  // 6 cubes
      "############",  // 7 branches
      "############",  // 8 studio
      "############",  // 9 climax
      "#...#######.",  // 10 outro
  };
  std::vector<int> starts = SceneStartRows();
  starts.push_back(kSongRows);
  for (int channel = 0; channel < 12; ++channel) {
    Stereo solo =
        XmpRenderOf("-S " + std::to_string(channel), 16000, "channel" + std::to_string(channel) + ".wav");
    ASSERT_EQ(solo.rate, 16000);
    std::string levels;
    for (int section = 0; section < 10; ++section) {
      double level = RmsDb(solo, FrameOfRow(solo, starts[section]), FrameOfRow(solo, starts[section + 1]));
      char text[16];
      std::snprintf(text, sizeof text, " %5.0f", std::max(level, -99.0));
      levels += text;
      if (kHeard[section][channel] == '#') {
        EXPECT_GT(level, -50) << "channel " << channel << " is silent in section " << section + 1;
      }
    }
    std::printf("  channel %2d:%s dBFS\n", channel, levels.c_str());
  }
}

// Pitch-class energy of the whole song (notes C2 to C6, Goertzel on a
// window every few rows) against the major and minor key profiles
// (Krumhansl-Kessler): the best key is A minor.
TEST_F(FinishedSoundtrack, TonalCentreIsAMinor) {
  const Stereo& wav = OpenMptRender();
  const double kMajor[12] = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
  const double kMinor[12] = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
  const int kWindow = 4096;
  double chroma[12] = {};
  for (int row = 0; row < kSongRows; row += 6) {
    size_t at = FrameOfRow(wav, row);
    if (at + kWindow > wav.Frames()) break;
    for (int midi = 36; midi <= 84; ++midi) {
      double w = 2 * M_PI * 440 * std::pow(2, (midi - 69) / 12.0) / wav.rate, c = 2 * std::cos(w), s1 = 0,
             s2 = 0;
      for (int i = 0; i < kWindow; ++i) {
        double x = (wav.samples[2 * (at + i)] + wav.samples[2 * (at + i) + 1]) *
                   (0.5 - 0.5 * std::cos(2 * M_PI * i / kWindow));
        double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      chroma[midi % 12] += std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
    }
  }
  auto correlation = [&](const double* profile, int tonic) {
    double mx = 0, my = 0, sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < 12; ++i) mx += chroma[i] / 12, my += profile[(i - tonic + 12) % 12] / 12;
    for (int i = 0; i < 12; ++i) {
      double dx = chroma[i] - mx, dy = profile[(i - tonic + 12) % 12] - my;
      sxy += dx * dy, sxx += dx * dx, syy += dy * dy;
    }
    return sxy / std::sqrt(sxx * syy);
  };
  const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  std::string best;
  double bestCorrelation = -2;
  for (int tonic = 0; tonic < 12; ++tonic) {
    for (int minor = 0; minor < 2; ++minor) {
      double r = correlation(minor ? kMinor : kMajor, tonic);
      if (r > bestCorrelation)
        bestCorrelation = r, best = std::string(kNames[tonic]) + (minor ? " minor" : " major");
    }
  }
  std::printf("  key: %s (r = %.2f)\n", best.c_str(), bestCorrelation);
  EXPECT_EQ(best, "A minor");
  EXPECT_GT(bestCorrelation, 0.7);
}

// The cuts are heard: the onset on an accent row stands well above the
// typical onset of the other bar starts, and the beat sits on every fourth
// row (117 BPM in 4/4): the onsets repeat more strongly at 4 rows than at
// any lag that is not a multiple of the beat.
TEST_F(FinishedSoundtrack, CutsAreHeardOnAFourFourGrid) {
  const Stereo& wav = OpenMptRender();
  std::vector<std::array<double, 5>> profile = BandProfile(wav);
  ASSERT_GE(profile.size(), size_t(kSongRows));
  std::vector<bool> accent(kSongRows, false);
  for (double t : kCutTimes) accent[RowAt(t)] = true;
  for (int start : SceneStartRows()) accent[start] = start > 0;
  std::vector<double> accents, bars;
  for (int row = 1; row < kSongRows; ++row) {
    if (accent[row]) {
      accents.push_back(Onset(profile, row));
    } else if (row % 16 == 0) {
      bars.push_back(Onset(profile, row));
    }
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("  onset: median %.1f dB on %zu accent rows, %.1f dB on other bar starts\n", median(accents),
              accents.size(), median(bars));
  EXPECT_GT(median(accents), median(bars) + 3);

  std::vector<double> onsets;
  for (int row = 1; row < kSongRows; ++row) onsets.push_back(Onset(profile, row));
  double mean = 0;
  for (double o : onsets) mean += o / onsets.size();
  auto autocorrelation = [&](int lag) {
    double sum = 0;
    for (size_t i = 0; i + lag < onsets.size(); ++i) sum += (onsets[i] - mean) * (onsets[i + lag] - mean);
    return sum / double(onsets.size() - lag);
  };
  for (int lag = 2; lag <= 15; ++lag) {
    if (lag % 4) {
      EXPECT_GT(autocorrelation(4), autocorrelation(lag)) << "lag " << lag;
    }
  }
}

}  // namespace
