// Voices, passes and the output conversion. Positions are 32.32 fixed point
// (samples and fraction); a pass runs without per-frame checks up to the
// next loop boundary, the end of a volume ramp or the end of the block.
#include "music/mixer.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELTRANE_MIXER_AVX2 1
#include <immintrin.h>
#else
#define VELTRANE_MIXER_AVX2 0
#endif

#include "music/envelopes.h"
#include "music/sequencer.h"

namespace {

// The step of a 40 Hz note, used in place of a step of 0.
uint64_t LowestStep() {
  uint32_t integer, fraction;
  StepForFrequency(40, &integer, &fraction);
  return uint64_t(integer) << 32 | fraction;
}
const uint64_t kLowestStep = LowestStep();

// Samples to 32.32 fixed point (a multiplication: positions can be negative
// for a moment, past the start of a ping-pong loop at 0).
int64_t Fixed(int32_t samples) { return int64_t(samples) * (int64_t(1) << 32); }

uint32_t RampKey(const XmVoice& v) {
  return static_cast<uint32_t>(v.leftTarget) << 16 | static_cast<uint32_t>(v.rightTarget);
}

// A new ramp whenever the targets moved or the last ramp has run out.
void StartRampIfNeeded(XmVoice& v) {
  if (v.rampFramesLeft != 0 && v.rampKey == RampKey(v)) return;
  v.rampKey = RampKey(v);
  v.rightRampStep = (v.rightTarget * 128 - v.currentRight) >> 7;
  v.leftRampStep = (v.leftTarget * 128 - v.currentLeft) >> 7;
  v.rampFramesLeft = (v.rightRampStep != 0 || v.leftRampStep != 0) ? kRampFrames : 0;
}

// One voice's contribution to one side: (s * volume) / 64 rounded as the
// player always has, then halved.
inline int64_t Scaled(int64_t s, int64_t volume) {
  const int64_t product = s * volume;
  return ((product >> 6) + (product < 0 ? 1 : 0)) >> 1;
}

// Reached the loop end (or start, going backward). False when the voice stopped.
bool HandleBoundary(XmVoice& v) {
  const XmSample& s = *v.sample;
  if (s.loopType == kLoopForward) {
    v.position = s.loopStart + (v.position - s.LoopEnd()) % s.loopLength;
    return true;
  }
  if (s.loopType == kLoopPingPong) {
    const int64_t loopStart = Fixed(s.loopStart), loopEnd = Fixed(s.LoopEnd());
    int64_t p = Fixed(v.position) | v.positionFraction;
    do {
      if (v.direction == 0) {
        p = 2 * loopEnd - p;
        v.direction = 1;
      } else {
        p = 2 * loopStart - p;
        v.direction = 0;
      }
    } while (v.direction ? p < loopStart : p >= loopEnd);
    v.position = static_cast<int32_t>(p >> 32);
    v.positionFraction = static_cast<uint32_t>(p);
    return true;
  }
  v.sample = nullptr;
  v.position = 0;
  v.positionFraction = 0;
  return false;
}

// --- Pass loops ---
// Each mixes `frames` frames of one sample from position p (32.32) moving by
// `step` per frame (negative going backward) into the interleaved
// accumulator, and returns the position after them. The caller has already
// cut the pass at the loop boundary, so no frame needs a check; the guard
// value supplies the sample after the loop end.

// Linear interpolation with 6 extra bits between the sample at p and the next.
inline int64_t Interpolated(const int16_t* data, int64_t p) {
  const int64_t index = p >> 32;
  const uint32_t fraction = static_cast<uint32_t>(p);
  const int32_t s0 = data[index], s1 = data[index + 1];
  return 64 * int64_t(s0) + ((int64_t(s1 - s0) * (fraction >> 1)) >> 25);
}

// A volume ramp is running: both volumes change by their step every frame.
int64_t MixRamped(const int16_t* data, int64_t p, int64_t step, int64_t* out, int frames, int32_t* left,
                  int32_t* right, int32_t leftStep, int32_t rightStep) {
  int32_t l = *left, r = *right;
  for (int i = 0; i < frames; ++i) {
    const int64_t sample = Interpolated(data, p);
    out[0] += Scaled(sample, l);
    out[1] += Scaled(sample, r);
    out += 2;
    l += leftStep;
    r += rightStep;
    p += step;
  }
  *left = l;
  *right = r;
  return p;
}

// Steady volumes that are not a target x 128: a ramp that a new one cut
// short, then settled one step off its target.
int64_t MixSteady(const int16_t* data, int64_t p, int64_t step, int64_t* out, int frames, int32_t left,
                  int32_t right) {
  for (int i = 0; i < frames; ++i) {
    const int64_t sample = Interpolated(data, p);
    out[0] += Scaled(sample, left);
    out[1] += Scaled(sample, right);
    out += 2;
    p += step;
  }
  return p;
}

// Settled volumes, the common case: current = target x 128, for which
// Scaled(s, 128 v) is exactly s * v (the product is a multiple of 128, so
// the shifts and the rounding term cancel).
int64_t MixSettledScalar(const int16_t* data, int64_t p, int64_t step, int64_t* out, int frames, int32_t left,
                         int32_t right) {
  for (int i = 0; i < frames; ++i) {
    const int64_t sample = Interpolated(data, p);
    out[0] += sample * left;
    out[1] += sample * right;
    out += 2;
    p += step;
  }
  return p;
}

#if VELTRANE_MIXER_AVX2
// The two samples at p as one 32-bit value, s0 in the low half.
inline int32_t Pair(const int16_t* data, int64_t p) {
  int32_t pair;
  std::memcpy(&pair, data + (p >> 32), sizeof pair);
  return pair;
}

// The settled loop four frames at a time. The two samples of a frame are
// one unaligned 32-bit load (s0 low, s1 high); the interpolation product
// (17 x 31 bits) is formed in 64-bit lanes, and its shift right by 25 is
// taken as a logical one, whose low 32 bits are the same. An interpolated
// sample lies between 64 s0 and 64 s1 (22 bits), so with |v| < 1024 its
// product with a volume fits 32 bits before the 64-bit accumulation.
__attribute__((target("avx2"))) int64_t MixSettledAvx2(const int16_t* data, int64_t p, int64_t step,
                                                        int64_t* out, int frames, int32_t left, int32_t right) {
  const __m256i lowDwords = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  const __m256i step4 = _mm256_set1_epi64x(4 * step);
  __m256i position = _mm256_add_epi64(_mm256_set1_epi64x(p), _mm256_setr_epi64x(0, step, 2 * step, 3 * step));
  const __m128i vLeft = _mm_set1_epi32(left), vRight = _mm_set1_epi32(right);
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    const __m128i pair = _mm_setr_epi32(Pair(data, p), Pair(data, p + step), Pair(data, p + 2 * step),
                                        Pair(data, p + 3 * step));
    p += 4 * step;
    const __m128i s0 = _mm_srai_epi32(_mm_slli_epi32(pair, 16), 16);
    const __m128i s1 = _mm_srai_epi32(pair, 16);
    const __m128i half = _mm_srli_epi32(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(position, lowDwords)), 1);
    const __m256i product = _mm256_mul_epi32(_mm256_cvtepi32_epi64(_mm_sub_epi32(s1, s0)), _mm256_cvtepu32_epi64(half));
    const __m128i term =
        _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_srli_epi64(product, 25), lowDwords));
    const __m128i sample = _mm_add_epi32(_mm_slli_epi32(s0, 6), term);
    const __m128i l = _mm_mullo_epi32(sample, vLeft), r = _mm_mullo_epi32(sample, vRight);
    __m256i* o = reinterpret_cast<__m256i*>(out + 2 * i);
    _mm256_storeu_si256(o, _mm256_add_epi64(_mm256_loadu_si256(o), _mm256_cvtepi32_epi64(_mm_unpacklo_epi32(l, r))));
    _mm256_storeu_si256(o + 1,
                        _mm256_add_epi64(_mm256_loadu_si256(o + 1), _mm256_cvtepi32_epi64(_mm_unpackhi_epi32(l, r))));
    position = _mm256_add_epi64(position, step4);
  }
  return MixSettledScalar(data, p, step, out + 2 * i, frames - i, left, right);
}

