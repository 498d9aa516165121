// The blur halves on the processor: SSE2, four pixels (sixteen channels) at
// a time, rows spread over a small pool of threads that lives as long as
// the process.
#include "render/cpu_blur.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/machine.h"

const float kBlurWeights[8] = {0.134598f, 0.127325f, 0.107778f, 0.081638f, 0.055335f, 0.033562f, 0.018216f, 0.008847f};

namespace {

constexpr int kTaps = 15;  // in the stage's order: centre, +1, -1, +2, -2, ...

// Where each tap of one output pixel reads: the lower of its two texels
// (relative to the pixel) and the upper one's weight in 1/256.
struct Kernel {
  int offset[kTaps];
  int weight[kTaps];
  bool operator==(const Kernel& o) const {
    return std::memcmp(offset, o.offset, sizeof offset) == 0 && std::memcmp(weight, o.weight, sizeof weight) == 0;
  }
};

// The tap positions as the stage computes them (uv + d, uv - d, uv + d*k
// ...), each turned into 1/256 texel rounded to nearest, ties to even,
// less half a texel.
Kernel MakeKernel(float blurness, int count, float centre, int index) {
  Kernel k;
  const float d = kBlurStep * blurness;
  for (int t = 0; t < kTaps; ++t) {
    const int step = (t + 1) / 2;
    const float dk = step == 1 ? d : d * float(step);
    const float s = step == 0 ? centre : (t % 2 ? centre + dk : centre - dk);
    const float scaled = s * float(count) * 256.0f;
    const int fixed = int(std::nearbyint(scaled)) - 128;
    k.offset[t] = (fixed >> 8) - index;
    k.weight[t] = fixed & 255;
  }
  return k;
}

// Sixteen 8-bit channels of a and b mixed by w (w1 = 256 - w), rounded,
// as two registers of 16-bit levels.
inline void Mix16(__m128i va, __m128i vb, __m128i w, __m128i w1, __m128i wHi, __m128i w1Hi, __m128i* lo, __m128i* hi) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  *lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), w1),
                                                   _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), w)),
                                     half),
                       8);
  *hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), w1Hi),
                                                   _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wHi)),
                                     half),
                       8);
}

// A level register (low or high four lanes) as floats level * (1/255).
inline __m128 Levels(__m128i v, bool high) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_mul_ps(_mm_cvtepi32_ps(high ? _mm_unpackhi_epi16(v, zero) : _mm_unpacklo_epi16(v, zero)),
                    _mm_set1_ps(1.0f / 255.0f));
}

// The fifteen mixed taps of sixteen channels summed in the stage's order
// (centre * w0, then + (plus + minus) * wk, each a separate rounding) and
// stored clamped, rounded to nearest with ties to even.
inline void SumAndStore(const __m128i lo[kTaps], const __m128i hi[kTaps], uint8_t* out) {
  const __m128 w0 = _mm_set1_ps(kBlurWeights[0]);
  __m128 sum[4] = {_mm_mul_ps(Levels(lo[0], false), w0), _mm_mul_ps(Levels(lo[0], true), w0),
                   _mm_mul_ps(Levels(hi[0], false), w0), _mm_mul_ps(Levels(hi[0], true), w0)};
  for (int k = 1; k < 8; ++k) {
    const __m128 wk = _mm_set1_ps(kBlurWeights[k]);
    const __m128i *l = &lo[2 * k - 1], *h = &hi[2 * k - 1];
    sum[0] = _mm_add_ps(sum[0], _mm_mul_ps(_mm_add_ps(Levels(l[0], false), Levels(l[1], false)), wk));
    sum[1] = _mm_add_ps(sum[1], _mm_mul_ps(_mm_add_ps(Levels(l[0], true), Levels(l[1], true)), wk));
    sum[2] = _mm_add_ps(sum[2], _mm_mul_ps(_mm_add_ps(Levels(h[0], false), Levels(h[1], false)), wk));
    sum[3] = _mm_add_ps(sum[3], _mm_mul_ps(_mm_add_ps(Levels(h[0], true), Levels(h[1], true)), wk));
  }
  __m128i q[4];
  for (int i = 0; i < 4; ++i) {
    const __m128 v = _mm_min_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_setzero_ps(), sum[i]));
    q[i] = _mm_cvtps_epi32(_mm_mul_ps(v, _mm_set1_ps(255.0f)));  // the default rounding: ties to even
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3])));
}

inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// A run of n bytes (a multiple of 16) where every pixel has the same
// kernel: tap t mixes a[t][x] and b[t][x].
void BlurRun(const uint8_t* const* a, const uint8_t* const* b, const int* weight, int n, uint8_t* out) {
  __m128i w[kTaps], w1[kTaps];
  for (int t = 0; t < kTaps; ++t) {
    w[t] = _mm_set1_epi16(short(weight[t]));
    w1[t] = _mm_set1_epi16(short(256 - weight[t]));
  }
  __m128i lo[kTaps], hi[kTaps];
  for (int x = 0; x < n; x += 16) {
    for (int t = 0; t < kTaps; ++t) Mix16(Load16(a[t] + x), Load16(b[t] + x), w[t], w1[t], w[t], w1[t], &lo[t], &hi[t]);
    SumAndStore(lo, hi, out + x);
  }
}

// One tap of a block of four pixels whose kernels differ: each pixel's
// lower texel in bytes from the block's first pixel, and the weights of
// pixels 0-1 (low) and 2-3 (high) in 16-bit lanes.
struct BlockTap {
  int offset[4];
  bool consecutive;  // the four lower texels are neighbours: one load
  // Each pixel's weight over its four channels, loaded unaligned: a
  // vector's memory is only 8-byte aligned on 32-bit Windows.
  int16_t w[8], w1[8], wHi[8], w1Hi[8];
};

inline __m128i LoadWeights(const int16_t* w) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(w)); }
inline void StoreWeights(int16_t* w, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v); }

inline __m128i Gather4(const uint8_t* base, const int* offset, int extra) {
  int v[4];
  for (int i = 0; i < 4; ++i) std::memcpy(&v[i], base + offset[i] + extra, 4);
  return _mm_setr_epi32(v[0], v[1], v[2], v[3]);
}

void BlurBlocks(const uint8_t* base, const BlockTap* taps, int blocks, uint8_t* out) {
  __m128i lo[kTaps], hi[kTaps];
  for (int blk = 0; blk < blocks; ++blk) {
    const BlockTap* bt = &taps[size_t(blk) * kTaps];
    const uint8_t* p = base + blk * 16;
    for (int t = 0; t < kTaps; ++t) {
      const __m128i va = bt[t].consecutive ? Load16(p + bt[t].offset[0]) : Gather4(p, bt[t].offset, 0);
      const __m128i vb = bt[t].consecutive ? Load16(p + bt[t].offset[0] + 4) : Gather4(p, bt[t].offset, 4);
      Mix16(va, vb, LoadWeights(bt[t].w), LoadWeights(bt[t].w1), LoadWeights(bt[t].wHi), LoadWeights(bt[t].w1Hi),
            &lo[t], &hi[t]);
    }
    SumAndStore(lo, hi, out + blk * 16);
  }
}

// The same threads for every call; the caller takes the first share.
class BlurPool {
 public:
  explicit BlurPool(int threads) : threads_(threads) {
    for (int i = 1; i < threads_; ++i) workers_.emplace_back([this, i] { Work(i); });
  }

  // body(first row, end row) over [0, rows) in one share per thread.
  void Run(int rows, const std::function<void(int, int)>& body) {
    if (threads_ == 1) return body(0, rows);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      body_ = &body;
      rows_ = rows;
      pending_ = threads_ - 1;
      ++generation_;
    }
    start_.notify_all();
    body(0, rows / threads_);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    body_ = nullptr;
  }

 private:
  void Work(int index) {
    long seen = 0;
    for (;;) {
      const std::function<void(int, int)>* body;
      int rows;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        start_.wait(lock, [&] { return generation_ != seen; });
        seen = generation_;
        body = body_;
        rows = rows_;
      }
      (*body)(int(long(rows) * index / threads_), int(long(rows) * (index + 1) / threads_));
      std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }

  const int threads_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(int, int)>* body_ = nullptr;
  int rows_ = 0, pending_ = 0;
  long generation_ = 0;
};

// Never destroyed: the workers wait on it until the process ends.
BlurPool& Pool() {
  static BlurPool* pool = new BlurPool(BlurThreads());
  return *pool;
}

}  // namespace

int RasteriserThreads() {
  if (const char* lp = std::getenv("LP_NUM_THREADS")) {
    char* end = nullptr;
    const long rasteriser = std::strtol(lp, &end, 10);
    if (end != lp && rasteriser >= 0) return int(std::min<long>(rasteriser, 1024));
  }
  return UsableCores();
}

