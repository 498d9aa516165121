// Geometric remaps: every output pixel is a source pixel taken from
// elsewhere. Each reads from a private copy of its buffer taken first, so
// the buffer can be written while it is read. Coordinates wrap, except in
// Zoom, which only ever reads the top-left corner.
#include <cmath>
#include <cstring>

#include "texgen/operations.h"

namespace {

void CopyPixel(uint8_t* out, const uint8_t* in) { std::memcpy(out, in, 3); }

}  // namespace

void Shift(TexGenState& g, int buffer, int xOffset, int yOffset) {
  const uint32_t n = g.size;
  const uint32_t dx = (static_cast<uint32_t>(xOffset) * n) >> 8, dy = (static_cast<uint32_t>(yOffset) * n) >> 8;
  const TexGenBuffer src = g.buffers[buffer];
  uint8_t* out = g.buffers[buffer].data();
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x)
      CopyPixel(out + PixelOffset(n, x, y), src.data() + PixelOffset(n, Wrap(x + dx, n), Wrap(y + dy, n)));
}

// Point-sampled repetition: the image appears `repeat` times along each axis.
void Tile(TexGenState& g, int buffer, int repeat) {
  const uint32_t n = g.size;
  const TexGenBuffer src = g.buffers[buffer];
  uint8_t* out = g.buffers[buffer].data();
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x)
      CopyPixel(out + PixelOffset(n, x, y),
                src.data() + PixelOffset(n, Wrap(int64_t{repeat} * x, n), Wrap(int64_t{repeat} * y, n)));
}

// Magnifies the top-left N/factor square of buffer 0 to the whole buffer.
void Zoom(TexGenState& g, int factor) {
  const uint32_t n = g.size, f = static_cast<uint32_t>(factor);
  const TexGenBuffer src = g.buffers[0];
  uint8_t* out = g.buffers[0].data();
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) CopyPixel(out + PixelOffset(n, x, y), src.data() + PixelOffset(n, x / f, y / f));
}

// Two passes: rows slide sideways by a sine of the row number, then columns
// slide up or down by a sine of the column number. A negative offset wraps
// through the AND, so it shifts the other way.
void Wave(TexGenState& g, int buffer, int rowFrequency, int columnFrequency, int rowAmplitude, int columnAmplitude) {
  const uint32_t n = g.size;
  const double ampX = RoundToFloat(static_cast<double>(rowAmplitude) * n / 256.0);
  const double ampY = RoundToFloat(static_cast<double>(columnAmplitude) * n / 256.0);
  const double wA = RoundToFloat(rowFrequency * static_cast<double>(kTwoPi) / n);
  const double wB = RoundToFloat(columnFrequency * static_cast<double>(kTwoPi) / n);
  uint8_t* out = g.buffers[buffer].data();

  const TexGenBuffer src = g.buffers[buffer];
  for (uint32_t y = 0; y < n; ++y) {
    const uint32_t off = Wrap(static_cast<int64_t>(std::sin(y * wA) * ampX), n);
    for (uint32_t x = 0; x < n; ++x)
      CopyPixel(out + PixelOffset(n, x, y), src.data() + PixelOffset(n, Wrap(x + off, n), y));
  }
  const TexGenBuffer src2 = g.buffers[buffer];
  for (uint32_t x = 0; x < n; ++x) {
    const uint32_t off = Wrap(static_cast<int64_t>(std::sin(x * wB) * ampY), n);
    for (uint32_t y = 0; y < n; ++y)
      CopyPixel(out + PixelOffset(n, x, y), src2.data() + PixelOffset(n, x, Wrap(y + off, n)));
  }
}

// Moves each pixel by map values: a map value of 255 moves by about
// amount x N / 256 pixels. A map that is the buffer itself is read as it was
// before the operation (each pixel's map values are read before it is
// written, which comes to the same).
void Displace(TexGenState& g, int buffer, int xMap, int yMap, int xMapChannel, int yMapChannel, int xAmount,
              int yAmount) {
  const uint32_t n = g.size;
  const double kx = RoundToFloat(static_cast<double>(xAmount * static_cast<int>(n)) * kInv65280);
  const double ky = RoundToFloat(static_cast<double>(yAmount * static_cast<int>(n)) * kInv65280);
  const TexGenBuffer src = g.buffers[buffer];
  const uint8_t* mx = xMap == buffer ? src.data() : g.buffers[xMap].data();
  const uint8_t* my = yMap == buffer ? src.data() : g.buffers[yMap].data();
  uint8_t* out = g.buffers[buffer].data();
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const size_t at = PixelOffset(n, x, y);
      const int64_t dx = static_cast<int64_t>(mx[at + xMapChannel] * kx);
      const int64_t dy = static_cast<int64_t>(my[at + yMapChannel] * ky);
      CopyPixel(out + at, src.data() + PixelOffset(n, Wrap(x + dx, n), Wrap(y + dy, n)));
    }
}
