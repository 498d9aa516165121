// The sample synthesizer: patch checking, the operation table, every
// generator, processor and envelope, and the normalisation.
//
// Precision is part of the sound: buffers hold floats, every intermediate is
// double unless a float is asked for, and 0.01 is always the float 0.01
// (0.0099999998) multiplied in double, which decides several truncations
// (50 % of 10240 samples is sample 5119).
#include "music/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/cubic.h"

namespace {

constexpr double kHundredth = 0.01f;                // 0.0099999998
constexpr double kRadiansPerHz = 0.00014247587f;    // 2 pi / 44100, single precision
constexpr double kInverseRate = 1.0f / 44100.0f;    // single precision
constexpr double kDriftUnit = 0.0001f;              // detune drift, single precision
constexpr double kPi = 3.1415926;                   // the sine's phase constant, as stored
constexpr int kMultitapTaps = 99;
constexpr int kFoldPassLimit = 51;                  // a fold that has not settled by then gives 0

// --- Reading parameters ---

int U16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
int S8(uint8_t b) { return static_cast<int8_t>(b); }

// What one operation sees: the sample count, the buffers and the noise source.
struct Render {
  int n;
  float* y;  // output buffer
  float* s;  // scratch buffer
  float* controls[kControlBuffers];
  RandomStream* noise;

