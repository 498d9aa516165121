// Generators: sine patterns, soft blobs, value noise, fractal noise, the
// radial gradient and pasted bitmaps. The noise and blob generators compute
// one channel plane and write it to every channel in the mask: the
// channels are run independently from the same operands, so they come out
// identical.
#include <algorithm>
#include <cmath>

#include "render/cubic.h"
#include "texgen/operations.h"

namespace {

using Plane = std::vector<uint8_t>;  // one channel, N x N, row-major

void WritePlane(TexGenState& g, int buffer, const Plane& plane, int channelMask) {
  uint8_t* out = g.buffers[buffer].data();
  for (int c = 0; c < 3; ++c) {
    if (!(channelMask & (1 << c))) continue;
    for (size_t i = 0; i < plane.size(); ++i) out[i * 3 + c] = plane[i];
  }
}

template <typename F>
void FillMasked(TexGenState& g, int buffer, int channelMask, F valueAt) {
  const uint32_t n = g.size;
  uint8_t* out = g.buffers[buffer].data();
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const uint8_t v = valueAt(x, y);
      uint8_t* p = out + PixelOffset(n, x, y);
      for (int c = 0; c < 3; ++c)
        if (channelMask & (1 << c)) p[c] = v;
    }
}

// Catmull-Rom through four lattice values, clamped to a byte and truncated.
uint8_t InterpolateLattice(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, float t) {
  const double v = std::clamp(CubicInterpolate(p0, p1, p2, p3, t), 0.0, 255.0);
  return static_cast<uint8_t>(v);
}

// Value noise on a G x G lattice (G = 2^max(octave, 1), at most N) with
// Catmull-Rom interpolation between lattice points, rows first, then
// columns. It tiles seamlessly; with G = N every pixel is a lattice value.
void LatticePlane(uint32_t n, int octave, int seed, Plane& plane) {
  const int exponent = std::max(octave, 1);
  const uint32_t lattice = exponent >= 31 ? n : std::min<uint32_t>(1u << exponent, n);
  const uint32_t spacing = n / lattice, mask = lattice - 1;
  plane.assign(static_cast<size_t>(n) * n, 0);

  // Lattice values, row-major; the seed accumulates every column index in
  // single precision, so the pattern is a fixed, scrambled sine sequence.
  float sf = static_cast<float>(seed);
  for (uint32_t y = 0; y < n; y += spacing)
    for (uint32_t x = 0; x < n; x += spacing) {
      // (x + 1)(y + 1) sf needs at most 45 bits, so the double product is
      // exact, just as an extended-precision product rounded to double.
      // Deliberately unclamped: a sine of exactly 1 gives 256, stored as 0.
      const double product = static_cast<double>(x + 1) * static_cast<double>(static_cast<float>(y + 1)) * sf;
      plane[static_cast<size_t>(y) * n + x] = static_cast<uint8_t>(static_cast<int>((std::sin(product) + 1.0) * 128.0));
      sf = static_cast<float>(static_cast<double>(sf) + x);
    }

  // t = j / S for every step inside a cell.
  std::vector<float> steps(spacing);
  for (uint32_t j = 0; j < spacing; ++j) steps[j] = static_cast<float>(j) / static_cast<float>(spacing);

  // Along each lattice row.
  for (uint32_t y = 0; y < n; y += spacing) {
    uint8_t* row = plane.data() + static_cast<size_t>(y) * n;
    for (uint32_t i = 0; i < lattice; ++i) {
      const uint8_t p0 = row[((i - 1) & mask) * spacing], p1 = row[i * spacing], p2 = row[((i + 1) & mask) * spacing],
                    p3 = row[((i + 2) & mask) * spacing];
      for (uint32_t j = 0; j < spacing; ++j) row[i * spacing + j] = InterpolateLattice(p0, p1, p2, p3, steps[j]);
    }
  }
  // Down every column, between the lattice rows; a whole row at a time, as
  // every column of a cell row uses the same four lattice rows and t.
  for (uint32_t k = 0; k < lattice; ++k) {
    const uint8_t* r0 = plane.data() + static_cast<size_t>((k - 1) & mask) * spacing * n;
    const uint8_t* r1 = plane.data() + static_cast<size_t>(k) * spacing * n;
    const uint8_t* r2 = plane.data() + static_cast<size_t>((k + 1) & mask) * spacing * n;
    const uint8_t* r3 = plane.data() + static_cast<size_t>((k + 2) & mask) * spacing * n;
    // Row j = 0 is the lattice row itself (t = 0 gives p1 exactly).
    for (uint32_t j = 1; j < spacing; ++j) {
      uint8_t* out = plane.data() + (static_cast<size_t>(k) * spacing + j) * n;
      for (uint32_t x = 0; x < n; ++x) out[x] = InterpolateLattice(r0[x], r1[x], r2[x], r3[x], steps[j]);
    }
  }
}

}  // namespace

