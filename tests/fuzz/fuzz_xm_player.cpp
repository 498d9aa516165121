// libFuzzer target for the XM player: loads a module from memory and mixes
// 0.1 to 2.7 seconds of it (the input's last byte chooses). An input that
// begins like an XM file is loaded as it is; any other input is written over
// a small valid module (its first two bytes give the offset). The valid
// modules are also written as seeds into every corpus folder named on the
// command line, so that mutations start from whole modules.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "music/player.h"
#include "music/sound.h"
#include "platform/resources.h"
#include "tests/support/xm_builder.h"

// The player's file and resource readers are not fuzzed: no resources.
const EmbeddedResource kEmbeddedResources[] = {{ResourceType::Raw, -1, nullptr, nullptr}};

namespace {

constexpr size_t kHeapLimit = size_t(64) << 20;
constexpr int kFewestBlocks = 4;     // 85 ms
constexpr int kBlockChoices = 124;   // up to 127 blocks, 2.7 s

XmTestModule BaseDescription() {
  XmTestModule m;
  m.channels = 4;
  m.speed = 3;
  m.AddPattern(16);
  m.AddPattern(8);
  m.orders = {0, 1, 0};
  XmTestSample square = SquareSample(200, 12000, 1);
  XmTestSample pingPong = SquareSample(300, 9000, 2);
  pingPong.loopStart = 50;
  pingPong.loopLength = 100;
  pingPong.sixteenBit = false;
  XmTestInstrument a = SingleSampleInstrument(square);
  a.volume.points = {{0, 64}, {8, 32}, {16, 48}, {40, 0}};
  a.volume.type = 1 | 2 | 4;
  a.volume.sustain = 2;
  a.volume.loopStart = 1;
  a.volume.loopEnd = 2;
  a.panning.points = {{0, 0}, {20, 64}};
  a.panning.type = 1;
  a.fadeout = 800;
  a.vibratoType = 1;
  a.vibratoDepth = 8;
  a.vibratoRate = 20;
  a.vibratoSweep = 4;
  XmTestInstrument b = SingleSampleInstrument(pingPong);
  b.samples.push_back(square);
  for (int n = 48; n < 96; ++n) b.noteSample[n] = 1;
  m.instruments = {a, b};
  const XmTestCell cells[][4] = {
      {{49, 1, 0x40, 0x04, 0x48}, {37, 2, 0, 0x09, 0x01}, {61, 1, 0x76, 0x00, 0x37}, {0, 0, 0, 0x0F, 0x7D}},
      {{0, 0, 0xB4, 0x0A, 0x0F}, {97, 0, 0, 0x1B, 0x32}, {52, 2, 0xF4, 0x03, 0x20}, {0, 0, 0, 0x0E, 0x60}},
      {{56, 1, 0, 0x0E, 0xD2}, {0, 0, 0xC8, 0x19, 0x3F}, {0, 0, 0, 0x1D, 0x23}, {0, 0, 0, 0x0E, 0x61}},
      {{0, 0, 0, 0x15, 0x0A}, {40, 2, 0x6F, 0x07, 0x88}, {0, 0, 0, 0x11, 0x04}, {0, 0, 0, 0x0D, 0x04}},
  };
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      m.At(0, r * 4, c) = cells[r][c];
      m.At(1, r * 2, c) = cells[3 - r][c];
    }
  return m;
}

std::vector<uint8_t> BaseModule() { return BuildXm(BaseDescription()); }

// The base module on the Amiga table with a 4-bit ADPCM sample, and one with
// a pattern without cells and an order beyond the stored patterns.
std::vector<std::vector<uint8_t>> Seeds() {
  std::vector<std::vector<uint8_t>> seeds = {BaseModule()};
  XmTestModule amiga = BaseDescription();
  amiga.linear = false;
  XmTestSample adpcm;
  adpcm.reserved = 0xAD;
  adpcm.sixteenBit = false;
  adpcm.rawLength = 64;
  adpcm.rawData = {0, 1, 2, 4, 8, 16, 32, 64, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
  for (int i = 0; i < 32; ++i) adpcm.rawData.push_back(static_cast<uint8_t>(i * 37));
  adpcm.loopType = 1;
  adpcm.loopStart = 8;
  adpcm.loopLength = 40;
  amiga.instruments[1].samples[1] = adpcm;
  seeds.push_back(BuildXm(amiga));
  XmTestModule sparse = BaseDescription();
  sparse.patterns[1].packedEmpty = true;
  sparse.orders = {0, 1, 3, 0};
  sparse.restart = 2;
  seeds.push_back(BuildXm(sparse));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const char* arg = (*argv)[i];
    struct stat st;
    if (arg[0] == '-' || stat(arg, &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    const std::vector<std::vector<uint8_t>> seeds = Seeds();
    for (size_t k = 0; k < seeds.size(); ++k) {
      const std::string path = std::string(arg) + "/seed" + std::to_string(k) + ".xm";
      if (stat(path.c_str(), &st) == 0) continue;
      if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(seeds[k].data(), 1, seeds[k].size(), f);
        std::fclose(f);
      }
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> base = BaseModule();
  std::vector<uint8_t> bytes;
  if (size >= 4 && std::memcmp(data, "Exte", 4) == 0) {
    bytes.assign(data, data + size);
  } else {
    bytes = base;
    if (size >= 2) {
      const size_t at = (data[0] | data[1] << 8) % bytes.size();
      const size_t n = std::min(size - 2, bytes.size() - at);
      std::memcpy(bytes.data() + at, data + 2, n);
    }
  }
  XmPlayer player;
  player.SetHeapLimit(kHeapLimit);
  const int flags = kPlayFromMemory | ((size & 1) ? kPlayStopAtEnd : 0);
  if (!player.Load(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), flags)) return 0;
  const int blocks = kFewestBlocks + (size ? data[size - 1] % kBlockChoices : 0);
  int16_t block[2 * kBlockFrames];
  for (int b = 0; b < blocks && !player.Ended(); ++b) player.RenderNextBlock(block);
  return 0;
}
