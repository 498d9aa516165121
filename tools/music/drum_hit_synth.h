// The recorded drum hit: a snare stroke modelled as a struck membrane (two
// drum modes whose pitch drops fast as the head relaxes after the stick),
// a stick click, and the rattle of the snare wires (band-passed noise).
// 1964 samples at 44100 Hz (44.5 ms); the room tail is added later by the
// patch that plays it back, so the hit itself is dry and ends exactly at 0.
//
// Header-only so that the generator tool and the test that checks the
// committed data produce the same samples from the same code.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace drum_hit {

constexpr int kSamples = 1964;
constexpr double kRate = 44100.0;
constexpr double kTwoPi = 6.283185307179586;

// Membrane modes: resting frequency (Hz), how far above it the stroke starts
// (ratio), how fast the pitch settles (s), how fast the mode dies (s), level.
// 190 Hz puts the body near G3; 1.59 is the (1,1) mode of a circular head.
struct DrumMode {
  double restHz, startRatio, settle, decay, level;
};
constexpr DrumMode kModes[] = {
    // rest Hz  start  settle  decay   level
    {190.0, 1.60, 0.0070, 0.0220, 0.62},
    {302.0, 1.45, 0.0050, 0.0120, 0.30},
};

// Snare wires: white noise through a band-pass around 4.2 kHz with a gentle
// high-pass under it, attack 0.4 ms, exponential decay.
constexpr double kWireCentreHz = 4200.0;
constexpr double kWireQ = 0.8;
constexpr double kWireHighpassHz = 900.0;
constexpr double kWireAttack = 0.0004;
constexpr double kWireDecay = 0.0240;
constexpr double kWireLevel = 0.55;

// Stick click: a 0.6 ms raised-cosine pulse at the very start.
constexpr double kClickLength = 0.0006;
constexpr double kClickLevel = 0.35;

// Last 6 ms fade to silence (raised cosine) so playback ends without a click.
constexpr int kFadeSamples = 265;
constexpr double kPeak = 30000.0;  // peak after scaling, below full scale

// The recording chain's saturation: tanh with this drive (relative to the
// dry peak) evens out the stroke the way a compressed close mic does, so the
// hit keeps its weight next to the other drums.
constexpr double kDrive = 2.5;

// 32-bit linear congruential noise (the classic 1103515245 / 12345 pair),
// 15 high bits mapped to -1 .. 1; fixed seed, so the hit never changes.
class WireNoise {
 public:
  double Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<double>((state_ >> 16) & 0x7FFF) / 16383.5 - 1.0;
  }

 private:
  uint32_t state_ = 0x5EED1964u;
};

// Transposed direct-form-II biquad (coefficients from the usual RBJ forms).
struct Biquad {
  double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  double Run(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

inline Biquad BandPass(double hz, double q) {
  double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
  Biquad f;
  f.b0 = alpha / a0;
  f.b1 = 0;
  f.b2 = -alpha / a0;
  f.a1 = -2 * std::cos(w) / a0;
  f.a2 = (1 - alpha) / a0;
  return f;
}

inline Biquad HighPass(double hz, double q) {
  double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
  Biquad f;
  f.b0 = (1 + c) / 2 / a0;
  f.b1 = -(1 + c) / a0;
  f.b2 = (1 + c) / 2 / a0;
  f.a1 = -2 * c / a0;
  f.a2 = (1 - alpha) / a0;
  return f;
}

// The hit before scaling, in arbitrary units.
inline std::array<double, kSamples> RenderDry() {
  std::array<double, kSamples> out{};
  // Membrane: integrate the falling frequency so the phase stays continuous.
  for (const DrumMode& mode : kModes) {
    double phase = 0;
    for (int i = 0; i < kSamples; ++i) {
      double t = i / kRate;
      double hz = mode.restHz * (1 + (mode.startRatio - 1) * std::exp(-t / mode.settle));
      out[i] += mode.level * std::exp(-t / mode.decay) * std::sin(phase);
      phase += kTwoPi * hz / kRate;
    }
  }
  WireNoise noise;
  Biquad band = BandPass(kWireCentreHz, kWireQ), high = HighPass(kWireHighpassHz, 0.707);
  for (int i = 0; i < kSamples; ++i) {
    double t = i / kRate;
    double envelope = (1 - std::exp(-t / kWireAttack)) * std::exp(-t / kWireDecay);
    out[i] += kWireLevel * envelope * high.Run(band.Run(noise.Next())) * 2.5;
  }
  int clickSamples = static_cast<int>(kClickLength * kRate);
  for (int i = 0; i < clickSamples; ++i) {
    out[i] += kClickLevel * 0.5 * (1 - std::cos(kTwoPi * i / clickSamples));
  }
  for (int i = 0; i < kFadeSamples; ++i) {
    out[kSamples - 1 - i] *= 0.5 * (1 - std::cos(3.141592653589793 * i / kFadeSamples));
  }
  return out;
}

// The hit as stored: saturated, scaled to kPeak and rounded to 16 bits.
inline std::array<int16_t, kSamples> Render() {
  std::array<double, kSamples> dry = RenderDry();
  double peak = 0;
  for (double v : dry) peak = std::max(peak, std::fabs(v));
  std::array<int16_t, kSamples> out{};
  for (int i = 0; i < kSamples; ++i) {
    double wet = std::tanh(kDrive * dry[i] / peak) / std::tanh(kDrive);
    out[i] = static_cast<int16_t>(std::lround(wet * kPeak));
  }
  return out;
}

}  // namespace drum_hit
