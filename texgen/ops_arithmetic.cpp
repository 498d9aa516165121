// Per-byte and per-pixel operations. They work in place: each output byte
// depends only on the bytes at the same pixel.
#include <algorithm>

#include "texgen/operations.h"

namespace {

// Applies f(a, b) -> new a to every byte of buffer a, reading buffer b at the
// same byte (a and b may be the same buffer).
template <typename F>
void CombineBytes(TexGenState& g, int a, int b, F f) {
  uint8_t* out = g.buffers[a].data();
  const uint8_t* other = g.buffers[b].data();
  const size_t count = g.buffers[a].size();
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(f(out[i], other[i]));
}

template <typename F>
void MapBytes(TexGenState& g, int buffer, F f) {
  for (uint8_t& v : g.buffers[buffer]) v = static_cast<uint8_t>(f(v));
}

}  // namespace

void Clear(TexGenState& g, int buffer) { std::fill(g.buffers[buffer].begin(), g.buffers[buffer].end(), 0); }

void Multiply(TexGenState& g, int a, int b) {
  CombineBytes(g, a, b, [](int x, int y) { return x * y >> 8; });
}

void Add(TexGenState& g, int a, int b) {
  CombineBytes(g, a, b, [](int x, int y) { return std::min(x + y, 255); });
}

void Lighten(TexGenState& g, int a, int b) {
  CombineBytes(g, a, b, [](int x, int y) { return std::max(x, y); });
}

void Subtract(TexGenState& g, int a, int b) {
  CombineBytes(g, a, b, [](int x, int y) { return std::max(x - y, 0); });
}

void Copy(TexGenState& g, int source, int destination) {
  if (source != destination) g.buffers[destination] = g.buffers[source];
}

// Both terms are scaled by the float 1/255, which lies just above the real
// value, so weight 0 keeps A and weight 255 gives B exactly.
void Blend(TexGenState& g, int a, int b, int weight) {
  const double k = kInv255;
  CombineBytes(g, a, b, [weight, k](int x, int y) {
    return static_cast<int>(static_cast<double>(x * (255 - weight)) * k + static_cast<double>(y * weight) * k);
  });
}

void Invert(TexGenState& g, int buffer) {
  MapBytes(g, buffer, [](int v) { return 255 - v; });
}

// Level 128 is the identity; each step of level moves the bytes by 2.
void Brightness(TexGenState& g, int buffer, int level) {
  MapBytes(g, buffer, [level](int v) { return std::clamp(v + 2 * level - 256, 0, 255); });
}

void Mask(TexGenState& g, int a, int b, int channel) {
  uint8_t* out = g.buffers[a].data();
  const uint8_t* mask = g.buffers[b].data();
  const size_t count = g.buffers[a].size();
  for (size_t i = 0; i < count; i += 3) {
    const int m = mask[i + channel];  // read before the pixel is written: b may be a
    for (int c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>(out[i + c] * m >> 8);
  }
}

// Gain 128 is unity; up to 255/128, clamped at white.
void ScaleChannels(TexGenState& g, int buffer, int gain0, int gain1, int gain2) {
  const int gains[3] = {gain0, gain1, gain2};
  uint8_t* p = g.buffers[buffer].data();
  const size_t count = g.buffers[buffer].size();
  for (size_t i = 0; i < count; i += 3)
    for (int c = 0; c < 3; ++c) p[i + c] = static_cast<uint8_t>(std::min(p[i + c] * gains[c] >> 7, 255));
}

// Dark pixels (grey mean at or below the level) turn white, the rest black.
void Threshold(TexGenState& g, int buffer, int level) {
  uint8_t* p = g.buffers[buffer].data();
  const size_t count = g.buffers[buffer].size();
  for (size_t i = 0; i < count; i += 3) {
    const int mean = (p[i] + p[i + 1] + p[i + 2]) / 3;
    p[i] = p[i + 1] = p[i + 2] = mean <= level ? 255 : 0;
  }
}

void Grey(TexGenState& g, int buffer) {
  uint8_t* p = g.buffers[buffer].data();
  const size_t count = g.buffers[buffer].size();
  for (size_t i = 0; i < count; i += 3) {
    const uint8_t mean = static_cast<uint8_t>((p[i] + p[i + 1] + p[i + 2]) / 3);
    p[i] = p[i + 1] = p[i + 2] = mean;
  }
}
