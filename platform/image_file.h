// Writing and reading pictures: 8-bit PNG files (grey, RGB or RGBA), rows
// top first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes a PNG in memory.
std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels);

// Writes a PNG file as an OutputFile (complete or not at all); on failure
// returns false and fills `error` with a sentence naming the path and the
// reason.
bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
              std::string* error);

// Reads an 8-bit, non-interlaced grey, RGB or RGBA PNG file (any row
// filters) into `pixels`; on failure returns false with a sentence in `error`.
bool ReadPng(const std::string& path, int* width, int* height, int* channels, std::vector<uint8_t>* pixels,
             std::string* error);

// Writes bytes to a file as a whole; same error convention.
bool WriteFileBytes(const std::string& path, const void* data, size_t size, std::string* error);