// Asked once, at start-up (the processor model is read first: this may run
// before the run-time library's own start-up code has).
bool HaveAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kHaveAvx2 = HaveAvx2();
#endif

int64_t MixSettled(const int16_t* data, int64_t p, int64_t step, int64_t* out, int frames, int32_t left,
                   int32_t right) {
#if VELTRANE_MIXER_AVX2
  if (kHaveAvx2 && left > -1024 && left < 1024 && right > -1024 && right < 1024)
    return MixSettledAvx2(data, p, step, out, frames, left, right);
#endif
  return MixSettledScalar(data, p, step, out, frames, left, right);
}

}  // namespace

void StartVoice(XmSong& song, XmChannel& channel, const XmSample* sample) {
  XmVoice* active = channel.voice;
  if (active->sample) {
    // The sounding note keeps playing in the other slot and ramps to silence.
    XmVoice* other = song.voices + ((active - song.voices) ^ 1);
    other->voiceVolume = active->voiceVolume;
    other->voicePanning = active->voicePanning;
    other->pendingStart = active->pendingStart;
    other->rightTarget = active->rightTarget;
    other->leftTarget = active->leftTarget;
    other->position = active->position;
    other->stepFraction = active->stepFraction;
    other->stepInteger = active->stepInteger;
    other->rampKey = active->rampKey;
    other->rightRampStep = active->rightRampStep;
    other->leftRampStep = active->leftRampStep;
    active->voiceVolume = active->rightTarget = active->leftTarget = 0;
    channel.voice = active = other;
  }
  active->sample = sample;
  active->position = active->pendingStart;
  active->pendingStart = 0;
  active->positionFraction = 0;
  active->currentRight = active->currentLeft = 0;
  active->rampFramesLeft = 0;
  active->direction = 0;
}

