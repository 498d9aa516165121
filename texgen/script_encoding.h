// Compile-time encoders for TextureScript byte-code: one function per
// operation returning its record, and Script() to join records behind the
// header. The catalogue and the tests write scripts with them, so the
// bytes read like the operation list they encode:
//
//   constexpr auto kScript = Script(256, op::Invert(0), op::Blur(0, 5, 5));
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "texgen/operations.h"

// A 1-bit bitmap of (8 Width8) x (8 Height8) pixels, row-major, most
// significant bit first, bits running on from one row to the next.
template <int Width8, int Height8>
struct Bitmap1 {
  static constexpr int kWidth = 8 * Width8, kHeight = 8 * Height8;
  std::array<uint8_t, static_cast<size_t>(Width8) * Height8 * 8> bits{};

  constexpr void Set(int x, int y) {
    const int bit = y * kWidth + x;
    bits[bit >> 3] = static_cast<uint8_t>(bits[bit >> 3] | (0x80 >> (bit & 7)));
  }
  constexpr bool Get(int x, int y) const {
    const int bit = y * kWidth + x;
    return bits[bit >> 3] & (0x80 >> (bit & 7));
  }
};

// The 8 x 8 bitmap of eight zero bytes: with many copies and no gaps, the
// scripts' way of drawing a black rectangle.
constexpr Bitmap1<1, 1> kBlank8x8{};

// An 8 x 8 bitmap from its eight bytes, top row first.
constexpr Bitmap1<1, 1> Bitmap8x8(uint64_t rowsTopFirst) {
  Bitmap1<1, 1> b;
  for (int i = 0; i < 8; ++i) b.bits[i] = static_cast<uint8_t>(rowsTopFirst >> (56 - 8 * i));
  return b;
}

namespace op {

using u8 = uint8_t;
template <size_t L>
using Record = std::array<u8, L>;

constexpr Record<7> Sines(u8 b, u8 fx, u8 fy, u8 px, u8 py, u8 mask) { return {0, b, fx, fy, px, py, mask}; }
constexpr Record<7> Blobs(u8 b, u8 count, u8 radius, u8 phase, u8 mask, u8 mode) {
  return {1, b, count, radius, phase, mask, mode};
}
constexpr Record<5> LatticeNoise(u8 b, u8 octave, u8 seed, u8 mask) { return {2, b, octave, seed, mask}; }
constexpr Record<5> FractalNoise(u8 b, u8 octave, u8 seed, u8 mask) { return {3, b, octave, seed, mask}; }
constexpr Record<4> RadialGradient(u8 b, u8 radius, u8 mask) { return {4, b, radius, mask}; }
constexpr Record<2> Clear(u8 b) { return {5, b}; }
constexpr Record<3> Multiply(u8 a, u8 b) { return {6, a, b}; }
constexpr Record<3> Add(u8 a, u8 b) { return {7, a, b}; }
constexpr Record<3> Lighten(u8 a, u8 b) { return {8, a, b}; }
constexpr Record<3> Copy(u8 source, u8 destination) { return {9, source, destination}; }
constexpr Record<4> Blend(u8 a, u8 b, u8 weight) { return {10, a, b, weight}; }
constexpr Record<4> Mask(u8 a, u8 b, u8 channel) { return {11, a, b, channel}; }
constexpr Record<4> Shift(u8 b, u8 x, u8 y) { return {12, b, x, y}; }
constexpr Record<6> Wave(u8 b, u8 fa, u8 fb, u8 aa, u8 ab) { return {13, b, fa, fb, aa, ab}; }
constexpr Record<8> Displace(u8 b, u8 mx, u8 my, u8 cx, u8 cy, u8 ax, u8 ay) { return {14, b, mx, my, cx, cy, ax, ay}; }
constexpr Record<2> Invert(u8 b) { return {15, b}; }
constexpr Record<3> Brightness(u8 b, u8 level) { return {16, b, level}; }
constexpr Record<5> ScaleChannels(u8 b, u8 g0, u8 g1, u8 g2) { return {17, b, g0, g1, g2}; }
constexpr Record<3> Threshold(u8 b, u8 level) { return {18, b, level}; }
constexpr Record<2> Grey(u8 b) { return {19, b}; }
constexpr Record<4> Blur(u8 b, u8 sx, u8 sy) { return {20, b, sx, sy}; }
constexpr Record<2> Emboss(u8 b) { return {21, b}; }
constexpr Record<3> Tile(u8 b, u8 repeat) { return {22, b, repeat}; }
constexpr Record<3> Subtract(u8 a, u8 b) { return {24, a, b}; }
constexpr Record<3> NormalMap(u8 b, u8 strength) { return {25, b, strength}; }
constexpr Record<2> Zoom(u8 factor) { return {26, factor}; }

// A 1-bit Stamp: columns x rows copies of the bitmap from (x, y), in
// 1/256ths of N, with gaps in pixels.
template <int W8, int H8>
constexpr Record<11 + W8 * H8 * 8> Stamp(u8 b, u8 x, u8 y, u8 columns, u8 rows, u8 xGap, u8 yGap,
                                         const Bitmap1<W8, H8>& bitmap) {
  Record<11 + W8 * H8 * 8> r{23, b, x, y, columns, rows, xGap, yGap, kStampOneBit, W8, H8};
  for (size_t i = 0; i < bitmap.bits.size(); ++i) r[11 + i] = bitmap.bits[i];
  return r;
}

}  // namespace op

// Size code of a side in pixels (32 .. 1024); any other side is a compile
// error when used in a constant expression.
constexpr uint8_t SizeCode(int pixels) {
  for (uint8_t code = 1; code <= 6; ++code)
    if ((16 << code) == pixels) return code;
  throw "texture size must be 32, 64, 128, 256, 512 or 1024";
}

template <size_t... L>
constexpr std::array<uint8_t, 2 + (L + ... + 0)> Script(int size, const std::array<uint8_t, L>&... records) {
  static_assert(sizeof...(L) <= 255, "a script holds at most 255 operations");
  std::array<uint8_t, 2 + (L + ... + 0)> out{};
  out[0] = static_cast<uint8_t>(sizeof...(L));
  out[1] = SizeCode(size);
  size_t at = 2;
  [[maybe_unused]] auto append = [&out, &at](const auto& record) {
    for (uint8_t byte : record) out[at++] = byte;
  };
  (append(records), ...);
  return out;
}
