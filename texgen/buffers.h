// The texture generator's state: the side N and the four RGB work buffers
// that a TextureScript draws into, plus the rounding constants and
// coordinate helpers the operations share. Pure CPU; no GL here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// N x N pixels, row-major, row 0 first (row 0 is texture coordinate t = 0),
// 3 bytes per pixel in channel order 0, 1, 2 (uploaded as red, green, blue).
using TexGenBuffer = std::vector<uint8_t>;

constexpr int kWorkBufferCount = 4;
constexpr uint32_t kInitialTextureSize = 256;  // N before the first script runs

struct TexGenState {
  uint32_t size = kInitialTextureSize;  // N: 32 .. 1024, always a power of two
  TexGenBuffer buffers[kWorkBufferCount];
};

// The state precalc's scripts run on; worker threads use their own.
extern TexGenState texGen;

// Frees the four buffers and allocates four black ones of size x size.
void ResetWorkBuffers(TexGenState& state, uint32_t size);

// --- Single-precision constants ---
// These decide the last bits of several operations, so they are the float
// values, widened to double where they enter the arithmetic.
constexpr float kInv255 = 1.0f / 255.0f;      // 0.0039215689
constexpr float kInv640 = 1.0f / 640.0f;      // 0.0015625000233
constexpr float kInv65280 = 1.0f / 65280.0f;  // 1.5318628e-05
// Deliberately one float step below the float nearest to pi; the textures
// are tuned to this value.
constexpr float kPi = 3.1415925f;
constexpr float kTwoPi = 2.0f * kPi;  // exact doubling of kPi

// Rounds a double to single precision and back (a value "stored as float").
inline double RoundToFloat(double v) { return static_cast<double>(static_cast<float>(v)); }

// Byte offset of pixel (x, y) in a buffer of side n; coordinates must
// already be inside the buffer.
inline size_t PixelOffset(uint32_t n, uint32_t x, uint32_t y) { return (static_cast<size_t>(y) * n + x) * 3; }

// Wraps any integer coordinate into 0 .. n - 1 (n a power of two), so
// negative values come in from the other side.
inline uint32_t Wrap(int64_t v, uint32_t n) { return static_cast<uint32_t>(v) & (n - 1); }