  const float* Control(uint8_t index) const { return controls[index]; }  // index checked by CheckPatch
  int Draw() { return noise ? noise->Next() : Rand(); }
};

// Generators define all of s[0..n) and then mix it into the output.
void AddScratch(Render& r) {
  for (int i = 0; i < r.n; ++i) r.y[i] += r.s[i];
}

// The waveform generators' amplitude control and inversion, applied after the
// wave is complete (saw and triangle build each sample on the previous one).
void ApplyAmplitude(Render& r, const float* ac, bool invert) {
  const double sign = invert ? -1.0 : 1.0;
  for (int i = 0; i < r.n; ++i) r.s[i] = static_cast<float>(r.s[i] * (ac[i] * sign));
}

// --- Generators ---

void Noise(const uint8_t* p, Render& r) {
  const int amplitude = U16(p + 1);
  const float* c = r.Control(p[3]);
  for (int i = 0; i < r.n; ++i) {
    const int m = static_cast<int>(amplitude * static_cast<double>(c[i]));
    // The remainder takes the sign of rand(), so a negative m (from a negative
    // control) gives |m| .. 3|m| - 2 rather than a centred range.
    r.s[i] = m != 0 ? static_cast<float>(2 * (r.Draw() % m) - m) : 0.0f;
  }
  AddScratch(r);
}

// Shared layout of saw, sine, square and triangle.
struct Wave {
  int v;             // frequency >> 1
  double amplitude;  // A
  const float* fc;
  const float* ac;
  bool invert;
};

Wave ReadWave(const uint8_t* p, const Render& r) {
  return {U16(p + 1) >> 1, static_cast<double>(U16(p + 3)), r.Control(p[5]), r.Control(p[6]), p[7] == 1};
}

void Saw(const uint8_t* p, Render& r) {
  const Wave w = ReadWave(p, r);
  const int g = w.v >> 1;
  const double a = w.amplitude;
  if (r.n == 0) return;
  r.s[0] = static_cast<float>(-a);
  int counter = 1;
  for (int i = 1; i < r.n; ++i) {
    const double period = kSynthRate / ((w.fc[i] + 1.0) * g);  // infinite for g = 0: one endless ramp
    ++counter;
    // The 0.5 is added at every sample: the ramp climbs a little faster than 2A per period.
    r.s[i] = static_cast<float>(r.s[i - 1] + 2.0 * a / period + 0.5);
    if (counter > std::trunc(period + 0.5)) {
      r.s[i] = static_cast<float>(-a);
      counter = 0;
    }
  }
  ApplyAmplitude(r, w.ac, w.invert);
  AddScratch(r);
}

void Sine(const uint8_t* p, Render& r) {
  const Wave w = ReadWave(p, r);
  const double sign = w.invert ? -1.0 : 1.0;
  for (int i = 0; i < r.n; ++i) {
    // The phase comes from the sample index, not an accumulator, so a moving
    // frequency control bends the pitch further than the control alone.
    const double e = w.v * (w.fc[i] + 1.0);
    const float amplitude = static_cast<float>(w.amplitude * w.ac[i]);
    r.s[i] = e == 0 ? 0.0f : static_cast<float>(std::sin(i * kPi / (kSynthRate / e)) * amplitude * sign);
  }
  AddScratch(r);
}

void Square(const uint8_t* p, Render& r) {
  const Wave w = ReadWave(p, r);
  const float high = static_cast<float>(w.amplitude), low = static_cast<float>(-w.amplitude);
  if (r.n == 0) return;
  r.s[0] = high;
  int counter = 1;
  for (int i = 1; i < r.n; ++i) {
    // A control of 0 makes the period infinite, and then every sample is +A
    // (the first half of a period that never ends), whatever the level was.
    const double period = kSynthRate / (w.v * static_cast<double>(w.fc[i]));
    if (counter <= period / 2) {
      r.s[i] = high;
      ++counter;
    } else {
      r.s[i] = low;
      ++counter;
      if (counter > period) counter = 0;
    }
  }
  ApplyAmplitude(r, w.ac, w.invert);
  AddScratch(r);
}

void Triangle(const uint8_t* p, Render& r) {
  const Wave w = ReadWave(p, r);
  const double a = w.amplitude;
  if (r.n == 0) return;
  // Starts a quarter period in, at 0 rising. Frequency 0 or 1 (v = 0) has no
  // period at all and stays at 0 (H = 0 below).
  int counter = w.v != 0 ? kSynthRate / (4 * w.v) : 0;
  r.s[0] = 0.0f;
  for (int i = 1; i < r.n; ++i) {
    const double h = w.v * static_cast<double>(w.fc[i]);
    const double half = std::trunc(kSynthRate / (2.0 * h) + 0.5);
    const double step = std::trunc(4.0 * a * h * kInverseRate + 0.5);  // whole-number steps
    if (counter < half) {
      ++counter;
      r.s[i] = static_cast<float>(r.s[i - 1] + step);
    } else {
      ++counter;
      if (kSynthRate / h < counter) {
        counter = 0;
        r.s[i] = static_cast<float>(-a);
      } else {
        r.s[i] = static_cast<float>(r.s[i - 1] - step);
      }
    }
  }
  ApplyAmplitude(r, w.ac, w.invert);
  AddScratch(r);
}

// Sparse mode: low bytes become (value - 128) * 256; zero words are gaps
// between key points, which a Catmull-Rom curve at 0.8 of their level joins.
void InterpolateSparse(std::vector<int16_t>& words) {
  const int count = static_cast<int>(words.size());
  for (int16_t& word : words) word = static_cast<int16_t>(((word & 0xFF) - 128) * 256);
  auto next = [&](int from) {
    for (int k = from; k < count; ++k)
      if (words[k] != 0) return k;
    return -1;
  };
  const int first = next(0);
  const int e0 = first < 0 ? -1 : next(first + 1);
  const int f0 = e0 < 0 ? -1 : next(e0 + 1);
  if (f0 < 0) return;
  int e = e0, f = f0, g = f0;
  float k0 = words[first], k1 = words[e], k2 = words[f];
  // With no fourth key point found, the third one stands in for it.
  float k3 = k2;
  int search = f + 1;
  while (search < count) {
    const int found = next(search);
    if (found >= 0) {
      k3 = words[found];
      g = found;
      search = found + 2;  // deliberate: the word right after a key point is never a key point
    } else {
      search = count;
    }
    const int span = f - e;
    for (int j = 0; j < span; ++j) {
      const float t = static_cast<float>(static_cast<double>(j) / span);
      const double value = std::trunc(0.8 * CubicInterpolate(k0, k1, k2, k3, t));
      words[e + j] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(value)));  // kept to 16 bits
    }
    k0 = k1;
    k1 = k2;
    k2 = k3;
    e = f;
    f = g;
  }
}

