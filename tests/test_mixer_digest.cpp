// Pins the mixer's output bit for bit: digests of whole renders of the
// show's module and of the player's small test modules and fuzz seeds
// (envelopes, ramps, retriggers, forward and ping-pong loops, 8-bit, 4-bit
// ADPCM and 16-bit samples, both frequency tables). A change to the mixing
// code that is meant to be faster must leave every digest as it is; a
// change meant to sound different must say so here.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "music/module_build.h"
#include "music/player.h"
#include "music/sound.h"
#include "tests/fuzz/xm_fuzz_input.h"
#include "tests/support/xm_test_modules.h"

namespace {

constexpr int64_t kLongestRender = int64_t(300) * kMixRate;

struct Render {
  uint64_t digest = 14695981039346656037ull;  // FNV-1a, 64-bit, over the 16-bit samples
  int64_t frames = 0;
};

Render RenderToEnd(const std::vector<uint8_t>& bytes) {
  XmPlayer player;
  Render render;
  EXPECT_TRUE(player.Load(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), kPlayFromMemory | kPlayStopAtEnd));
  int16_t block[2 * kBlockFrames];
  for (int frames = kBlockFrames; frames == kBlockFrames && render.frames < kLongestRender;) {
    frames = player.RenderNextBlock(block);
    for (int i = 0; i < 2 * frames; ++i) {
      const uint16_t v = static_cast<uint16_t>(block[i]);
      render.digest = (render.digest ^ (v & 0xFF)) * 1099511628211ull;
      render.digest = (render.digest ^ (v >> 8)) * 1099511628211ull;
    }
    render.frames += frames;
  }
  return render;
}

struct Expected {
  const char* name;
  int64_t frames;
  uint64_t digest;
};

void ExpectRender(const Expected& expected, const std::vector<uint8_t>& bytes) {
  const Render render = RenderToEnd(bytes);
  EXPECT_EQ(render.frames, expected.frames) << expected.name;
  EXPECT_EQ(render.digest, expected.digest) << expected.name << ": 0x" << std::hex << render.digest;
}

// The block conversion (vectorised where the processor allows) against the
// single-value rounding, at the rounding and clamping edges.
TEST(MixerDigest, BlockConversionMatchesSingleValues) {
  const int64_t edges[] = {0, 1, -1, 8159, 8160, -8159, -8160, 24479, 24480, -24480, 534773759, 534773760,
                           534790080, -534790080, int64_t(1) << 29, -(int64_t(1) << 29), (int64_t(1) << 29) + 1,
                           int64_t(1) << 31, -(int64_t(1) << 31), int64_t(1) << 40, INT64_MAX, INT64_MIN,
                           INT64_MIN + 1, 16320 * 32767 + 8159, -(16320 * 32767 + 8160), 123456789, -987654};
  std::vector<int64_t> values(edges, edges + std::size(edges));
  for (int i = 0; i < 200; ++i) values.push_back((int64_t(i) * 2654435761u % 1200000000) - 600000000);
  if (values.size() % 2) values.push_back(7);
  std::vector<int16_t> out(values.size());
  ConvertBlock(values.data(), out.data(), static_cast<int>(values.size() / 2));
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(out[i], ConvertAccumulator(values[i])) << values[i];
}

TEST(MixerDigest, ShowModule) {
  std::vector<uint8_t> module;
  std::string error;
  ASSERT_TRUE(BuildFinishedModule(&module, &error)) << error;
  ExpectRender({"show module", 12595200, 0x1e7d840d612ce170}, module);
}

TEST(MixerDigest, SmallTestModulesAndFuzzSeeds) {
  const Expected small[] = {
      // name              frames  digest
      {"notes",              92160, 0x66bd6805c4cbd97d},
      {"volume",             92160, 0x02c5420bb326c665},
      {"envelope",           92160, 0xd8767cef373469ad},
      {"tempo",              74520, 0x4a2a9534a4238bed},
      {"loops and jumps",   115200, 0x29dc9168bf374e9d},
      {"pitch",              92160, 0x3b028310f80000b9},
  };
  const std::vector<ModuleCase>& cases = SmallTestModules();
  ASSERT_EQ(cases.size(), std::size(small));
  for (size_t i = 0; i < cases.size(); ++i) {
    ASSERT_STREQ(cases[i].name, small[i].name);
    ExpectRender(small[i], BuildXm(SmallTestModule(cases[i])));
  }
  const Expected seeds[] = {
      {"base seed",         115200, 0x3b398cb540fb99e7},
      {"amiga adpcm seed",  115200, 0xf7f5818f8ff98213},
      {"sparse seed",       299520, 0x88f20a17fa4e9b77},
      {"high seed",         115200, 0x665cf173c92f06ac},
  };
  const std::vector<std::vector<uint8_t>> bytes = xm_fuzz::Seeds();
  ASSERT_EQ(bytes.size(), std::size(seeds));
  for (size_t i = 0; i < bytes.size(); ++i) ExpectRender(seeds[i], bytes[i]);
}

}  // namespace
