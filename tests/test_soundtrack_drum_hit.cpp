// The recorded drum hit: the committed data is what its generator makes, and
// it has the shape of a snare stroke (a body whose pitch falls, a burst of
// wire noise, silence at the end).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "music/drum_hit.h"
#include "tools/music/drum_hit_synth.h"

namespace {

// Power of one frequency over samples [from, to) (Goertzel).
double PowerAt(const int16_t* samples, int from, int to, double hz) {
  double coefficient = 2 * std::cos(2 * M_PI * hz / 44100.0), s1 = 0, s2 = 0;
  for (int i = from; i < to; ++i) {
    double s0 = samples[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / double(to - from);
}

TEST(DrumHit, CommittedDataIsWhatTheGeneratorMakes) {
  std::array<int16_t, drum_hit::kSamples> made = drum_hit::Render();
  ASSERT_EQ(drum_hit::kSamples, kDrumHitSamples);
  for (int i = 0; i < kDrumHitSamples; ++i) {
    ASSERT_EQ(made[i], kRecordedDrumHit[i]) << "sample " << i
        << ": regenerate music/drum_hit.cpp with tools/music/drum_hit_tool";
  }
}

TEST(DrumHit, SoundsLikeASnareStroke) {
  const int16_t* hit = kRecordedDrumHit;
  int peakAt = 0;
  for (int i = 0; i < kDrumHitSamples; ++i) {
    if (std::abs(hit[i]) > std::abs(hit[peakAt])) peakAt = i;
  }
  EXPECT_LT(peakAt, 88) << "the stroke peaks in its first 2 ms";
  EXPECT_GT(std::abs(hit[peakAt]), 28000);
  EXPECT_EQ(hit[kDrumHitSamples - 1], 0) << "ends silent, so playback does not click";

  // Pitch drop: with the wires filtered away (two one-pole low-passes at
  // 500 Hz), the first cycles of the body are clearly shorter than the later.
  std::vector<int> rises;
  double a = std::exp(-2 * M_PI * 500 / 44100.0), y1 = 0, y2 = 0, previous = 0;
  for (int i = 0; i < kDrumHitSamples; ++i) {
    y1 = (1 - a) * hit[i] + a * y1;
    y2 = (1 - a) * y1 + a * y2;
    if (previous < 0 && y2 >= 0) rises.push_back(i);
    previous = y2;
  }
  ASSERT_GE(rises.size(), 7u);
  double earlyCycle = (rises[2] - rises[0]) / 2.0, lateCycle = (rises[6] - rises[3]) / 3.0;
  EXPECT_LT(earlyCycle, 0.9 * lateCycle);
  EXPECT_NEAR(44100 / lateCycle, 190, 15) << "resting pitch of the head";

  // Wire noise: real energy around 4 kHz besides the body.
  double wires = 0, body = PowerAt(hit, 0, 882, 200);
  for (double hz = 3000; hz <= 6000; hz += 250) wires += PowerAt(hit, 0, 882, hz);
  EXPECT_GT(wires, 0.05 * body);
}

}  // namespace
