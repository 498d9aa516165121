// The texture operations on small hand-checked fixtures: rounding, clamps,
// byte wrap-around, wrap versus clip, and the float constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "render/cubic.h"
#include "texgen/operations.h"

namespace {

using Pixel = std::array<int, 3>;

TexGenState MakeState(uint32_t n) {
  TexGenState g;
  ResetWorkBuffers(g, n);
  return g;
}

void FillPixels(TexGenState& g, int buffer, const std::function<Pixel(int x, int y)>& f) {
  for (uint32_t y = 0; y < g.size; ++y)
    for (uint32_t x = 0; x < g.size; ++x) {
      const Pixel p = f(x, y);
      for (int c = 0; c < 3; ++c) g.buffers[buffer][PixelOffset(g.size, x, y) + c] = static_cast<uint8_t>(p[c]);
    }
}

void FillValue(TexGenState& g, int buffer, int v) { FillPixels(g, buffer, [v](int, int) { return Pixel{v, v, v}; }); }

Pixel At(const TexGenState& g, int buffer, int x, int y) {
  const uint8_t* p = &g.buffers[buffer][PixelOffset(g.size, x, y)];
  return {p[0], p[1], p[2]};
}

// Every pixel holds its own coordinates, so a remap shows where it read from.
Pixel Coordinates(int x, int y) { return {x, y, 7}; }

// --- Per-byte arithmetic ---

TEST(TexGenArithmetic, ByteRulesOnSingleValues) {
  struct Case {
    const char* name;
    int a, b;
    std::function<void(TexGenState&)> run;
    int expected;
  };
  const Case cases[] = {
      {"Multiply 255 x 255 truncates", 255, 255, [](TexGenState& g) { Multiply(g, 0, 1); }, 254},
      {"Multiply 128 x 1 truncates to 0", 128, 1, [](TexGenState& g) { Multiply(g, 0, 1); }, 0},
      {"Add clamps at 255", 200, 100, [](TexGenState& g) { Add(g, 0, 1); }, 255},
      {"Add below the clamp", 20, 30, [](TexGenState& g) { Add(g, 0, 1); }, 50},
      {"Lighten keeps the larger", 20, 30, [](TexGenState& g) { Lighten(g, 0, 1); }, 30},
      {"Subtract clamps at 0", 10, 20, [](TexGenState& g) { Subtract(g, 0, 1); }, 0},
      {"Subtract", 200, 20, [](TexGenState& g) { Subtract(g, 0, 1); }, 180},
      {"Blend weight 0 keeps A", 77, 200, [](TexGenState& g) { Blend(g, 0, 1, 0); }, 77},
      {"Blend weight 255 gives B", 77, 200, [](TexGenState& g) { Blend(g, 0, 1, 255); }, 200},
      {"Blend weight 0 keeps A at white", 255, 0, [](TexGenState& g) { Blend(g, 0, 1, 0); }, 255},
      {"Blend weight 128 of black and white", 0, 255, [](TexGenState& g) { Blend(g, 0, 1, 128); }, 128},
      {"Invert", 70, 0, [](TexGenState& g) { Invert(g, 0); }, 185},
      {"Brightness 128 is the identity", 77, 0, [](TexGenState& g) { Brightness(g, 0, 128); }, 77},
      {"Brightness 64 on white", 255, 0, [](TexGenState& g) { Brightness(g, 0, 64); }, 127},
      {"Brightness clamps at 0", 100, 0, [](TexGenState& g) { Brightness(g, 0, 0); }, 0},
      {"Brightness clamps at 255", 200, 0, [](TexGenState& g) { Brightness(g, 0, 255); }, 255},
      {"ScaleChannels 128 is unity", 201, 0, [](TexGenState& g) { ScaleChannels(g, 0, 128, 128, 128); }, 201},
      {"ScaleChannels truncates", 201, 0, [](TexGenState& g) { ScaleChannels(g, 0, 64, 64, 64); }, 100},
      {"ScaleChannels clamps at 255", 200, 0, [](TexGenState& g) { ScaleChannels(g, 0, 255, 255, 255); }, 255},
      {"Clear", 200, 0, [](TexGenState& g) { Clear(g, 0); }, 0},
      {"Copy from B", 3, 99, [](TexGenState& g) { Copy(g, 1, 0); }, 99},
  };
  for (const Case& c : cases) {
    TexGenState g = MakeState(32);
    FillValue(g, 0, c.a);
    FillValue(g, 1, c.b);
    c.run(g);
    EXPECT_EQ(At(g, 0, 5, 9), (Pixel{c.expected, c.expected, c.expected})) << c.name;
    EXPECT_EQ(At(g, 1, 5, 9), (Pixel{c.b, c.b, c.b})) << c.name << ": B must stay unchanged";
  }
}

TEST(TexGenArithmetic, PerPixelRules) {
  TexGenState g = MakeState(32);
  FillPixels(g, 0, [](int, int) { return Pixel{10, 20, 31}; });  // grey mean (61 / 3) = 20
  g.buffers[1] = g.buffers[0];
  Threshold(g, 0, 20);
  EXPECT_EQ(At(g, 0, 0, 0), (Pixel{255, 255, 255})) << "a mean equal to the level turns white";
  Threshold(g, 1, 19);
  EXPECT_EQ(At(g, 1, 0, 0), (Pixel{0, 0, 0}));

  FillPixels(g, 2, [](int, int) { return Pixel{10, 20, 31}; });
  Grey(g, 2);
  EXPECT_EQ(At(g, 2, 3, 3), (Pixel{20, 20, 20}));

  FillPixels(g, 2, [](int, int) { return Pixel{200, 100, 255}; });
  ScaleChannels(g, 2, 64, 255, 128);
  EXPECT_EQ(At(g, 2, 3, 3), (Pixel{100, 199, 255}));

  // Mask scales every channel by one channel of B; a buffer may mask itself,
  // the mask value being read before the pixel changes.
  FillPixels(g, 0, [](int, int) { return Pixel{200, 100, 50}; });
  FillPixels(g, 1, [](int, int) { return Pixel{0, 128, 255}; });
  Mask(g, 0, 1, 1);
  EXPECT_EQ(At(g, 0, 1, 1), (Pixel{100, 50, 25}));
  FillPixels(g, 3, [](int, int) { return Pixel{200, 128, 50}; });
  Mask(g, 3, 3, 1);
  EXPECT_EQ(At(g, 3, 1, 1), (Pixel{100, 64, 25}));
}

// --- Remaps ---

TEST(TexGenRemap, ShiftTileZoomReadTheStatedPixels) {
  struct Case {
    const char* name;
    std::function<void(TexGenState&)> run;
    std::function<Pixel(int x, int y)> expected;
  };
  const Case cases[] = {
      {"Shift 32/64 moves by 1 and 2 pixels", [](TexGenState& g) { Shift(g, 0, 32, 64); },
       [](int x, int y) { return Coordinates((x + 1) & 7, (y + 2) & 7); }},
      {"Shift 0/0 is the identity", [](TexGenState& g) { Shift(g, 0, 0, 0); }, Coordinates},
      {"Tile 3 wraps", [](TexGenState& g) { Tile(g, 0, 3); },
       [](int x, int y) { return Coordinates(3 * x & 7, 3 * y & 7); }},
      {"Tile 1 is the identity", [](TexGenState& g) { Tile(g, 0, 1); }, Coordinates},
      {"Zoom 3 magnifies the corner", [](TexGenState& g) { Zoom(g, 3); },
       [](int x, int y) { return Coordinates(x / 3, y / 3); }},
      {"Wave with zero amplitudes is the identity", [](TexGenState& g) { Wave(g, 0, 3, 5, 0, 0); }, Coordinates},
  };
  for (const Case& c : cases) {
    TexGenState g = MakeState(8);
    FillPixels(g, 0, Coordinates);
    c.run(g);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(At(g, 0, x, y), c.expected(x, y)) << c.name << " at " << x << ", " << y;
  }
}

// Two row waves per 8 rows with amplitude 2: sin(y pi/2) with the float pi
// falls just short of +-1, so truncation toward zero gives offsets +1 and
// -1 (wrapped to 7), never 2 or -2.
TEST(TexGenRemap, WaveTruncatesTowardZeroAndWrapsNegativeOffsets) {
  TexGenState g = MakeState(8);
  FillPixels(g, 0, Coordinates);
  Wave(g, 0, 2, 0, 64, 0);
  const int rowOffset[8] = {0, 1, 0, 7, 0, 1, 0, 7};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(At(g, 0, x, y), Coordinates((x + rowOffset[y]) & 7, y)) << x << ", " << y;

  // The column pass moves whole columns vertically the same way.
  FillPixels(g, 1, Coordinates);
  Wave(g, 1, 0, 2, 0, 64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(At(g, 1, x, y), Coordinates(x, (y + rowOffset[x]) & 7)) << x << ", " << y;
}

// At N = 8 and amount 255 a map value moves by trunc(v / 32) pixels.
TEST(TexGenRemap, DisplaceScalesMapValuesAndMayReadItself) {
  TexGenState g = MakeState(8);
  FillPixels(g, 0, Coordinates);
  FillPixels(g, 1, [](int x, int) { return Pixel{x == 0 ? 31 : x == 1 ? 32 : 255, 64, 0}; });
  Displace(g, 0, 1, 1, 0, 1, 255, 255);
  EXPECT_EQ(At(g, 0, 0, 0), Coordinates(0, 2)) << "31 moves by 0, 64 by 2";
  EXPECT_EQ(At(g, 0, 1, 0), Coordinates(2, 2)) << "32 moves by 1";
  EXPECT_EQ(At(g, 0, 5, 3), Coordinates((5 + 7) & 7, 5)) << "255 moves by 7, wrapped";

  // The buffer as its own map: channel 0 is 32 everywhere, so every pixel
  // moves by one step; the map must be read as it was, not as rewritten.
  FillPixels(g, 2, [](int x, int y) { return Pixel{32, x, y}; });
  Displace(g, 2, 2, 2, 0, 0, 255, 255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(At(g, 2, x, y), (Pixel{32, (x + 1) & 7, (y + 1) & 7}))
          << "reads the map as it was, at " << x << ", " << y;
}

// --- Filters ---

TEST(TexGenFilter, BlurSpreadsOneWhitePixelByTheKernel) {
  TexGenState g = MakeState(8);
  FillValue(g, 0, 0);
  g.buffers[0][PixelOffset(8, 0, 0)] = 255;  // channel 0 only, at the corner so the taps wrap
  // x spread 32/256 of 8 = 1 pixel, y spread 64/256 of 8 = 2 pixels.
  Blur(g, 0, 32, 64);
  struct Tap {
    int x, y, expected;
  };
  const Tap taps[] = {
      {0, 0, 51},  // 255 x 4 / 20
      {1, 0, 25}, {7, 0, 25}, {2, 0, 12}, {6, 0, 12},  // along a row: weights 2 and 1
      {0, 2, 25}, {0, 6, 25}, {0, 4, 25},              // down a column, taps 2 rows apart; +4 and -4 meet at row 4
      {1, 2, 12}, {7, 6, 12},                          // diagonals
      {3, 0, 0}, {0, 1, 0}, {1, 1, 0},
  };
  for (const Tap& t : taps) EXPECT_EQ(At(g, 0, t.x, t.y)[0], t.expected) << "at " << t.x << ", " << t.y;
  EXPECT_EQ(At(g, 0, 0, 0)[1], 0) << "channels stay apart";
}

TEST(TexGenFilter, BlurSpreadIsMeasuredOnAtMost256Pixels) {
  TexGenState g = MakeState(512);
  g.buffers[0][PixelOffset(512, 100, 100)] = 255;
  Blur(g, 0, 1, 1);  // spread 1/256 of min(512, 256): one pixel, not two
  EXPECT_EQ(At(g, 0, 101, 100)[0], 25);
  EXPECT_EQ(At(g, 0, 102, 100)[0], 12);
  EXPECT_EQ(At(g, 0, 104, 100)[0], 0);

  TexGenState same = MakeState(32);
  FillPixels(same, 0, [](int x, int y) { return Pixel{x * 7 & 255, y * 5, (x ^ y) * 3}; });
  const TexGenBuffer before = same.buffers[0];
  Blur(same, 0, 0, 0);
  EXPECT_EQ(same.buffers[0], before) << "spread 0 leaves the image unchanged";
}

TEST(TexGenFilter, EmbossBandsAroundAWhiteSquare) {
  TexGenState g = MakeState(16);
  FillPixels(g, 0, [](int x, int y) {
    const int v = (x >= 4 && x < 8 && y >= 4 && y < 8) ? 255 : 0;
    return Pixel{v, v, v};
  });
  Emboss(g, 0);
  struct Probe {
    int x, y, expected;
  };
  const Probe probes[] = {
      {4, 4, 127}, {5, 7, 127}, {7, 5, 127},  // inside, two-pixel band at the low edges: 255 - 0 + 128 wraps
      {6, 6, 128}, {7, 7, 128},               // inside, both neighbours white
      {8, 8, 129}, {9, 6, 129}, {6, 9, 129},  // outside, two-pixel band past the high edges: 0 - 255 + 128
      {3, 3, 128}, {10, 10, 128}, {0, 15, 128},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(At(g, 0, p.x, p.y), (Pixel{p.expected, p.expected, p.expected})) << p.x << ", " << p.y;
}

TEST(TexGenFilter, NormalMapOfFlatAndSteppedHeights) {
  for (int strength : {0, 1, 28, 255}) {
    TexGenState g = MakeState(8);
    FillValue(g, 0, 93);
    NormalMap(g, 0, strength);
    EXPECT_EQ(At(g, 0, 3, 5), (Pixel{128, 128, 255})) << "flat, strength " << strength;
  }
  // Height 0 left of column 4, 255 from there on; channels 1 and 2 are not heights.
  TexGenState g = MakeState(8);
  FillPixels(g, 0, [](int x, int) { return Pixel{x < 4 ? 0 : 255, 17, 200}; });
  g.buffers[1] = g.buffers[0];
  NormalMap(g, 0, 1);
  EXPECT_EQ(At(g, 0, 3, 0), (Pixel{128, 38, 217})) << "rising step: slope 1, 128 - 127 / sqrt 2";
  EXPECT_EQ(At(g, 0, 7, 0), (Pixel{128, 217, 217})) << "falling step at the wrap";
  EXPECT_EQ(At(g, 0, 5, 0), (Pixel{128, 128, 255}));
  NormalMap(g, 1, 2);
  EXPECT_EQ(At(g, 1, 3, 0), (Pixel{128, 14, 184})) << "strength 2";

  TexGenState v = MakeState(8);
  FillPixels(v, 0, [](int, int y) { return Pixel{y == 2 ? 255 : 0, 0, 0}; });
  NormalMap(v, 0, 1);
  EXPECT_EQ(At(v, 0, 0, 1), (Pixel{217, 128, 217})) << "vertical slope goes to channel 0";
}

// --- Generators ---

TEST(TexGenGenerate, RadialGradientFallsLinearlyAndHonoursTheMask) {
  TexGenState g = MakeState(8);
  FillValue(g, 0, 7);
  RadialGradient(g, 0, 256, 0b101);  // radius 8 around (4, 4)
  EXPECT_EQ(At(g, 0, 4, 4), (Pixel{255, 7, 255}));
  EXPECT_EQ(At(g, 0, 0, 4), (Pixel{127, 7, 127})) << "d = 4: 255 - 127.5 truncated";
  EXPECT_EQ(At(g, 0, 0, 0), (Pixel{74, 7, 74})) << "d = 5.66";
  RadialGradient(g, 1, 0, 7);
  for (uint8_t v : g.buffers[1]) ASSERT_EQ(v, 0) << "radius 0 is black";
  TexGenState small = MakeState(32);
  RadialGradient(small, 0, 64, 7);  // radius 8
  EXPECT_EQ(At(small, 0, 16, 24), (Pixel{0, 0, 0})) << "d = R is 0";
  EXPECT_EQ(At(small, 0, 16, 25), (Pixel{0, 0, 0})) << "beyond R is 0";
}

TEST(TexGenGenerate, SinesAtQuarterPeriods) {
  TexGenState g = MakeState(8);
  Sines(g, 0, 0, 0, 0, 0, 7);
  EXPECT_EQ(At(g, 0, 3, 3), (Pixel{192, 192, 192})) << "sin 0 + cos 0 + 2 = 3";
  // Two periods over 8 pixels: sin(x pi/2) with the float pi, which lies
  // below pi, so at x = 4 the sine is a hair below 0 and truncates to 191.
  Sines(g, 1, 2, 0, 0, 0, 2);
  const int row[8] = {192, 255, 192, 128, 191, 255, 192, 128};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(g, 1, x, 6), (Pixel{0, row[x], 0})) << x;
}

// n = trunc(10 x 64 x 1/640 (float)) = 1 blob (the float constant lies just
// above 1/640), radius 64 x 64 / 512 = 8, centred at (0, 0) with phase 0:
// it covers rows and columns -8 .. 7, wrapped.
TEST(TexGenGenerate, BlobsProfileForEachMode) {
  struct Case {
    int mode, edge, centre, halfway;
  };
  const Case cases[] = {
      // mode  edge (e = h)         centre (e = 0)  u at centre, v = 4 (q^4 = 1/4)
      {0, 255, 0, 255 - 63},   // min(p, e), h = 255: e = 255 - trunc(63.75)
      {1, 255 * 15 * 15 % 256, 0, 255 * 12 * 12 % 256},  // p e e modulo 256, h = 15
      {2, 240, 255, 243},      // max(p - e, 0), h = 15: e = 15 - 3
      {3, 254, 255, (255 + 192) % 256},  // p + e modulo 256, h = 255
      {4, 255, 255, 255},      // other modes leave the white channel
  };
  for (const Case& c : cases) {
    TexGenState g = MakeState(64);
    Blobs(g, 0, 10, 64, 0, 0b011, c.mode);
    EXPECT_EQ(At(g, 0, 56, 56), (Pixel{c.edge, c.edge, 0})) << "mode " << c.mode << " corner of the square";
    EXPECT_EQ(At(g, 0, 0, 56), (Pixel{c.edge, c.edge, 0})) << "mode " << c.mode << " top edge";
    EXPECT_EQ(At(g, 0, 0, 0), (Pixel{c.centre, c.centre, 0})) << "mode " << c.mode << " centre";
    EXPECT_EQ(At(g, 0, 60, 0), (Pixel{c.halfway, c.halfway, 0})) << "mode " << c.mode << " halfway";
    EXPECT_EQ(At(g, 0, 8, 8), (Pixel{255, 255, 0})) << "mode " << c.mode << " outside the square";
  }
}

TEST(TexGenGenerate, BlobsWithNoBlobStillTurnTheChannelsWhite) {
  TexGenState g = MakeState(32);
  FillValue(g, 0, 9);
  Blobs(g, 0, 19, 128, 0, 0b110, 2);  // 19 x 32 / 640 < 1
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x) ASSERT_EQ(At(g, 0, x, y), (Pixel{9, 255, 255}));
}

// At 2^octave >= N every pixel is a lattice point. The values follow the
// stated order: row-major, the seed accumulating each column index.
TEST(TexGenGenerate, LatticeNoisePerPixelValues) {
  TexGenState g = MakeState(8);
  LatticeNoise(g, 0, 3, 77, 0b010);
  auto lattice = [](double x1, double y1, double sf) {
    return static_cast<int>((std::sin(x1 * y1 * sf) + 1.0) * 128.0);
  };
  EXPECT_EQ(At(g, 0, 0, 0)[1], lattice(1, 1, 77));
  EXPECT_EQ(At(g, 0, 1, 0)[1], lattice(2, 1, 77));       // + column 0
  EXPECT_EQ(At(g, 0, 2, 0)[1], lattice(3, 1, 78));       // + column 1
  EXPECT_EQ(At(g, 0, 0, 1)[1], lattice(1, 2, 77 + 28));  // + columns 0..7
  EXPECT_EQ(At(g, 0, 0, 0)[0], 0) << "unmasked channels stay";

  TexGenState big = MakeState(8);
  LatticeNoise(big, 0, 200, 77, 0b010);
  EXPECT_EQ(big.buffers[0], g.buffers[0]) << "octaves beyond log2 N are per-pixel too";
}

TEST(TexGenGenerate, LatticeNoiseOctaveZeroIsOctaveOneAndTiles) {
  TexGenState a = MakeState(64), b = MakeState(64);
  LatticeNoise(a, 0, 0, 128, 7);
  LatticeNoise(b, 0, 1, 128, 7);
  EXPECT_EQ(a.buffers[0], b.buffers[0]);
  // G = 2, S = 32: the lattice values sit at multiples of 32 and the pixels
  // between them are the clamped cubic through the wrapped neighbours.
  auto v = [&](int x, int y) { return At(a, 0, x, y)[0]; };
  const int p0 = v(0, 0), p1 = v(32, 0);
  const double mid = std::clamp(CubicInterpolate(p1, p0, p1, p0, 0.5f), 0.0, 255.0);
  EXPECT_EQ(v(16, 0), static_cast<int>(mid));
  EXPECT_EQ(At(a, 0, 5, 9)[0], At(a, 0, 5, 9)[2]) << "every channel is the same run";
}

TEST(TexGenGenerate, FractalNoiseSumsHalvedOctaves) {
  TexGenState g = MakeState(32);
  FractalNoise(g, 0, 6, 26, 7);
  LatticeNoise(g, 1, 6, 26, 7);
  for (size_t i = 0; i < g.buffers[0].size(); ++i) ASSERT_EQ(g.buffers[0][i], g.buffers[1][i] / 2) << i;
  FractalNoise(g, 2, 5, 26, 7);
  LatticeNoise(g, 3, 5, 26, 7);
  for (size_t i = 0; i < g.buffers[2].size(); ++i)
    ASSERT_EQ(g.buffers[2][i], g.buffers[3][i] / 2 + g.buffers[1][i] / 4) << i;

  FillValue(g, 0, 50);
  FractalNoise(g, 0, 7, 26, 0b001);
  EXPECT_EQ(At(g, 0, 4, 4), (Pixel{0, 50, 50})) << "a first octave of 7 gives black";
}

TEST(TexGenGenerate, StampClipsAtTheRightAndBottomEdges) {
  TexGenState g = MakeState(32);
  FillValue(g, 0, 100);
  const uint8_t solid[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  Stamp(g, 0, 240, 240, 1, 1, 0, 0, kStampOneBit, 1, 1, solid);  // corner at (30, 30)
  EXPECT_EQ(At(g, 0, 31, 31), (Pixel{255, 255, 255}));
  EXPECT_EQ(At(g, 0, 30, 30), (Pixel{255, 255, 255}));
  EXPECT_EQ(At(g, 0, 29, 31), (Pixel{100, 100, 100}));
  EXPECT_EQ(At(g, 0, 0, 0), (Pixel{100, 100, 100})) << "never wrapped";
  EXPECT_EQ(At(g, 0, 1, 31), (Pixel{100, 100, 100}));
  EXPECT_EQ(At(g, 0, 31, 1), (Pixel{100, 100, 100}));
}

TEST(TexGenGenerate, StampLaysOutCopiesAndWritesBlackBits) {
  TexGenState g = MakeState(64);
  FillValue(g, 0, 100);
  const uint8_t corner[8] = {0x80, 0, 0, 0, 0, 0, 0, 0x01};  // top-left and bottom-right pixels set
  Stamp(g, 0, 16, 8, 3, 2, 2, 5, kStampOneBit, 1, 1, corner);  // x0 = 4, y0 = 2, pitch 10 x 13
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      const int x = 4 + 10 * i, y = 2 + 13 * j;
      EXPECT_EQ(At(g, 0, x, y)[0], 255) << i << ", " << j;
      EXPECT_EQ(At(g, 0, x + 7, y + 7)[0], 255) << i << ", " << j;
      EXPECT_EQ(At(g, 0, x + 1, y)[0], 0) << "clear bits overwrite";
      EXPECT_EQ(At(g, 0, x + 8, y)[0], 100) << "the gap is untouched";
    }

  // Bits run on from one row to the next across a 16-pixel-wide bitmap.
  TexGenState w = MakeState(32);
  uint8_t wide[32] = {};
  wide[3] = 0x01;  // bit 31: row 1, column 15
  Stamp(w, 0, 0, 0, 1, 1, 0, 0, kStampOneBit, 2, 2, wide);
  EXPECT_EQ(At(w, 0, 15, 1)[0], 255);
  EXPECT_EQ(At(w, 0, 7, 0)[0], 0);

  // Three bytes per pixel in mode 0.
  uint8_t rgb[192] = {};
  rgb[0] = 1, rgb[1] = 2, rgb[2] = 3, rgb[189] = 4, rgb[190] = 5, rgb[191] = 6;
  Stamp(w, 1, 0, 0, 1, 1, 0, 0, kStampRgb, 1, 1, rgb);
  EXPECT_EQ(At(w, 1, 0, 0), (Pixel{1, 2, 3}));
  EXPECT_EQ(At(w, 1, 7, 7), (Pixel{4, 5, 6}));
}

}  // namespace
