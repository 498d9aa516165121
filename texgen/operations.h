// The 27 texture operations. Each works on the work buffers of one
// TexGenState at its size N; operands are the script's unsigned bytes.
// Buffer operands are 0..3, channel operands 0..2 and channel masks use
// bit c for channel c (the interpreter rejects records outside these).
// Positions and amounts are in 1/256ths of N unless noted.
#pragma once

#include <cstdint>

#include "texgen/buffers.h"

// --- Generators ---
void Sines(TexGenState& g, int buffer, int xFrequency, int yFrequency, int xPhase, int yPhase, int channelMask);
void Blobs(TexGenState& g, int buffer, int count, int radius, int phase, int channelMask, int mode);
void LatticeNoise(TexGenState& g, int buffer, int octave, int seed, int channelMask);
void FractalNoise(TexGenState& g, int buffer, int firstOctave, int seed, int channelMask);
void RadialGradient(TexGenState& g, int buffer, int radius, int channelMask);
// Pastes columns x rows copies of a (8 width) x (8 height) bitmap; mode
// kStampOneBit reads 1 bit per pixel, kStampRgb 3 bytes per pixel.
void Stamp(TexGenState& g, int buffer, int x, int y, int columns, int rows, int xGap, int yGap, int mode, int width,
           int height, const uint8_t* data);

constexpr int kStampRgb = 0x00;
constexpr int kStampOneBit = 0x40;

// --- Per-byte and per-pixel arithmetic ---
void Clear(TexGenState& g, int buffer);
void Multiply(TexGenState& g, int a, int b);
void Add(TexGenState& g, int a, int b);
void Lighten(TexGenState& g, int a, int b);
void Copy(TexGenState& g, int source, int destination);
void Blend(TexGenState& g, int a, int b, int weight);
void Mask(TexGenState& g, int a, int b, int channel);
void Invert(TexGenState& g, int buffer);
void Brightness(TexGenState& g, int buffer, int level);
void ScaleChannels(TexGenState& g, int buffer, int gain0, int gain1, int gain2);
void Threshold(TexGenState& g, int buffer, int level);
void Grey(TexGenState& g, int buffer);
void Subtract(TexGenState& g, int a, int b);

// --- Geometric remaps ---
void Shift(TexGenState& g, int buffer, int xOffset, int yOffset);
void Wave(TexGenState& g, int buffer, int rowFrequency, int columnFrequency, int rowAmplitude, int columnAmplitude);
void Displace(TexGenState& g, int buffer, int xMap, int yMap, int xMapChannel, int yMapChannel, int xAmount,
              int yAmount);
void Tile(TexGenState& g, int buffer, int repeat);
void Zoom(TexGenState& g, int factor);  // always buffer 0; factor >= 1

// --- Filters ---
void Blur(TexGenState& g, int buffer, int xSpread, int ySpread);
void Emboss(TexGenState& g, int buffer);
void NormalMap(TexGenState& g, int buffer, int strength);
