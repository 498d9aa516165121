// The sound post effects, measured: the equaliser's gain around 180 Hz, the
// compressor's static curve and pre-delay, and the reverb's decay time and
// level from an impulse and from noise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "music/sound_output_fx.h"
#include "platform/rand.h"

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> Sine(double hz, double amplitude, int frames) {
  std::vector<float> out(2 * frames);
  for (int i = 0; i < frames; ++i)
    out[2 * i] = out[2 * i + 1] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * i / kRate));
  return out;
}

double RmsDb(const std::vector<float>& frames, int from, int to) {
  double sum = 0;
  for (int i = 2 * from; i < 2 * to; ++i) sum += double(frames[i]) * frames[i];
  return 10 * std::log10(sum / (2 * (to - from)));
}

double PeakDb(const std::vector<float>& frames, int from, int to) {
  double peak = 0;
  for (int i = 2 * from; i < 2 * to; ++i) peak = std::max(peak, double(std::fabs(frames[i])));
  return 20 * std::log10(peak);
}

TEST(SoundPostFx, EqualiserLiftsFourDecibelsAt180Hz) {
  ParametricEq eq;
  eq.Configure(kShowEqualiser, kRate);
  EXPECT_NEAR(eq.GainDbAt(180, kRate), 4.0, 1e-6);
  // The bandwidth of 2 semitones lies between the half-gain frequencies.
  EXPECT_NEAR(eq.GainDbAt(180 * std::pow(2.0, -1 / 12.0), kRate), 2.0, 0.05);
  EXPECT_NEAR(eq.GainDbAt(180 * std::pow(2.0, 1 / 12.0), kRate), 2.0, 0.05);
  struct Case {
    double hz, gainDb, tolerance;
  } cases[] = {{180, 4.0, 0.02}, {20, 0.0, 0.1}, {1800, 0.0, 0.1}, {12000, 0.0, 0.02}};
  for (const Case& c : cases) {
    std::vector<float> signal = Sine(c.hz, 0.25, kRate);
    const double before = RmsDb(signal, kRate / 2, kRate);
    ParametricEq fresh;
    fresh.Configure(kShowEqualiser, kRate);
    fresh.Process(signal.data(), kRate);
    EXPECT_NEAR(RmsDb(signal, kRate / 2, kRate) - before, c.gainDb, c.tolerance) << c.hz << " Hz";
  }
}

TEST(SoundPostFx, CompressorStaticCurve) {
  struct Case {
    double inputDb, outputDb;  // steady peak levels, make-up gain of 8 dB included
  } cases[] = {
      {-40, -32}, {-30, -22}, {-22, -14}, {-16, -11}, {-10, -8}, {-4, -5},
  };
  for (const Case& c : cases) {
    Compressor compressor;
    compressor.Configure(kShowCompressor, kRate);
    std::vector<float> signal = Sine(1000, std::pow(10.0, c.inputDb / 20), 2 * kRate);
    compressor.Process(signal.data(), 2 * kRate);
    EXPECT_NEAR(PeakDb(signal, kRate, 2 * kRate), c.outputDb, 0.3) << c.inputDb << " dB in";
  }
  Compressor compressor;
  compressor.Configure(kShowCompressor, kRate);
  EXPECT_DOUBLE_EQ(compressor.StaticGainDb(-30), 0.0);
  EXPECT_DOUBLE_EQ(compressor.StaticGainDb(-22), 0.0);
  EXPECT_DOUBLE_EQ(compressor.StaticGainDb(-2), -10.0);
}

TEST(SoundPostFx, CompressorLetsThePreDelayPass) {
  Compressor compressor;
  compressor.Configure(kShowCompressor, kRate);
  std::vector<float> step(2 * kRate / 10, 0.5f);  // -6 dB from silence
  compressor.Process(step.data(), kRate / 10);
  const double makeup = std::pow(10.0, 8 / 20.0);
  const int predelay = 4 * kRate / 1000;
  EXPECT_NEAR(step[2 * (predelay - 1)], 0.5 * makeup, 1e-4);  // untouched for 4 ms
  EXPECT_LT(step[2 * (predelay + 96)], 0.5 * makeup * 0.5);   // then the attack of 1 ms
  EXPECT_NEAR(20 * std::log10(step[2 * (kRate / 10 - 1)]), -22 + 16 / 2.0 + 8, 0.1);
}

