// Running a TextureScript: the byte-code that describes one texture.
//
//   offset 0   op count (0..255)
//   offset 1   size code: 1..6 = 32, 64, 128, 256, 512, 1024 pixels; any
//              other value keeps N from the previous script
//   offset 2   op count operation records back to back, each an opcode
//              byte followed by its unsigned operand bytes
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "texgen/buffers.h"

struct TextureScript {
  const uint8_t* bytes = nullptr;
  size_t length = 0;

  constexpr TextureScript() = default;
  constexpr TextureScript(const uint8_t* data, size_t size) : bytes(data), length(size) {}
  template <size_t L>
  constexpr TextureScript(const std::array<uint8_t, L>& data) : bytes(data.data()), length(L) {}
};

constexpr int kOpcodeCount = 27;  // 0..26; a higher opcode ends the script's effect

// The operation's name for an opcode 0..26, nullptr for any other.
const char* OperationName(int opcode);

// Length of the record at `record` (opcode included), or 0 when the opcode
// is unknown, the record runs past `available` bytes or an operand is out
// of range (a buffer above 3, a channel above 2, a zoom factor of 0, a
// stamp mode other than 0 and 0x40).
size_t RecordLength(const uint8_t* record, size_t available);

// Runs the script on `state`: sets N from the size code, starts from four
// black buffers and executes the records in order. The first record that
// RecordLength rejects ends the script; the operations before it keep
// their effect.
void RunTextureScript(TexGenState& state, const TextureScript& script);

// The same on the precalc state `texGen`.
void RunTextureScript(const TextureScript& script);

// Side in pixels for a size code 1..6, 0 for any other.
constexpr uint32_t SizeForCode(int code) { return code >= 1 && code <= 6 ? 16u << code : 0; }
