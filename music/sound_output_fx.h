// The sound post effects: a reverb, a compressor and a parametric equaliser,
// applied in that order to the output stream (on the audio thread), or to a
// rendered soundtrack. Standard designs: a damped comb-and-allpass reverb
// with a two-band decay, a feed-forward peak compressor with a hard knee,
// and a peaking biquad.
#pragma once

#include <cstdint>
#include <vector>

struct ReverbSettings {
  double inputGainDb;
  double reverbMixDb;      // level of the reverberation against the dry signal
  double reverbTimeMs;     // 60 dB decay time at low and middle frequencies
  double highFreqRtRatio;  // decay time above the crossover, as a fraction of it
};
struct CompressorSettings {
  double gainDb;           // make-up gain after compression
  double attackMs, releaseMs;
  double thresholdDb;      // peak level (dB full scale) above which the gain comes down
  double ratio;
  double predelayMs;       // how long a peak passes before the gain starts to react
};
struct EqualiserSettings {
  double centreHz;
  double bandwidthSemitones;
  double gainDb;
};

// The show's settings.
extern const ReverbSettings kShowReverb;
extern const CompressorSettings kShowCompressor;
extern const EqualiserSettings kShowEqualiser;

// Each effect processes interleaved stereo frames in place, on a full scale
// of +-1. Configure allocates; Process never does.
class Reverb {
 public:
  void Configure(const ReverbSettings& settings, int rate);
  void Process(float* frames, int count);

 private:
  struct Comb {
    std::vector<float> line;
    int index = 0;
    float lowGain = 0, highGain = 0;  // loop gains below and above the crossover
    float z1 = 0, z2 = 0;             // crossover lowpass state
  };
  struct Allpass {
    std::vector<float> line;
    int index = 0;
  };
  static constexpr int kCombs = 8, kAllpasses = 4;
  Comb combs_[2][kCombs];
  Allpass allpasses_[2][kAllpasses];
  float b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;  // crossover lowpass (second order)
  float inputGain_ = 1, wetGain_ = 0;
};

class Compressor {
 public:
  void Configure(const CompressorSettings& settings, int rate);
  void Process(float* frames, int count);
  // Gain reduction the static curve asks for at a peak level (dB, <= 0).
  double StaticGainDb(double levelDb) const;

 private:
  CompressorSettings settings_{};
  float attack_ = 0, release_ = 0;  // one-pole smoothing coefficients
  float gainDb_ = 0;                // smoothed gain reduction
  float makeup_ = 1;
  std::vector<float> sidechain_;    // the pre-delay on the detected level
  int sideIndex_ = 0;
};

class ParametricEq {
 public:
  void Configure(const EqualiserSettings& settings, int rate);
  void Process(float* frames, int count);
  // Magnitude response in dB at a frequency.
  double GainDbAt(double hz, int rate) const;

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_[2] = {}, x2_[2] = {}, y1_[2] = {}, y2_[2] = {};
};

// The chain in its order, on 16-bit frames.
class SoundPostFx {
 public:
  void Configure(int rate);
  void Process(int16_t* frames, int count);

  Reverb reverb;
  Compressor compressor;
  ParametricEq equaliser;
};

// The chain as a buffer processor (user = the SoundPostFx).
void ProcessSoundPostFx(int16_t* frames, int count, void* user);