// --- Sines ---

// The phases shift the pattern by xPhase pixels horizontally and yPhase
// vertically. Deliberately unclamped: sin = cos = 1 gives 256, stored as 0.
void Sines(TexGenState& g, int buffer, int xFrequency, int yFrequency, int xPhase, int yPhase, int channelMask) {
  const uint32_t n = g.size;
  const double fx = RoundToFloat(xFrequency * static_cast<double>(kTwoPi) / n);
  const double fy = RoundToFloat(yFrequency * static_cast<double>(kTwoPi) / n);
  const double px = RoundToFloat(xPhase * fx), py = RoundToFloat(yPhase * fy);
  FillMasked(g, buffer, channelMask, [&](uint32_t x, uint32_t y) {
    const double ay = RoundToFloat(y * fy + py);
    return static_cast<uint8_t>(static_cast<int>((std::sin(x * fx + px) + std::cos(ay) + 2.0) * 64.0));
  });
}

// --- RadialGradient ---

// White at the centre (N/2, N/2), falling linearly to black at the radius
// (in 1/256ths of N) and black beyond. Radius 0 gives black everywhere.
void RadialGradient(TexGenState& g, int buffer, int radius, int channelMask) {
  const uint32_t n = g.size;
  const double r = RoundToFloat(static_cast<double>(n) * radius / 256.0);
  const int centre = static_cast<int>(n / 2);
  FillMasked(g, buffer, channelMask, [&](uint32_t x, uint32_t y) {
    const double dy = centre - static_cast<int>(y), dx = centre - static_cast<int>(x);
    const double d = std::sqrt(dy * dy + dx * dx);
    if (r <= 0.0 || d > r) return uint8_t{0};
    return static_cast<uint8_t>(static_cast<int>(255.0 - 255.0 * d / r));
  });
}

// --- Blobs ---

// Soft squares at positions along two sine sequences. Every blob applies the
// same profile e(u, v) = h - trunc(h q^4), q = sin(u w) sin(v w): 0 at the
// square's centre, h at its edges. Mode 0 takes the minimum, 1 multiplies by
// e twice, 2 subtracts (clamped), 3 adds; 1 and 3 wrap around the byte.
void Blobs(TexGenState& g, int buffer, int count, int radius, int phase, int channelMask, int mode) {
  const uint32_t n = g.size;
  Plane plane(static_cast<size_t>(n) * n, 255);
  const int blobs = static_cast<int>(count * static_cast<int>(n) * static_cast<double>(kInv640));
  const int r = radius * static_cast<int>(n) / 512;
  if (blobs > 0 && r > 0 && mode >= 0 && mode <= 3) {
    const int side = 2 * r;
    const double w = RoundToFloat(RoundToFloat(1.0 / side) * static_cast<double>(kPi));
    const int h = (mode == 0 || mode == 3) ? 255 : 15;
    std::vector<double> sines(side);
    for (int k = 0; k < side; ++k) sines[k] = std::sin(k * w);
    std::vector<int> profile(static_cast<size_t>(side) * side);
    for (int u = 0; u < side; ++u) {
      const double su = RoundToFloat(sines[u]);
      for (int v = 0; v < side; ++v) {
        const double q = RoundToFloat(sines[v] * su);
        const double b = q * q * q * q;
        profile[static_cast<size_t>(u) * side + v] = h - static_cast<int>(h * b);
      }
    }

    float phi = static_cast<float>(phase);
    auto place = [&](auto combine) {
      for (int i = 0; i < blobs; ++i) {
        const int cx = static_cast<int>(2.0 * n * std::sin(static_cast<double>(phi)));
        const float phi2 = static_cast<float>(i + static_cast<double>(phi));
        const int cy = static_cast<int>(2.0 * n * std::sin(static_cast<double>(phi2)));
        phi = phi2;
        for (int u = 0; u < side; ++u) {
          uint8_t* row = plane.data() + static_cast<size_t>(Wrap(int64_t{cy} - r + u, n)) * n;
          const int* e = profile.data() + static_cast<size_t>(u) * side;
          for (int v = 0; v < side; ++v) {
            uint8_t& p = row[Wrap(int64_t{cx} - r + v, n)];
            p = static_cast<uint8_t>(combine(p, e[v]));
          }
        }
      }
    };
    switch (mode) {
      case 0: place([](int p, int e) { return std::min(p, e); }); break;
      case 1: place([](int p, int e) { return p * e * e; }); break;  // modulo 256 by the byte store
      case 2: place([](int p, int e) { return std::max(p - e, 0); }); break;
      default: place([](int p, int e) { return p + e; }); break;     // modulo 256 by the byte store
    }
  }
  WritePlane(g, buffer, plane, channelMask);
}

