// The synthesizer: patch checking, the operations' arithmetic at their
// boundaries, envelopes, normalisation and the built-in patches.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "music/patches.h"
#include "music/synth.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A patch of `units` length units with the given operation bytes and the end marker.
Bytes Patch(int units, std::initializer_list<int> ops) {
  Bytes b = {static_cast<uint8_t>(units & 0xFF), static_cast<uint8_t>(units >> 8)};
  for (int op : ops) b.push_back(static_cast<uint8_t>(op));
  b.push_back(kOpEnd);
  return b;
}
SynthPatch View(const Bytes& b) { return {b.data(), b.size()}; }

#define W(x) ((x) & 0xFF), ((x) >> 8)
constexpr int kEnv1 = kOpEnvelope + 1;

// Runs a patch's chain (no normalisation) over an output prefilled by `fill`.
template <typename Fill>
SynthBuffers RunChain(const Bytes& patch, Fill fill, RandomStream* noise = nullptr) {
  SynthBuffers b;
  ResetSynthBuffers(PatchSampleCount(View(patch)), &b);
  for (int i = 0; i < b.n; ++i) b.output[i] = fill(i);
  std::string error;
  EXPECT_TRUE(RunSynthChain(View(patch), &b, noise, &error)) << error;
  return b;
}
SynthBuffers RunChain(const Bytes& patch) {
  return RunChain(patch, [](int) { return 0.0f; });
}

// --- Patch format ---

TEST(SynthPatchTest, BuiltInPatchesCheckAndRenderTheirSampleCounts) {
  const int expected[kSampleSlots + 1] = {0,      177152, 154112, 19968,  10240,  32768, 24576, 34304,
                                          84992,  87040,  137216, 252416, 119296, 137216, 211968, 154112};
  for (int slot = 1; slot <= kSampleSlots; ++slot) {
    std::string error;
    EXPECT_TRUE(CheckPatch(BuiltInPatch(slot), &error)) << "slot " << slot << ": " << error;
    EXPECT_EQ(PatchSampleCount(BuiltInPatch(slot)), expected[slot]) << "slot " << slot;
  }
  // Slot 5 carries the recorded hit: head (9 bytes), 3928 data bytes, tail (7 bytes).
  EXPECT_EQ(BuiltInPatch(5).size, 9u + 3928u + 7u);
}