void Pcm(const uint8_t* p, Render& r) {
  const int mode = p[1], loop = p[2];
  const uint32_t size = U32(p + 3);
  const uint8_t* data = p + 7;
  std::vector<int16_t> words(size >> 1);
  for (size_t k = 0; k < words.size(); ++k)
    words[k] = static_cast<int16_t>(static_cast<uint16_t>(data[2 * k] | data[2 * k + 1] << 8));
  if (mode == 1) InterpolateSparse(words);

  const int w = static_cast<int>(words.size());
  const int count = w == 0 ? 0 : loop == 1 ? r.n : std::min(w, r.n);
  for (int i = 0, j = 0; i < count; ++i) {
    r.s[i] = words[j];
    if (++j == w) j = 0;
  }
  for (int i = count; i < r.n; ++i) r.s[i] = 0.0f;
  AddScratch(r);
}

// --- Processors (in place on the output, from sample 0 upwards) ---

void Gain(const uint8_t* p, Render& r) {
  const double gain = S8(p[1]) * kHundredth;
  const float* c = r.Control(p[2]);
  for (int i = 0; i < r.n; ++i) r.y[i] = static_cast<float>(gain * c[i] * r.y[i]);
}

// Two-pole resonator with unity gain at DC; single-precision state. The
// output is clamped to 16 bits, the state keeps the unclamped value.
void Lowpass(const uint8_t* p, Render& r) {
  const int cutoff = U16(p + 1), resonance = p[3];
  const float* cc = r.Control(p[4]);
  const float* qc = r.Control(p[5]);
  float state = 0.0f, velocity = 0.0f;
  double lastW = 0.0, cosW = 1.0;  // cos is only recomputed when w changes
  for (int i = 0; i < r.n; ++i) {
    const double w = cutoff * static_cast<double>(cc[i]) * kRadiansPerHz;
    if (w != lastW) {
      lastW = w;
      cosW = std::cos(w);
    }
    const double radius = 1.0 - w / (w + 2.0 * (0.5 / (w + 1.0) + resonance * static_cast<double>(qc[i])) - 2.0);
    const float r1 = static_cast<float>(radius);
    const float r2 = static_cast<float>(radius * radius);
    const double g = static_cast<float>(r2 + 1.0) - 2.0 * r1 * cosW;
    const double push = velocity + g * (static_cast<double>(r.y[i]) - state);
    state = static_cast<float>(state + push);
    velocity = static_cast<float>(r2 * push);
    r.y[i] = state > 32767.0f ? 32767.0f : state < -32768.0f ? -32768.0f : state;
  }
}

// The input minus a two-stage resonant low-pass. Both stages use the
// resonance factor of the first cutoff.
void Highpass(const uint8_t* p, Render& r) {
  const double f1 = U16(p + 1) / 32768.0, q1 = p[3] * kHundredth;
  const double f2 = U16(p + 4) / 32768.0, q2 = p[6] * kHundredth;
  const float* c1 = r.Control(p[7]);
  const float* c2 = r.Control(p[8]);
  const float* c3 = r.Control(p[9]);
  const float* c4 = r.Control(p[10]);
  double u1 = 0, u2 = 0, u3 = 0, u4 = 0;
  for (int i = 0; i < r.n; ++i) {
    const double cut1 = f1 * c1[i], cut2 = f2 * c3[i];
    const double res1 = static_cast<float>(q1 * c2[i]), res2 = static_cast<float>(q2 * c4[i]);
    const double k = static_cast<float>(1.0 / (1.0 - cut1) + 1.0);
    const double x = r.y[i];
    u1 = u1 + cut1 * (x - u1 + k * res1 * (u1 - u2)) + 1e-24;  // 1e-24 on every sample keeps denormals away
    u2 = u2 + cut1 * (u1 - u2);
    u3 = u3 + cut2 * (u2 - u3 + k * res2 * (u3 - u4)) + 1e-24;
    u4 = u4 + cut2 * (u3 - u4);
    r.y[i] = static_cast<float>(x - u4);
  }
}

