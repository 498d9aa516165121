// One input of the XM player's fuzz target, shared by the libFuzzer target
// and the suite's replay of the saved regression inputs (which builds with
// any compiler). An input that begins like an XM file is loaded as it is;
// any other input is written over a small valid module (its first two bytes
// give the offset). The last byte chooses how many ticks are played (8 to
// 263) and an odd size asks the player to stop at the song's end.
//
// Audio is bounded per input, not per tick: the sequencer runs every tick
// (rows, effects, envelopes, fadeout, auto-vibrato all advance per tick),
// but only the first few frames of each tick are mixed, about 16k voice
// frames in all, then one whole block through the block mixer and the
// 16-bit conversion. Voices still reach their loop boundaries, ramps and
// ping-pong turns, just at fewer frames per tick; one input stays well
// under a millisecond even with the sanitizers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "music/mixer.h"
#include "music/player.h"
#include "music/sequencer.h"
#include "music/sound.h"
#include "tests/support/xm_builder.h"

namespace xm_fuzz {

constexpr size_t kHeapLimit = size_t(64) << 10;
constexpr int kFewestTicks = 8;
constexpr int kVoiceFrameBudget = 16384;  // frames x voices mixed tick by tick
constexpr int kFewestFramesPerTick = 4;

inline XmTestModule BaseDescription() {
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

inline const std::vector<uint8_t>& BaseModule() {
  static const std::vector<uint8_t> base = BuildXm(BaseDescription());
  return base;
}

// The base module; the same on the Amiga table with a 4-bit ADPCM sample;
// one with a pattern without cells and an order beyond the stored patterns;
// and one whose samples play two octaves up, so that voices reach their
// loop boundaries within few mixed frames.
inline std::vector<std::vector<uint8_t>> Seeds() {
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
  XmTestModule high = BaseDescription();
  for (XmTestInstrument& instrument : high.instruments)
    for (XmTestSample& sample : instrument.samples) sample.relativeNote = 24;
  seeds.push_back(BuildXm(high));
  return seeds;
}

inline void RunInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes;
  if (size >= 4 && std::memcmp(data, "Exte", 4) == 0) {
    bytes.assign(data, data + size);
  } else {
    bytes = BaseModule();
    if (size >= 2) {
      const size_t at = (data[0] | data[1] << 8) % bytes.size();
      const size_t n = std::min(size - 2, bytes.size() - at);
      std::memcpy(bytes.data() + at, data + 2, n);
    }
  }
  XmPlayer player;
  player.SetHeapLimit(kHeapLimit);
  const int flags = kPlayFromMemory | ((size & 1) ? kPlayStopAtEnd : 0);
  if (!player.Load(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), flags)) return;

  XmSong& song = *player.song();
  const int ticks = kFewestTicks + (size ? data[size - 1] : 0);
  const int voices = 2 * song.channelCount;
  const int framesPerTick = std::max(kFewestFramesPerTick, kVoiceFrameBudget / (ticks * voices));
  static int64_t accumulator[2 * kBlockFrames];
  std::memset(accumulator, 0, sizeof accumulator);
  for (int t = 0; t < ticks; ++t) {
    if (!AdvanceTick(song)) return;
    const int n = std::min({song.samplesLeft, framesPerTick, kBlockFrames});
    MixVoices(song, accumulator, n);
    song.samplesLeft = 0;
  }
  int16_t block[2 * kBlockFrames];
  player.RenderNextBlock(block);
}

}  // namespace xm_fuzz