void MixVoice(XmVoice& v, int64_t* accumulator, int frames) {
  int done = 0;
  while (done < frames && v.sample) {
    const XmSample& s = *v.sample;
    int64_t p = Fixed(v.position) | v.positionFraction;
    uint64_t step = uint64_t(v.stepInteger) << 32 | v.stepFraction;
    if (step == 0) step = kLowestStep;

    // Distance to the boundary in the direction of travel; past the loop end
    // (a start offset beyond it) the voice runs on to the end of the data.
    int64_t distance;
    if (v.direction == 0)
      distance = Fixed(v.position >= s.LoopEnd() ? s.length : s.LoopEnd()) - p;
    else
      distance = p - Fixed(s.loopStart);
    if (distance < 0) return;
    // Rounded up, so that every frame of the pass reads inside the loop
    // (the guard value supplies the sample after its end).
    const int64_t toBoundary = static_cast<int64_t>((uint64_t(distance) + step - 1) / step);
    if (toBoundary == 0) {
      if (!HandleBoundary(v)) return;
      continue;
    }

    StartRampIfNeeded(v);
    int pass = frames - done;
    if (toBoundary < pass) pass = static_cast<int>(toBoundary);
    if (v.rampFramesLeft != 0 && v.rampFramesLeft < pass) pass = v.rampFramesLeft;
    const bool reachesBoundary = pass == toBoundary;

    const int64_t signedStep = v.direction ? -static_cast<int64_t>(step) : static_cast<int64_t>(step);
    int32_t right = v.currentRight, left = v.currentLeft;
    int64_t* out = accumulator + 2 * done;
    if (v.rampFramesLeft != 0) {
      p = MixRamped(s.data, p, signedStep, out, pass, &left, &right, v.leftRampStep, v.rightRampStep);
    } else if (left == 0 && right == 0) {
      // A voice at volume 0 with no ramp adds exactly 0 to every frame (a
      // cut note that keeps looping in its slot, a channel at volume 0): it
      // only moves on.
      p += pass * signedStep;
    } else if (left % kRampFrames == 0 && right % kRampFrames == 0) {
      p = MixSettled(s.data, p, signedStep, out, pass, left / kRampFrames, right / kRampFrames);
    } else {
      p = MixSteady(s.data, p, signedStep, out, pass, left, right);
    }
    v.currentRight = right;
    v.currentLeft = left;
    v.position = static_cast<int32_t>(p >> 32);
    v.positionFraction = static_cast<uint32_t>(p);
    if (v.rampFramesLeft) {
      v.rampFramesLeft = static_cast<uint16_t>(v.rampFramesLeft - pass);
      if (v.rampFramesLeft == 0) v.rightRampStep = v.leftRampStep = 0;
    }
    done += pass;
    if (reachesBoundary && !HandleBoundary(v)) return;
  }
}