// Schroeder backward integration of the squared response, in dB.
std::vector<double> DecayCurve(const std::vector<float>& frames) {
  std::vector<double> energy(frames.size() / 2);
  double sum = 0;
  for (size_t i = energy.size(); i-- > 0;) {
    sum += double(frames[2 * i]) * frames[2 * i] + double(frames[2 * i + 1]) * frames[2 * i + 1];
    energy[i] = sum;
  }
  for (double& e : energy) e = 10 * std::log10(e / sum);
  return energy;
}

// Time from -5 dB to -35 dB, doubled: the 60 dB decay time (T30).
double DecayTimeSeconds(const std::vector<double>& curve) {
  size_t a = 0, b = 0;
  while (a < curve.size() && curve[a] > -5) ++a;
  b = a;
  while (b < curve.size() && curve[b] > -35) ++b;
  return 2.0 * double(b - a) / kRate;
}

// The octave band around `hz` (audio-EQ cookbook band-pass, both channels).
std::vector<float> OctaveBand(const std::vector<float>& frames, double hz) {
  const double w0 = 2 * kPi * hz / kRate;
  const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2 * 1.0 * w0 / std::sin(w0));
  const double a0 = 1 + alpha, b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w0) / a0, a2 = (1 - alpha) / a0;
  std::vector<float> out(frames.size());
  for (int c = 0; c < 2; ++c) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = c; i < frames.size(); i += 2) {
      const double y = b0 * frames[i] + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = frames[i];
      y2 = y1;
      y1 = y;
      out[i] = static_cast<float>(y);
    }
  }
  return out;
}

TEST(SoundPostFx, ReverbDecaysInThreeSeconds) {
  Reverb reverb;
  reverb.Configure(kShowReverb, kRate);
  const int frames = 6 * kRate;
  std::vector<float> response(2 * frames, 0.0f);
  response[0] = response[1] = 1.0f;
  reverb.Process(response.data(), frames);
  response[0] -= 1.0f;  // the dry impulse
  response[1] -= 1.0f;
  // The body of the reverb (low and middle frequencies) takes 3 s to decay
  // by 60 dB; above the 5 kHz crossover it dies away far sooner, which
  // shortens the broadband figure a little.
  for (double hz : {125.0, 250.0, 500.0})
    EXPECT_NEAR(DecayTimeSeconds(DecayCurve(OctaveBand(response, hz))), 3.0, 0.1) << hz << " Hz";
  EXPECT_NEAR(DecayTimeSeconds(DecayCurve(response)), 3.0, 0.3);
  EXPECT_LT(DecayTimeSeconds(DecayCurve(OctaveBand(response, 8000))), 0.7 * 3.0);
}

TEST(SoundPostFx, ReverbMixIsEighteenDecibelsDown) {
  Reverb reverb;
  reverb.Configure(kShowReverb, kRate);
  const int frames = 5 * kRate;
  // Noise with the weight of music, below the crossover: lowpassed at 1 kHz.
  std::vector<float> noise(2 * frames);
  RandomStream random(7);
  const float k = static_cast<float>(1 - std::exp(-2 * kPi * 1000 / kRate));
  float low = 0;
  for (int i = 0; i < frames; ++i) {
    low += k * (static_cast<float>(random.Next() / 32767.0 - 0.5) - low);
    noise[2 * i] = noise[2 * i + 1] = low;
  }
  std::vector<float> wet = noise;
  reverb.Process(wet.data(), frames);
  for (size_t i = 0; i < wet.size(); ++i) wet[i] -= noise[i];
  EXPECT_NEAR(RmsDb(wet, 3 * kRate, frames) - RmsDb(noise, 3 * kRate, frames), -18.0, 1.5);
}

TEST(SoundPostFx, ChainOn16BitFrames) {
  SoundPostFx fx;
  fx.Configure(kRate);
  std::vector<int16_t> silence(2 * 4096, 0);
  fx.Process(silence.data(), 4096);
  for (int16_t v : silence) ASSERT_EQ(v, 0);
  std::vector<int16_t> loud(2 * kRate);
  for (int i = 0; i < kRate; ++i)
    loud[2 * i] = loud[2 * i + 1] = static_cast<int16_t>(i % 100 < 50 ? 32767 : -32768);
  fx.Process(loud.data(), kRate);
  int clipped = 0;
  for (int16_t v : loud) clipped += v == 32767 || v == -32768;
  EXPECT_GT(clipped, 0);  // saturates rather than wrapping
  EXPECT_LT(clipped, static_cast<int>(loud.size()));
}

}  // namespace