// Feedback echo: y[i - D] already carries the earlier echoes. A negative
// delay (unused by the stored patches) reads ahead instead, without feedback.
void Echo(const uint8_t* p, Render& r) {
  const double gain = S8(p[1]) * kHundredth;
  const int delay = static_cast<int>(S8(p[2]) * r.n * kHundredth);
  const int begin = std::max(delay, 0), end = std::min(r.n, r.n + delay);
  for (int i = begin; i < end; ++i) r.y[i] = static_cast<float>(r.y[i] + gain * r.y[i - delay]);
}

// 99 taps at multiples of the spacing, tap t weighted gain/t, each added in
// turn to the float sample (sample 0 is never a source). With spacing 0 every
// tap reads the sample itself: a fixed boost of prod(1 + gain/t).
void Multitap(const uint8_t* p, Render& r) {
  const double gain = S8(p[1]) * kHundredth;
  const int spacing = S8(p[2]) * 40;
  double weight[kMultitapTaps + 1];
  for (int t = 1; t <= kMultitapTaps; ++t) weight[t] = gain * (1.0 / t);
  float* y = r.y;
  const int n = r.n;

  if (spacing == 0) {
    // Samples are independent: taps outside, samples inside, in blocks that stay in cache.
    constexpr int kBlock = 256;
    for (int b = 1; b < n; b += kBlock) {
      const int end = std::min(n, b + kBlock);
      for (int t = 1; t <= kMultitapTaps; ++t)
        for (int i = b; i < end; ++i) y[i] = static_cast<float>(y[i] + weight[t] * y[i]);
    }
  } else if (spacing > 0) {
    // Every source of the samples in [b, b + spacing) lies before b and is
    // final, so within such a block the samples are independent and the taps
    // can run outside while each sample still adds them in order 1..99.
    for (int b = 0; b < n; b += spacing) {
      const int end = std::min(n, b + spacing);
      for (int t = 1; t <= kMultitapTaps; ++t) {
        const int offset = t * spacing;
        if (end <= offset + 1) break;  // later taps reach before sample 1 for the whole block
        const float* source = y - offset;
        for (int i = std::max(b, offset + 1); i < end; ++i) y[i] = static_cast<float>(y[i] + weight[t] * source[i]);
      }
    }
  } else {
    // Negative spacing (unused by the stored patches) reads ahead; sources at n and beyond are silence.
    for (int i = 0; i < n; ++i) {
      float sum = y[i];
      for (int t = 1; t <= kMultitapTaps; ++t) {
        const int j = i - t * spacing;
        if (j >= n) break;
        sum = static_cast<float>(sum + weight[t] * y[j]);
      }
      y[i] = sum;
    }
  }
}

// Lays a copy read from further ahead, running slightly fast, over the dry
// signal. Reads at n and beyond are silence (the guard sample), and so are
// reads before 0, which only negative parameters reach.
void Detune(const uint8_t* p, Render& r) {
  const int offset = S8(p[1]) * 10, drift = S8(p[2]);
  double position = 0.0;
  for (int i = 0; i < r.n; ++i) {
    int j = i + static_cast<int>(position + offset);
    position += drift * kDriftUnit;
    if (j > r.n) j = r.n;
    r.y[i] = static_cast<float>(r.y[i] + (j >= 0 ? r.y[j] : 0.0f));
  }
}

void Fold(const uint8_t* p, Render& r) {
  const double drive = S8(p[1]) * 0.5, post = S8(p[2]) * 0.5;
  for (int i = 0; i < r.n; ++i) {
    double x = drive * r.y[i];
    x = x < -32767.0 ? -32767.0 : x > 32768.0 ? 32768.0 : x;
    x *= post;
    for (int pass = 0; x > 32768.0 || x < -32767.0;) {
      if (x > 32768.0) x = 65536.0 - x;
      if (x < -32767.0) x = -x - 65534.0;
      if (++pass == kFoldPassLimit) {
        x = 0.0;
        break;
      }
    }
    r.y[i] = static_cast<float>(x);
  }
}

// --- Envelopes ---