TEST(SynthPatchTest, CheckRejectsMalformedPatches) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"too short", {20}, "too short"},
      {"length above 1024 units", Patch(1025, {}), "1025 units exceeds 1024"},
      {"unused opcode", Patch(1, {0x0A}), "unknown opcode 0x0A at byte 2"},
      {"envelope into c0", Patch(1, {kOpEnvelope, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "unknown opcode 0x80"},
      {"envelope into c9", Patch(1, {kOpEnvelope + 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "unknown opcode 0x89"},
      {"control 9", Patch(1, {kOpGain, 100, 9}), "control index 9 at byte 4 is outside 0..8"},
      {"negative control", Patch(1, {kOpNoise, W(100), 0xFF}), "control index -1 at byte 5"},
      {"highpass fourth control", Patch(1, {kOpHighpass, W(1), 1, W(1), 1, 0, 0, 0, 12}),
       "control index 12 at byte 12"},
      {"operation cut short", Bytes{1, 0, kOpSaw, W(220), W(100)}, "saw at byte 2 runs past the end"},
      {"pcm data past the end", Patch(1, {kOpPcm, 0, 0, 200, 0, 0, 0, 1, 2}), "declares 200 data bytes"},
      {"no end marker", Bytes{1, 0, kOpFold, 2, 2}, "no end marker"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(CheckPatch(View(c.bytes), &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    std::vector<float> out;
    EXPECT_EQ(RenderPatch(View(c.bytes), &out, nullptr, &error), -1) << c.name;
  }
}

TEST(SynthPatchTest, ImmediateEndMarkerRendersSilence) {
  std::vector<float> out(3, 7.0f);
  EXPECT_EQ(RenderPatch(View(Patch(20, {})), &out), 10240);
  ASSERT_EQ(out.size(), 10240u);
  for (float v : out) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(RenderPatch(View(Patch(0, {kOpSaw, W(220), W(100), 0, 0, 0})), &out), 0);
  EXPECT_TRUE(out.empty());
}

TEST(SynthPatchTest, RendersAreRepeatableAndSlot15IsSlot2) {
  std::vector<float> a, b, c;
  RenderPatch(BuiltInPatch(2), &a);
  RenderPatch(BuiltInPatch(2), &b);
  RenderPatch(BuiltInPatch(15), &c);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == c);
}

// --- Envelopes ---

TEST(SynthEnvelopeTest, DecayOver43PercentWrites4403FallingSamples) {
  const SynthBuffers b = RunChain(Patch(20, {kEnv1, 0, 0, 0, 43, 0, 0, 100, 100, 0}));
  const std::vector<float>& c1 = b.controls[1];
  EXPECT_EQ(c1[0], 1.0f);
  for (int i = 1; i < 4403; ++i) ASSERT_LT(c1[i], c1[i - 1]) << i;
  EXPECT_GT(c1[4402], 0.0f);
  EXPECT_NEAR(c1[4402], 1.2 / 4403.2, 1e-7);  // the length is the float 4403.2: 1.2 steps are left
  for (int i = 4403; i < 10240; ++i) ASSERT_EQ(c1[i], 0.0f) << i;  // the 0 -> 0 release changes nothing
  for (int k : {0, 2, 8}) EXPECT_EQ(b.controls[k][100], k == 0 ? 1.0f : 0.0f) << "c" << k;
}

TEST(SynthEnvelopeTest, SegmentBounds) {
  struct Case {
    const char* name;
    std::initializer_list<int> envelope;  // delay, attack, hold, decay, sustain, level, release, peak, base
    int first, last;                      // written range of c1, -1 when nothing is written
    float firstValue, lastValue;
  } cases[] = {
      // hold from 50 % to 150 %: starts at trunc(10240 * 0.0099999998 * 50) = 5119, cut at n - 1
      {"ends past 100 %", {50, 0, 100, 0, 0, 0, 0, 100, 0}, 5119, 10239, 1.0f, 1.0f},
      {"starts above 100 %", {101, 10, 10, 10, 10, 50, 10, 100, 20}, -1, -1, 0, 0},
      {"negative duration", {0, 0, -10, 0, 0, 0, 0, 100, 0}, -1, -1, 0, 0},
      // attack over 0..10 % from 0 % to 100 %: 1024 samples (float(1023.99997) = 1024), the first 0
      {"attack only", {0, 10, 0, 0, 0, 0, 0, 100, 0}, 1, 1023, 1.0f / 1024, 0.999f},
      // the base level at -100 % is the float -1.0
      {"negative levels", {0, 0, 20, 0, 0, 0, 0, -100, 0}, 0, 2047, -1.0f, -1.0f},
  };
  for (const Case& c : cases) {
    Bytes ops = {kEnv1};
    ops.insert(ops.end(), c.envelope.begin(), c.envelope.end());
    Bytes patch = {20, 0};
    patch.insert(patch.end(), ops.begin(), ops.end());
    patch.push_back(kOpEnd);
    const SynthBuffers b = RunChain(patch);
    const std::vector<float>& c1 = b.controls[1];
    int first = -1, last = -1;
    for (int i = 0; i < 10240; ++i)
      if (c1[i] != 0.0f) {
        if (first < 0) first = i;
        last = i;
      }
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(last, c.last) << c.name;
    if (first >= 0) {
      EXPECT_NEAR(c1[first], c.firstValue, 1e-3) << c.name;
      EXPECT_NEAR(c1[last], c.lastValue, 1e-3) << c.name;
    }
  }
}

// --- Generators ---

TEST(SynthGeneratorTest, SawResetsEveryTruncatedPeriodPlusOne) {
  struct Case {
    int frequency;
    std::vector<int> resets;  // samples where the ramp restarts at -A
  } cases[] = {
      {220, {401, 803, 1205}},  // G = 55: P = 400.9, restart when the counter passes 401
      {880, {100, 201, 302}},   // G = 220: P = 100.2
  };
  for (const Case& c : cases) {
    const SynthBuffers b = RunChain(Patch(4, {kOpSaw, W(c.frequency), W(1000), 0, 0, 0}));
    std::vector<int> resets;
    for (int i = 1; i < b.n && resets.size() < 3; ++i)
      if (b.output[i] == -1000.0f) resets.push_back(i);
    EXPECT_EQ(resets, c.resets) << c.frequency;
    EXPECT_EQ(b.output[0], -1000.0f);
  }
}

TEST(SynthGeneratorTest, ZeroFrequencyControlHoldsOrSilences) {
  // c1 is 1.0 over the first half (hold 0..50 %), 0 afterwards; c2 is -1.0 (so fc + 1 = 0) over the first half.
  const int kHalf = 0, kNegative = 1;
  struct Case {
    const char* name;
    int opcode, frequency, control;
    const char* expect;  // "level": the last level before the zero holds; "+A"; "zero"
  } cases[] = {
      {"triangle holds its level", kOpTriangle, 220, kHalf, "level"},
      // The prose would hold the level too; the formula's endless period gives +A.
      {"square goes to +A", kOpSquare, 220, kHalf, "+A"},
      {"sine with v = 0 writes 0", kOpSine, 1, kHalf, "zero everywhere"},
      {"sine with E = 0 writes 0", kOpSine, 440, kNegative, "zero first half"},
  };
  for (const Case& c : cases) {
    const int control = c.control == kHalf ? 1 : 2;
    const SynthBuffers b =
        RunChain(Patch(20, {kEnv1, 0, 0, 50, 0, 0, 0, 0, 100, 0, kOpEnvelope + 2, 0, 0, 50, 0, 0, 0, 0, -100 & 0xFF, 0,
                       c.opcode, W(c.frequency), W(1000), control, 0, 0}));
    int zeroFrom = 0;
    while (b.controls[1][zeroFrom] != 0.0f) ++zeroFrom;
    ASSERT_EQ(zeroFrom, 5120) << c.name;  // float(50 * 0.0099999998 * 10240) rounds to 5120
    const std::string expect = c.expect;
    if (expect == "level") {
      EXPECT_NE(b.output[zeroFrom - 1], 0.0f) << c.name;
      for (int i = zeroFrom; i < b.n; ++i) ASSERT_EQ(b.output[i], b.output[zeroFrom - 1]) << c.name << " " << i;
    } else if (expect == "+A") {
      bool sawLow = false;
      for (int i = 0; i < zeroFrom; ++i) sawLow |= b.output[i] == -1000.0f;
      EXPECT_TRUE(sawLow) << c.name;
      for (int i = zeroFrom; i < b.n; ++i) ASSERT_EQ(b.output[i], 1000.0f) << c.name << " " << i;
    } else {
      const int end = expect == "zero everywhere" ? b.n : zeroFrom;
      for (int i = 0; i < end; ++i) ASSERT_EQ(b.output[i], 0.0f) << c.name << " " << i;
      if (end < b.n) {
        EXPECT_NE(b.output[end + 10], 0.0f) << c.name;
      }
    }
  }
}

TEST(SynthGeneratorTest, NoiseStaysInRangeAndFollowsItsStream) {
  const Bytes patch = Patch(8, {kOpNoise, W(100), 0});
  RandomStream a(7), b(7), c(8);
  const SynthBuffers first = RunChain(patch, [](int) { return 0.0f; }, &a);
  const SynthBuffers again = RunChain(patch, [](int) { return 0.0f; }, &b);
  const SynthBuffers other = RunChain(patch, [](int) { return 0.0f; }, &c);
  double sum = 0;
  for (int i = 0; i < first.n; ++i) {
    const float v = first.output[i];
    ASSERT_TRUE(v >= -100 && v < 100 && std::fmod(v, 2.0f) == 0.0f) << i << ": " << v;  // 2 (r mod 100) - 100
    sum += v;
  }
  EXPECT_NEAR(sum / first.n, -1.0, 3.0);  // values -100, -98, ..., 98
  EXPECT_TRUE(first.output == again.output);
  EXPECT_FALSE(first.output == other.output);
  // A zero amplitude control gives silence.
  const SynthBuffers silent = RunChain(Patch(1, {kOpNoise, W(16384), 5}), [](int) { return 0.0f; }, &a);
  for (int i = 0; i < silent.n; ++i) ASSERT_EQ(silent.output[i], 0.0f);
}

TEST(SynthGeneratorTest, PcmPlaysWordsOnceOrLooped) {
  // Three words 100, -2, 300; loop 0 leaves the rest of the 512 samples at 0.
  const Bytes once = Patch(1, {kOpPcm, 0, 0, 6, 0, 0, 0, W(100), W(-2 & 0xFFFF), W(300)});
  const Bytes looped = Patch(1, {kOpPcm, 0, 1, 7, 0, 0, 0, W(100), W(-2 & 0xFFFF), W(300), 0x55});  // odd byte unused
  const SynthBuffers a = RunChain(once), b = RunChain(looped);
  EXPECT_EQ(std::vector<float>(a.output.begin(), a.output.begin() + 4), (std::vector<float>{100, -2, 300, 0}));
  for (int i = 3; i < 512; ++i) ASSERT_EQ(a.output[i], 0.0f);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(b.output[i], (i % 3 == 0 ? 100.0f : i % 3 == 1 ? -2.0f : 300.0f)) << i;
}

TEST(SynthGeneratorTest, PcmSparseModeJoinsKeyPoints) {
  // Low bytes (value - 128) * 256; 128 is a gap. Key points on a straight
  // line make the Catmull-Rom curve straight, scaled by 0.8.
  struct Case {
    const char* name;
    std::vector<int> lowBytes;
    std::vector<int> words;
  } cases[] = {
      {"straight line",
       {138, 128, 148, 128, 158, 128, 168, 128, 178},
       {2560, 0, 4096, 5120, 6144, 7168, 10240, 0, 12800}},
      // After a find the next word is skipped: the key point at 4 is passed over.
      {"adjacent key points",
       {138, 148, 158, 168, 178, 188},
       {2560, 4096, 6144, 10240, 12800, 15360}},
      // Three key points: the missing fourth repeats the third.
      {"three key points", {138, 128, 148, 128, 158, 128}, {2560, 0, 4096, 5248, 7680, 0}},
      {"two key points", {138, 128, 148, 128}, {2560, 0, 5120, 0}},
  };
  for (const Case& c : cases) {
    const int size = static_cast<int>(2 * c.lowBytes.size());
    Bytes patch = {1, 0, kOpPcm, 1, 0, static_cast<uint8_t>(size), 0, 0, 0};
    for (int v : c.lowBytes) {
      patch.push_back(static_cast<uint8_t>(v));
      patch.push_back(0x7F);  // the high byte is ignored
    }
    patch.push_back(kOpEnd);
    const SynthBuffers b = RunChain(patch);
    std::vector<int> words;
    for (size_t i = 0; i < c.words.size(); ++i) words.push_back(static_cast<int>(b.output[i]));
    EXPECT_EQ(words, c.words) << c.name;
  }
}

// --- Processors ---

TEST(SynthProcessorTest, EchoWithDelay50StartsAt5119) {
  const SynthBuffers b = RunChain(Patch(20, {kOpEcho, 50, 50}), [](int i) { return i == 0 ? 1000.0f : 0.0f; });
  EXPECT_EQ(b.output[5118], 0.0f);
  EXPECT_FLOAT_EQ(b.output[5119], 500.0f);  // 0.5 (as 50 x 0.0099999998) x 1000
  EXPECT_EQ(b.output[5120], 0.0f);
  EXPECT_FLOAT_EQ(b.output[10238], 250.0f);  // the echo of the echo
}

TEST(SynthProcessorTest, MultitapWithSpacing0BoostsAllButTheFirstSample) {
  const SynthBuffers b = RunChain(Patch(2, {kOpMultitap, 30, 0}), [](int) { return 1000.0f; });
  EXPECT_EQ(b.output[0], 1000.0f);
  double boost = 1;
  for (int t = 1; t <= 99; ++t) boost *= 1 + 0.3 / t;
  EXPECT_NEAR(b.output[1] / 1000.0, boost, 1e-3 * boost);
  EXPECT_NEAR(boost, 4.4, 0.1);
  for (int i = 2; i < b.n; ++i) ASSERT_EQ(b.output[i], b.output[1]) << i;
}

TEST(SynthProcessorTest, MultitapMatchesThePlainTapLoop) {
  // The taps run in blocks for speed; each sample must still add them one by
  // one in float, in order, as the plain loop below does.
  for (int gain : {7, 39, -20}) {
    for (int spacing : {0, 1, 3, 81}) {
      auto input = [](int i) { return static_cast<float>(std::sin(i * 0.37) * 3000.0 + (i % 7) * 11.0); };
      const SynthBuffers b = RunChain(Patch(20, {kOpMultitap, gain & 0xFF, spacing}), input);
      std::vector<float> y(b.n);
      for (int i = 0; i < b.n; ++i) y[i] = input(i);
      const double g = gain * static_cast<double>(0.01f);
      for (int i = 0; i < b.n; ++i)
        for (int t = 1; t <= 99; ++t) {
          const int j = i - t * spacing * 40;
          if (j >= 1) y[i] = static_cast<float>(y[i] + g * (1.0 / t) * y[j]);
        }
      for (int i = 0; i < b.n; ++i)
        ASSERT_EQ(b.output[i], y[i]) << "gain " << gain << " spacing " << spacing << " at " << i;
    }
  }
}

TEST(SynthProcessorTest, DetuneReadsSilenceFromTheEnd) {
  // offset 10 reads 100 samples ahead; drift 0.
  const SynthBuffers b = RunChain(Patch(1, {kOpDetune, 10, 0}), [](int i) { return 1000.0f + i; });
  EXPECT_EQ(b.output[0], 1000.0f + 1100.0f);
  EXPECT_EQ(b.output[411], 1411.0f + 1511.0f);
  EXPECT_EQ(b.output[412], 1412.0f);  // reads at 512 = n: silence
  EXPECT_EQ(b.output[511], 1511.0f);
  // Drift 100 (0.01 sample per sample) moves the read point one sample every 100.
  const SynthBuffers d = RunChain(Patch(1, {kOpDetune, 0, 100}), [](int i) { return static_cast<float>(i); });
  EXPECT_EQ(d.output[50], 100.0f);
  EXPECT_EQ(d.output[150], 150.0f + 151.0f);
}

TEST(SynthProcessorTest, FoldMapsIntoRange) {
  struct Case {
    int drive, post;
    float in, out;
  } cases[] = {
      {2, 10, 20000, -31070},  // 100000 -> -34464 -> -31070, both turns in one pass
      {2, 2, 1000, 1000},
      {2, 2, 40000, 32768},    // clamped to 32768, which is in range
      {2, 2, -40000, -32767},
      {2, 20, 20000, -3394},   // 200000 -> 68930 -> -3394 in two passes
      {4, 2, -20000, -32767},
      {1, 2, 3000, 1500},
  };
  for (const Case& c : cases) {
    const SynthBuffers b = RunChain(Patch(1, {kOpFold, c.drive, c.post}), [&](int) { return c.in; });
    EXPECT_EQ(b.output[0], c.out) << "fold(" << c.drive << ", " << c.post << ") of " << c.in;
  }
}

TEST(SynthProcessorTest, FiltersAtDc) {
  // The low-pass passes DC with unity gain and clamps its output, not its state.
  const SynthBuffers low = RunChain(Patch(20, {kOpLowpass, W(2000), 1, 0, 0}), [](int) { return 1000.0f; });
  EXPECT_NEAR(low.output[10000], 1000.0f, 0.5f);
  const SynthBuffers loud = RunChain(Patch(20, {kOpLowpass, W(2000), 1, 0, 0}), [](int) { return 40000.0f; });
  EXPECT_EQ(loud.output[10000], 32767.0f);
  const SynthBuffers quiet = RunChain(Patch(20, {kOpLowpass, W(2000), 1, 0, 0}), [](int) { return -40000.0f; });
  EXPECT_EQ(quiet.output[10000], -32768.0f);
  // The high-pass removes it.
  const SynthBuffers high =
      RunChain(Patch(20, {kOpHighpass, W(440), 10, W(2903), 20, 0, 0, 0, 0}), [](int) { return 1000.0f; });
  const double f1 = 440 / 32768.0, f2 = 2903 / 32768.0;
  EXPECT_FLOAT_EQ(high.output[0], static_cast<float>(1000.0 - 1000.0 * f1 * f1 * f2 * f2));
  EXPECT_NEAR(high.output[10000], 0.0f, 1.0f);
  // Gain 50 % through c0.
  const SynthBuffers half = RunChain(Patch(1, {kOpGain, 50, 0}), [](int) { return 1000.0f; });
  EXPECT_FLOAT_EQ(half.output[7], 500.0f);
}

// --- Normalisation ---

TEST(SynthNormaliseTest, PeakIsTheLargest16BitAbsoluteValue) {
  struct Case {
    const char* name;
    std::vector<float> in;
    int peak;  // 0: left alone
  } cases[] = {
      {"-40000 is -25536 in 16 bits and does not count", {-40000, 1000, -999}, 1000},
      {"32768 is negative in 16 bits", {32768, 100}, 100},
      {"66036 wraps to 500", {66036, 250}, 500},
      {"values truncate first", {-3.9f, 0.5f}, 3},
      {"silence stays silent", {0, 0.9f, -0.9f}, 0},
      {"full scale is kept", {32767, -16000}, 32767},
  };
  for (const Case& c : cases) {
    std::vector<float> y = c.in;
    NormaliseSynthOutput(y.data(), static_cast<int>(y.size()));
    for (size_t i = 0; i < y.size(); ++i) {
      const float expected = c.peak ? static_cast<float>(c.in[i] * (32767.0 / c.peak)) : c.in[i];
      EXPECT_EQ(y[i], expected) << c.name << " [" << i << "]";
    }
  }
}

}  // namespace
