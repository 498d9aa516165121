// Small neighbourhood filters. Each reads from a private copy of its buffer
// and wraps its coordinates.
#include <algorithm>
#include <cmath>

#include "texgen/operations.h"

// A 5 x 5 diamond kernel whose taps lie `spread` pixels apart:
//
//              1
//          1   2   1
//      1   2   4   2   1        (weights sum to 20)
//          1   2   1
//              1
//
// Spreads are in 1/256ths of min(N, 256), so they mean the same pixel
// distance at 256 and 512. A wide spread gives a sparse, ghosted blur that
// later, narrower passes fill in; spread 0 leaves the image unchanged.
void Blur(TexGenState& g, int buffer, int xSpread, int ySpread) {
  const uint32_t n = g.size;
  const uint32_t m = std::min<uint32_t>(n, 256);
  const int sx = static_cast<int>(m * xSpread / 256), sy = static_cast<int>(m * ySpread / 256);
  const TexGenBuffer src = g.buffers[buffer];
  uint8_t* out = g.buffers[buffer].data();

  // Byte offsets of the five tap columns of every output column.
  std::vector<size_t> columns[5];
  for (int c = 0; c < 5; ++c) {
    columns[c].resize(n);
    for (uint32_t x = 0; x < n; ++x) columns[c][x] = static_cast<size_t>(Wrap(int64_t{x} + (c - 2) * sx, n)) * 3;
  }
  const size_t *l2 = columns[0].data(), *l1 = columns[1].data(), *c0 = columns[2].data(), *r1 = columns[3].data(),
               *r2 = columns[4].data();
  const size_t rowBytes = static_cast<size_t>(n) * 3;
  for (uint32_t y = 0; y < n; ++y) {
    const uint8_t* rows[5];
    for (int r = 0; r < 5; ++r) rows[r] = src.data() + Wrap(int64_t{y} + (r - 2) * sy, n) * rowBytes;
    const uint8_t *u2 = rows[0], *u1 = rows[1], *mid = rows[2], *d1 = rows[3], *d2 = rows[4];
    uint8_t* o = out + y * rowBytes;
    for (uint32_t x = 0; x < n; ++x)
      for (int c = 0; c < 3; ++c) {
        const int sum = u2[c0[x] + c] +                                                          //
                        u1[l1[x] + c] + 2 * u1[c0[x] + c] + u1[r1[x] + c] +                      //
                        mid[l2[x] + c] + 2 * mid[l1[x] + c] + 4 * mid[c0[x] + c] +               //
                        2 * mid[r1[x] + c] + mid[r2[x] + c] +                                    //
                        d1[l1[x] + c] + 2 * d1[c0[x] + c] + d1[r1[x] + c] +                      //
                        d2[c0[x] + c];
        o[x * 3 + c] = static_cast<uint8_t>(sum / 20);
      }
  }
}

// Difference to the pixel two steps up and to the left, around mid grey.
// Deliberately unclamped: a difference beyond +-127 wraps around the byte.
void Emboss(TexGenState& g, int buffer) {
  const uint32_t n = g.size;
  const TexGenBuffer src = g.buffers[buffer];
  uint8_t* out = g.buffers[buffer].data();
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const size_t here = PixelOffset(n, x, y), back = PixelOffset(n, Wrap(int64_t{x} - 2, n), Wrap(int64_t{y} - 2, n));
      for (int c = 0; c < 3; ++c) out[here + c] = static_cast<uint8_t>(src[here + c] - src[back + c] + 128);
    }
}

// A tangent-space normal from the height in channel 0: forward differences
// to the right and downwards, scaled by the strength. Channel 0 carries the
// vertical slope, channel 1 the negated horizontal slope, channel 2 the
// up component; a flat area gives (128, 128, 255).
void NormalMap(TexGenState& g, int buffer, int strength) {
  const uint32_t n = g.size;
  const TexGenBuffer src = g.buffers[buffer];
  uint8_t* out = g.buffers[buffer].data();
  double height[256];  // channel value x 1/255 (float), by value
  for (int v = 0; v < 256; ++v) height[v] = v * static_cast<double>(kInv255);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const double h = height[src[PixelOffset(n, x, y)]];
      const double right = height[src[PixelOffset(n, Wrap(int64_t{x} + 1, n), y)]];
      const double below = height[src[PixelOffset(n, x, Wrap(int64_t{y} + 1, n))]];
      const double dx = RoundToFloat((right - h) * strength), dy = RoundToFloat((below - h) * strength);
      const double len = std::sqrt(dx * dx + dy * dy + 1.0);
      uint8_t* p = out + PixelOffset(n, x, y);
      p[0] = static_cast<uint8_t>(static_cast<int>(128.0 + 127.0 * dy / len));
      p[1] = static_cast<uint8_t>(static_cast<int>(128.0 - 127.0 * dx / len));
      p[2] = static_cast<uint8_t>(static_cast<int>(128.0 + 127.0 / len));
    }
}
