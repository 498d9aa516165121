// Reading back 16-bit PCM WAV files written by the player or by reference
// players, for tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct WavData {
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;  // interleaved
  int64_t Frames() const { return channels ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

// Little-endian: AC 44 00 00 gives 44100. The uint8_t casts stop a signed char such as 0xAC from
// filling the upper bits with ones. The caller ensures that four bytes exist at `at`.
inline uint32_t WavU32(const std::vector<char>& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// False unless the file is RIFF/WAVE with a fmt and a data chunk.
inline bool ReadWav(const std::string& path, WavData* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return false;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = WavU32(b, at + 4);
    // The 24 covers the 8-byte chunk header and the 16 bytes of fields, up to the bit depth at
    // offset 22.
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && at + 24 <= b.size()) {
      out->channels = static_cast<uint8_t>(b[at + 10]);
      out->rate = static_cast<int>(WavU32(b, at + 12));
      out->bits = static_cast<uint8_t>(b[at + 22]);
      haveFormat = true;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      // Clamping to the bytes left lets a truncated file yield the samples it has. A data chunk
      // met before fmt ends the search with false.
      const size_t n = std::min<size_t>(size, b.size() - at - 8) / 2;
      out->samples.resize(n);
      std::memcpy(out->samples.data(), b.data() + at + 8, 2 * n);
      return haveFormat;
    }
    // RIFF chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return false;
}