// --- Noise ---

// Every masked channel is its own run from the same seed.
void LatticeNoise(TexGenState& g, int buffer, int octave, int seed, int channelMask) {
  Plane plane;
  LatticePlane(g.size, octave, seed, plane);
  WritePlane(g, buffer, plane, channelMask);
}

// Lattice octaves firstOctave .. 6 summed with weights 1/2, 1/4, ...
// (integer division per octave), so the sum stays below 256. A first octave
// of 7 or more gives black.
void FractalNoise(TexGenState& g, int buffer, int firstOctave, int seed, int channelMask) {
  const uint32_t n = g.size;
  Plane sum(static_cast<size_t>(n) * n, 0), octave;
  for (int o = firstOctave, k = 1; o < 7; ++o, ++k) {
    LatticePlane(n, o, seed, octave);
    const int weight = 1 << k;
    for (size_t i = 0; i < sum.size(); ++i) sum[i] = static_cast<uint8_t>(sum[i] + octave[i] / weight);
  }
  WritePlane(g, buffer, sum, channelMask);
}

// --- Stamp ---

// Copy (i, j) of the bitmap has its top-left corner at
// (x0 + i (W + xGap), y0 + j (H + yGap)). Every bitmap pixel overwrites the
// buffer, black bits too; pixels at or beyond column or row N are dropped
// (clipped, not wrapped).
void Stamp(TexGenState& g, int buffer, int x, int y, int columns, int rows, int xGap, int yGap, int mode, int width,
           int height, const uint8_t* data) {
  const uint32_t n = g.size;
  const uint32_t w = 8u * width, h = 8u * height;
  const uint32_t x0 = (static_cast<uint32_t>(x) * n) >> 8, y0 = (static_cast<uint32_t>(y) * n) >> 8;
  uint8_t* out = g.buffers[buffer].data();
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const uint64_t left = x0 + uint64_t{static_cast<uint32_t>(i)} * (w + xGap);
      const uint64_t top = y0 + uint64_t{static_cast<uint32_t>(j)} * (h + yGap);
      for (uint32_t by = 0; by < h && top + by < n; ++by)
        for (uint32_t bx = 0; bx < w && left + bx < n; ++bx) {
          const size_t bit = static_cast<size_t>(by) * w + bx;
          uint8_t* p = out + PixelOffset(n, static_cast<uint32_t>(left + bx), static_cast<uint32_t>(top + by));
          if (mode == kStampOneBit) {
            const uint8_t v = (data[bit >> 3] & (0x80 >> (bit & 7))) ? 255 : 0;
            p[0] = p[1] = p[2] = v;
          } else {
            for (int c = 0; c < 3; ++c) p[c] = data[bit * 3 + c];
          }
        }
    }
}