void MixVoices(XmSong& song, int64_t* accumulator, int frames) {
  const int voices = 2 * song.channelCount;
  for (int i = 0; i < voices; ++i)
    if (song.voices[i].sample) MixVoice(song.voices[i], accumulator, frames);
}

int MixBlock(XmSong& song, int64_t accumulator[2 * kBlockFrames]) {
  std::memset(accumulator, 0, sizeof(int64_t) * 2 * kBlockFrames);
  int frame = 0;
  while (frame < kBlockFrames) {
    if (song.samplesLeft == 0 && !AdvanceTick(song)) return frame;
    const int n = song.samplesLeft < kBlockFrames - frame ? song.samplesLeft : kBlockFrames - frame;
    MixVoices(song, accumulator + 2 * frame, n);
    frame += n;
    song.samplesLeft -= n;
  }
  return kBlockFrames;
}

// |a| div 16320, plus 1 when the remainder is at least 8160, is the same as
// (|a| + 8160) div 16320.
int16_t ConvertAccumulator(int64_t value) {
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t m = (magnitude + kOutputDivisor / 2) / kOutputDivisor;
  if (m >= 32768) m = 32767;
  return static_cast<int16_t>(value < 0 ? -static_cast<int32_t>(m) : static_cast<int32_t>(m));
}

#if VELTRANE_MIXER_AVX2
namespace {

// Four accumulator values to 16 bits, exactly as ConvertAccumulator: values
// are first clamped to +-2^29, beyond which the result is 32767 anyway
// ((2^29 + 8160) / 16320 > 32767); then (|a| + 8160) / 16320 =
// ((|a| + 8160) >> 6) / 255, and for the at most 24-bit quotient y,
// y / 255 = (y * 33686019) >> 33 (33686019 = ceil(2^33 / 255); exact for
// every y below 2^25).
__attribute__((target("avx2"))) inline __m128i ConvertFour(const int64_t* in) {
  const __m256i limit = _mm256_set1_epi64x(int64_t(1) << 29);
  const __m256i lowDwords = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  a = _mm256_blendv_epi8(a, limit, _mm256_cmpgt_epi64(a, limit));
  const __m256i lowest = _mm256_sub_epi64(_mm256_setzero_si256(), limit);
  a = _mm256_blendv_epi8(a, lowest, _mm256_cmpgt_epi64(lowest, a));
  const __m256i negative = _mm256_cmpgt_epi64(_mm256_setzero_si256(), a);
  const __m256i magnitude = _mm256_sub_epi64(_mm256_xor_si256(a, negative), negative);
  const __m256i y = _mm256_srli_epi64(_mm256_add_epi64(magnitude, _mm256_set1_epi64x(kOutputDivisor / 2)), 6);
  const __m256i q = _mm256_srli_epi64(_mm256_mul_epu32(y, _mm256_set1_epi64x(33686019)), 33);
  __m128i m = _mm_min_epi32(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(q, lowDwords)), _mm_set1_epi32(32767));
  const __m128i sign = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(negative, lowDwords));
  return _mm_sub_epi32(_mm_xor_si128(m, sign), sign);
}

__attribute__((target("avx2"))) void ConvertBlockAvx2(const int64_t* accumulator, int16_t* out, int values) {
  int i = 0;
  for (; i + 8 <= values; i += 8) {
    const __m128i packed = _mm_packs_epi32(ConvertFour(accumulator + i), ConvertFour(accumulator + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), packed);
  }
  for (; i < values; ++i) out[i] = ConvertAccumulator(accumulator[i]);
}

}  // namespace
#endif

void ConvertBlock(const int64_t* accumulator, int16_t* out, int frames) {
#if VELTRANE_MIXER_AVX2
  if (kHaveAvx2) return ConvertBlockAvx2(accumulator, out, 2 * frames);
#endif
  for (int i = 0; i < 2 * frames; ++i) out[i] = ConvertAccumulator(accumulator[i]);
}
