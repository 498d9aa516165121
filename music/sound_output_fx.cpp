// Reverb, compressor and equaliser. Floating point is fine here: these run
// once per output frame after the fixed-point mixer, as the output
// device's effects would.
#include "music/sound_output_fx.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

//                                   input dB  mix dB  time ms  HF ratio
const ReverbSettings kShowReverb = {0.0, -18.0, 3000.0, 0.001};
//                                           gain dB  attack  release  threshold  ratio  predelay
const CompressorSettings kShowCompressor = {8.0, 1.0, 200.0, -22.0, 2.0, 4.0};
//                                          centre Hz  bandwidth semitones  gain dB
const EqualiserSettings kShowEqualiser = {180.0, 2.0, 4.0};

namespace {

constexpr double kPi = 3.14159265358979323846;

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Comb and allpass lengths in samples at 44100 Hz (mutually prime-ish, the
// classic tuning); the right channel's lines are longer by kStereoSpread.
constexpr int kCombTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassTuning[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr double kTuningRate = 44100.0;
constexpr float kAllpassGain = 0.5f;
// Above this frequency the decay follows the high-frequency ratio.
constexpr double kCrossoverHz = 5000.0;

int Scaled(int samples, int rate) { return static_cast<int>(std::lround(samples * rate / kTuningRate)); }

// Loop gain for a delay line so that the sound decays by 60 dB in `seconds`.
double LoopGain(int samples, int rate, double seconds) {
  return std::pow(10.0, -3.0 * samples / (rate * seconds));
}

}  // namespace

// --- Reverb ---

// Eight damped combs in parallel and four allpasses in series per channel.
// Each comb's loop filter splits at the crossover (a second-order Butterworth
// lowpass, so that the band below keeps its decay time): below it the loop
// gain gives the reverb time, above it the time scaled by the high-frequency
// ratio. The reverberation is scaled to unit energy gain for white noise,
// then to the mix level.
void Reverb::Configure(const ReverbSettings& s, int rate) {
  const double time = s.reverbTimeMs / 1000.0;
  const double highTime = time * s.highFreqRtRatio;
  const double w0 = 2.0 * kPi * kCrossoverHz / rate;
  const double alpha = std::sin(w0) / (2.0 * std::sqrt(0.5));  // Q = 1/sqrt(2)
  const double a0 = 1.0 + alpha;
  b0_ = static_cast<float>((1.0 - std::cos(w0)) / 2.0 / a0);
  b1_ = static_cast<float>((1.0 - std::cos(w0)) / a0);
  b2_ = b0_;
  a1_ = static_cast<float>(-2.0 * std::cos(w0) / a0);
  a2_ = static_cast<float>((1.0 - alpha) / a0);
  double energy = 0;
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kCombs; ++i) {
      Comb& comb = combs_[c][i];
      const int length = Scaled(kCombTuning[i] + c * kStereoSpread, rate);
      comb.line.assign(length, 0.0f);
      comb.index = 0;
      comb.z1 = comb.z2 = 0;
      const double g = LoopGain(length, rate, time);
      comb.lowGain = static_cast<float>(g);
      comb.highGain = static_cast<float>(LoopGain(length, rate, highTime));
      if (c == 0) energy += 1.0 / (1.0 - g * g);
    }
    for (int i = 0; i < kAllpasses; ++i) {
      allpasses_[c][i].line.assign(Scaled(kAllpassTuning[i] + c * kStereoSpread, rate), 0.0f);
      allpasses_[c][i].index = 0;
    }
  }
  inputGain_ = static_cast<float>(DbToGain(s.inputGainDb));
  wetGain_ = static_cast<float>(DbToGain(s.reverbMixDb) / std::sqrt(energy));
}

void Reverb::Process(float* frames, int count) {
  for (int f = 0; f < count; ++f) {
    float* frame = frames + 2 * f;
    const float input = 0.5f * (frame[0] + frame[1]) * inputGain_;
    for (int c = 0; c < 2; ++c) {
      float wet = 0;
      for (Comb& comb : combs_[c]) {
        const float y = comb.line[comb.index];
        // Transposed direct form II lowpass.
        const float low = b0_ * y + comb.z1;
        comb.z1 = b1_ * y - a1_ * low + comb.z2;
        comb.z2 = b2_ * y - a2_ * low;
        comb.line[comb.index] = input + comb.highGain * y + (comb.lowGain - comb.highGain) * low;
        if (++comb.index == static_cast<int>(comb.line.size())) comb.index = 0;
        wet += y;
      }
      for (Allpass& ap : allpasses_[c]) {
        const float delayed = ap.line[ap.index];
        const float w = wet + kAllpassGain * delayed;
        ap.line[ap.index] = w;
        if (++ap.index == static_cast<int>(ap.line.size())) ap.index = 0;
        wet = delayed - kAllpassGain * w;
      }
      frame[c] += wetGain_ * wet;
    }
  }
}

// --- Compressor ---