// A straight line from fromLevel to toLevel (percent) over from..to (percent
// of n). Starting above 100 % or lasting 0 writes nothing; the part past n is
// cut. Samples before 0 (reached only by negative durations in front) are
// skipped along the same line.
void EnvelopeSegment(float* buffer, int from, int fromLevel, int to, int toLevel, int n) {
  if (from > 100 || to == from) return;
  const float length = static_cast<float>((to - from) * kHundredth * n);
  const int start = static_cast<int>(n * kHundredth * from);
  if (length == 0) return;
  const double step = (toLevel - fromLevel) * kHundredth / length;
  double value = fromLevel * kHundredth;
  const int end = std::min(start + static_cast<int>(length), n);
  for (int i = start; i < end; ++i) {
    if (i >= 0) buffer[i] = static_cast<float>(value);
    value += step;
  }
}

void Envelope(const uint8_t* p, Render& r) {
  float* buffer = r.controls[p[0] - kOpEnvelope];
  const int delay = p[1], attack = p[2], hold = S8(p[3]), decay = S8(p[4]), sustain = S8(p[5]);
  const int sustainLevel = S8(p[6]), release = S8(p[7]), peak = S8(p[8]), base = S8(p[9]);
  const int attackEnd = delay + attack, holdEnd = attackEnd + hold, decayEnd = holdEnd + decay;
  const int sustainEnd = decayEnd + sustain, releaseEnd = sustainEnd + release;
  EnvelopeSegment(buffer, delay, base, attackEnd, peak, r.n);
  EnvelopeSegment(buffer, attackEnd, peak, holdEnd, peak, r.n);
  EnvelopeSegment(buffer, holdEnd, peak, decayEnd, sustainLevel, r.n);
  EnvelopeSegment(buffer, decayEnd, sustainLevel, sustainEnd, sustainLevel, r.n);
  EnvelopeSegment(buffer, sustainEnd, sustainLevel, releaseEnd, base, r.n);
}

// --- The operation table ---

using Operation = void (*)(const uint8_t* p, Render& r);

struct OperationRow {
  const char* name;
  Operation run;       // null: not an operation
  int size;            // bytes including the opcode (pcm: before its data)
  int firstControl;    // byte offset of the first control index
  int controlCount;
};

const OperationRow kOperations[] = {
    // name       run        size  first control, count
    {"noise",     Noise,     4,    3, 1},  // 0x00
    {"saw",       Saw,       8,    5, 2},  // 0x01
    {"sine",      Sine,      8,    5, 2},  // 0x02
    {"square",    Square,    8,    5, 2},  // 0x03
    {"triangle",  Triangle,  8,    5, 2},  // 0x04
    {"gain",      Gain,      3,    2, 1},  // 0x05
    {"lowpass",   Lowpass,   6,    4, 2},  // 0x06
    {"echo",      Echo,      3,    0, 0},  // 0x07
    {"detune",    Detune,    3,    0, 0},  // 0x08
    {"fold",      Fold,      3,    0, 0},  // 0x09
    {nullptr,     nullptr,   0,    0, 0},  // 0x0A unused
    {"highpass",  Highpass,  11,   7, 4},  // 0x0B
    {nullptr,     nullptr,   0,    0, 0},  // 0x0C unused
    {"pcm",       Pcm,       7,    0, 0},  // 0x0D (+ its data)
    {"multitap",  Multitap,  3,    0, 0},  // 0x0E
};
constexpr int kOperationCount = sizeof(kOperations) / sizeof(kOperations[0]);
const OperationRow kEnvelopeRow = {"envelope", Envelope, 10, 0, 0};

const OperationRow* RowFor(uint8_t opcode) {
  if (opcode > kOpEnvelope && opcode <= kOpEnvelope + kControlBuffers - 1) return &kEnvelopeRow;
  if (opcode < kOperationCount && kOperations[opcode].run) return &kOperations[opcode];
  return nullptr;
}

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

std::string At(size_t position) { return " at byte " + std::to_string(position); }

}  // namespace

int PatchSampleCount(const SynthPatch& patch) {
  return patch.size < 2 ? 0 : U16(patch.bytes) * kLengthUnit;
}

