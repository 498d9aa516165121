// Small neighbourhood filters. Each reads from a private copy of its buffer
// and wraps its coordinates.
#include <algorithm>
#include <cmath>
#include <cstring>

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
  const size_t rowBytes = static_cast<size_t>(n) * 3;
  uint8_t* image = g.buffers[buffer].data();

  // The kernel splits by rows: the centre row weighs 1 2 4 2 1, the rows
  // one spread away 1 2 1 and the rows two spreads away 1. Each output row
  // adds those horizontal sums of its five source rows, taken from copies
  // padded with wrapped pixels so the inner loops run straight. All
  // integer, so the grouping of the additions does not change the result.
  const TexGenBuffer src = g.buffers[buffer];
  const size_t d = static_cast<size_t>(sx) * 3, pad = 2 * d;
  std::vector<uint8_t> padded(rowBytes + 2 * pad);
  std::vector<uint16_t> sum(rowBytes);
  auto padRow = [&](uint32_t sourceRow) {
    const uint8_t* row = src.data() + Wrap(sourceRow, n) * rowBytes;
    std::memcpy(padded.data() + pad, row, rowBytes);
    for (int q = 0; q < 2 * sx; ++q) {
      std::memcpy(padded.data() + q * 3, row + Wrap(int64_t{q} - 2 * sx, n) * 3, 3);
      std::memcpy(padded.data() + pad + rowBytes + q * 3, row + Wrap(int64_t{n} + q, n) * 3, 3);
    }
    return padded.data() + pad;
  };
  for (uint32_t y = 0; y < n; ++y) {
    const uint8_t* up2 = src.data() + Wrap(int64_t{y} - 2 * sy, n) * rowBytes;
    const uint8_t* down2 = src.data() + Wrap(int64_t{y} + 2 * sy, n) * rowBytes;
    for (size_t i = 0; i < rowBytes; ++i) sum[i] = static_cast<uint16_t>(up2[i] + down2[i]);
    for (int64_t r : {int64_t{y} - sy, int64_t{y} + sy}) {
      const uint8_t* p = padRow(Wrap(r, n));
      for (size_t i = 0; i < rowBytes; ++i) sum[i] = static_cast<uint16_t>(sum[i] + p[i - d] + 2 * p[i] + p[i + d]);
    }
    const uint8_t* p = padRow(y);
    uint8_t* out = image + y * rowBytes;
    for (size_t i = 0; i < rowBytes; ++i)
      out[i] = static_cast<uint8_t>(
          static_cast<uint16_t>(sum[i] + p[i - pad] + 2 * p[i - d] + 4 * p[i] + 2 * p[i + d] + p[i + pad]) / 20);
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