void Compressor::Configure(const CompressorSettings& s, int rate) {
  settings_ = s;
  attack_ = static_cast<float>(std::exp(-1.0 / (s.attackMs / 1000.0 * rate)));
  release_ = static_cast<float>(std::exp(-1.0 / (s.releaseMs / 1000.0 * rate)));
  makeup_ = static_cast<float>(DbToGain(s.gainDb));
  gainDb_ = 0;
  sidechain_.assign(std::max<long>(1, std::lround(s.predelayMs / 1000.0 * rate)), 0.0f);
  sideIndex_ = 0;
}

double Compressor::StaticGainDb(double levelDb) const {
  if (levelDb <= settings_.thresholdDb) return 0.0;
  return settings_.thresholdDb + (levelDb - settings_.thresholdDb) / settings_.ratio - levelDb;
}

// Stereo-linked: the louder side's peak drives one gain for both.
void Compressor::Process(float* frames, int count) {
  for (int f = 0; f < count; ++f) {
    float* frame = frames + 2 * f;
    const float level = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
    const float delayed = sidechain_[sideIndex_];
    sidechain_[sideIndex_] = level;
    if (++sideIndex_ == static_cast<int>(sidechain_.size())) sideIndex_ = 0;

    const double levelDb = 20.0 * std::log10(std::max(delayed, 1e-6f));
    const float wanted = static_cast<float>(StaticGainDb(levelDb));
    const float k = wanted < gainDb_ ? attack_ : release_;
    gainDb_ = k * gainDb_ + (1.0f - k) * wanted;
    const float gain = makeup_ * std::pow(10.0f, gainDb_ / 20.0f);
    frame[0] *= gain;
    frame[1] *= gain;
  }
}

// --- Parametric equaliser ---

// The peaking filter of the audio-EQ cookbook, bandwidth in octaves.
void ParametricEq::Configure(const EqualiserSettings& s, int rate) {
  const double a = std::pow(10.0, s.gainDb / 40.0);
  const double w0 = 2.0 * kPi * s.centreHz / rate;
  const double octaves = s.bandwidthSemitones / 12.0;
  const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
  const double a0 = 1.0 + alpha / a;
  b0_ = (1.0 + alpha * a) / a0;
  b1_ = -2.0 * std::cos(w0) / a0;
  b2_ = (1.0 - alpha * a) / a0;
  a1_ = -2.0 * std::cos(w0) / a0;
  a2_ = (1.0 - alpha / a) / a0;
  for (int c = 0; c < 2; ++c) x1_[c] = x2_[c] = y1_[c] = y2_[c] = 0;
}

double ParametricEq::GainDbAt(double hz, int rate) const {
  const double w = 2.0 * kPi * hz / rate;
  // |B(e^jw)| / |A(e^jw)|
  const double br = b0_ + b1_ * std::cos(w) + b2_ * std::cos(2 * w), bi = -b1_ * std::sin(w) - b2_ * std::sin(2 * w);
  const double ar = 1.0 + a1_ * std::cos(w) + a2_ * std::cos(2 * w), ai = -a1_ * std::sin(w) - a2_ * std::sin(2 * w);
  return 10.0 * std::log10((br * br + bi * bi) / (ar * ar + ai * ai));
}

void ParametricEq::Process(float* frames, int count) {
  for (int f = 0; f < count; ++f) {
    for (int c = 0; c < 2; ++c) {
      const double x = frames[2 * f + c];
      const double y = b0_ * x + b1_ * x1_[c] + b2_ * x2_[c] - a1_ * y1_[c] - a2_ * y2_[c];
      x2_[c] = x1_[c];
      x1_[c] = x;
      y2_[c] = y1_[c];
      y1_[c] = y;
      frames[2 * f + c] = static_cast<float>(y);
    }
  }
}

// --- The chain ---

void SoundPostFx::Configure(int rate) {
  reverb.Configure(kShowReverb, rate);
  compressor.Configure(kShowCompressor, rate);
  equaliser.Configure(kShowEqualiser, rate);
}

// Long reverb tails decay into denormal numbers, which are very slow on
// most processors: they are flushed to zero while the chain runs.
class FlushDenormals {
 public:
#if defined(__SSE__)
  FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040); }  // FTZ | DAZ
  ~FlushDenormals() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#endif
};

void SoundPostFx::Process(int16_t* frames, int count) {
  const FlushDenormals flush;
  constexpr int kChunk = 256;
  float buffer[2 * kChunk];
  for (int start = 0; start < count; start += kChunk) {
    const int n = std::min(kChunk, count - start);
    int16_t* chunk = frames + 2 * start;
    for (int i = 0; i < 2 * n; ++i) buffer[i] = chunk[i] / 32768.0f;
    reverb.Process(buffer, n);
    compressor.Process(buffer, n);
    equaliser.Process(buffer, n);
    for (int i = 0; i < 2 * n; ++i)
      chunk[i] = static_cast<int16_t>(std::clamp(std::lround(buffer[i] * 32768.0f), -32768L, 32767L));
  }
}

void ProcessSoundPostFx(int16_t* frames, int count, void* user) {
  static_cast<SoundPostFx*>(user)->Process(frames, count);
}