bool CheckPatch(const SynthPatch& patch, std::string* error) {
  if (!patch.bytes || patch.size < 2) return Fail(error, "the patch is too short to hold its length");
  const int units = U16(patch.bytes);
  if (units > kMaxLengthUnits)
    return Fail(error, "the length of " + std::to_string(units) + " units exceeds 1024");
  size_t pos = 2;
  while (pos < patch.size && patch.bytes[pos] != kOpEnd) {
    const uint8_t opcode = patch.bytes[pos];
    const OperationRow* row = RowFor(opcode);
    if (!row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", opcode);
      return Fail(error, std::string("unknown opcode ") + hex + At(pos));
    }
    size_t size = row->size;
    if (patch.size - pos < size) return Fail(error, std::string(row->name) + At(pos) + " runs past the end");
    if (opcode == kOpPcm) {
      const uint32_t data = U32(patch.bytes + pos + 3);
      if (patch.size - pos - size < data)
        return Fail(error, "pcm" + At(pos) + " declares " + std::to_string(data) + " data bytes past the end");
      size += data;
    }
    for (int k = 0; k < row->controlCount; ++k) {
      const int index = S8(patch.bytes[pos + row->firstControl + k]);
      if (index < 0 || index >= kControlBuffers)
        return Fail(error, "control index " + std::to_string(index) + At(pos + row->firstControl + k) +
                               " is outside 0..8");
    }
    pos += size;
  }
  if (pos >= patch.size) return Fail(error, "the patch has no end marker");
  return true;
}

void ResetSynthBuffers(int n, SynthBuffers* buffers) {
  buffers->n = n;
  buffers->output.assign(n + 1, 0.0f);
  buffers->scratch.assign(n + 1, 0.0f);
  buffers->controls[0].assign(n + 1, 1.0f);
  for (int k = 1; k < kControlBuffers; ++k) buffers->controls[k].assign(n + 1, 0.0f);
}

bool RunSynthChain(const SynthPatch& patch, SynthBuffers* buffers, RandomStream* noise, std::string* error) {
  if (!CheckPatch(patch, error)) return false;
  const int n = PatchSampleCount(patch);
  if (buffers->n != n || buffers->output.size() != static_cast<size_t>(n) + 1)
    return Fail(error, "the buffers are not prepared for the patch's " + std::to_string(n) + " samples");
  Render r{n, buffers->output.data(), buffers->scratch.data(), {}, noise};
  for (int k = 0; k < kControlBuffers; ++k) r.controls[k] = buffers->controls[k].data();
  for (size_t pos = 2; patch.bytes[pos] != kOpEnd;) {
    const OperationRow* row = RowFor(patch.bytes[pos]);
    row->run(patch.bytes + pos, r);
    pos += row->size + (patch.bytes[pos] == kOpPcm ? U32(patch.bytes + pos + 3) : 0);
  }
  return true;
}

void NormaliseSynthOutput(float* y, int n) {
  int peak = 0;
  for (int i = 0; i < n; ++i) {
    // |trunc(y)| reduced to 16 bits; infinities and NaN give NaN and never count.
    const double wrapped = std::fmod(std::fabs(std::trunc(static_cast<double>(y[i]))), 65536.0);
    if (wrapped < 32768.0 && wrapped > peak) peak = static_cast<int>(wrapped);
  }
  if (peak == 0) return;  // silence stays silent
  const double scale = 32767.0 / peak;
  for (int i = 0; i < n; ++i) y[i] = static_cast<float>(y[i] * scale);
}

int RenderPatch(const SynthPatch& patch, std::vector<float>* output, RandomStream* noise, std::string* error,
                SynthBuffers* buffers) {
  if (!CheckPatch(patch, error)) return -1;
  SynthBuffers local;
  SynthBuffers& b = buffers ? *buffers : local;
  const int n = PatchSampleCount(patch);
  ResetSynthBuffers(n, &b);
  RunSynthChain(patch, &b, noise, error);
  NormaliseSynthOutput(b.output.data(), n);
  output->assign(b.output.begin(), b.output.begin() + n);
  return n;
}