int BlurThreads() {
  static const int threads = std::clamp(std::min({UsableCores(), 16, RasteriserThreads() + 1}), 1, 16);
  return threads;
}

void CpuBlurHorizontal(const uint8_t* src, uint8_t* dst, int width, int height, const float* u, float blurness) {
  // Pixels in the middle of a row share one kernel; where any pixel's own
  // kernel differs, rows go block by block with per-pixel taps.
  const Kernel common = MakeKernel(blurness, width, u[width / 2], width / 2);
  std::vector<Kernel> own(static_cast<size_t>(width));
  bool allCommon = true;
  int pad = 1;
  for (int i = 0; i < width; ++i) {
    own[size_t(i)] = MakeKernel(blurness, width, u[i], i);
    allCommon = allCommon && own[size_t(i)] == common;
    for (int t = 0; t < kTaps; ++t) pad = std::max({pad, -own[size_t(i)].offset[t], own[size_t(i)].offset[t] + 2});
  }
  pad += 4;  // a block's last pixel reads up to three pixels further
  std::vector<BlockTap> taps;
  if (!allCommon) {
    taps.resize(size_t(width / 4) * kTaps);
    for (int blk = 0; blk < width / 4; ++blk) {
      const Kernel* k = &own[size_t(blk) * 4];
      for (int t = 0; t < kTaps; ++t) {
        BlockTap& bt = taps[size_t(blk) * kTaps + t];
        bt.consecutive = true;
        for (int q = 0; q < 4; ++q) {
          bt.offset[q] = (q + k[q].offset[t]) * 4;
          bt.consecutive = bt.consecutive && k[q].offset[t] == k[0].offset[t];
        }
        const short w0 = short(k[0].weight[t]), w1 = short(k[1].weight[t]);
        const short w2 = short(k[2].weight[t]), w3 = short(k[3].weight[t]);
        const __m128i w = _mm_setr_epi16(w0, w0, w0, w0, w1, w1, w1, w1);
        const __m128i wHi = _mm_setr_epi16(w2, w2, w2, w2, w3, w3, w3, w3);
        StoreWeights(bt.w, w);
        StoreWeights(bt.wHi, wHi);
        StoreWeights(bt.w1, _mm_sub_epi16(_mm_set1_epi16(256), w));
        StoreWeights(bt.w1Hi, _mm_sub_epi16(_mm_set1_epi16(256), wHi));
      }
    }
  }
  const int n = width * 4;
  Pool().Run(height, [&](int j0, int j1) {
    // Each row into a copy padded with its edge pixels: the clamp.
    std::vector<uint8_t> padded(size_t(width + 2 * pad) * 4);
    uint8_t* base = &padded[size_t(pad) * 4];
    const uint8_t *a[kTaps], *b[kTaps];
    for (int t = 0; t < kTaps; ++t) a[t] = base + common.offset[t] * 4, b[t] = a[t] + 4;
    for (int j = j0; j < j1; ++j) {
      const uint8_t* row = src + size_t(j) * n;
      for (int p = 0; p < pad; ++p) {
        std::memcpy(&padded[size_t(p) * 4], row, 4);
        std::memcpy(base + size_t(width + p) * 4, row + (width - 1) * 4, 4);
      }
      std::memcpy(base, row, size_t(n));
      uint8_t* out = dst + size_t(j) * n;
      if (allCommon)
        BlurRun(a, b, common.weight, n, out);
      else
        BlurBlocks(base, taps.data(), width / 4, out);
    }
  });
}

void CpuBlurVertical(const uint8_t* src, uint8_t* dst, int width, int height, const float* v, float blurness) {
  const int n = width * 4;
  Pool().Run(height, [&](int j0, int j1) {
    for (int j = j0; j < j1; ++j) {
      const Kernel k = MakeKernel(blurness, height, v[j], j);
      const uint8_t *a[kTaps], *b[kTaps];
      for (int t = 0; t < kTaps; ++t) {
        a[t] = src + size_t(std::min(height - 1, std::max(0, j + k.offset[t]))) * n;
        b[t] = src + size_t(std::min(height - 1, std::max(0, j + k.offset[t] + 1))) * n;
      }
      BlurRun(a, b, k.weight, n, dst + size_t(j) * n);
    }
  });
}
