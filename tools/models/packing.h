// The packed model format, written and read back:
//
//   header:  encoding (1 byte: 4 floats, 0x41 16-bit, 0x40 8-bit fixed point)
//            mesh count (2 bytes), texture-coordinate flag (1 byte, 0 here)
//   mesh:    V (2 bytes), T (2 bytes), V x 3 coordinates, T x 3 indices
//            (1 byte each when V < 256, else 2 bytes)
//
// little-endian, no padding. The models authored here carry no texture
// coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/models/authoring.h"

// The float a coordinate decodes to, and the nearest encodable value.
float DecodeCoordinate(Encoding encoding, double value);

// Moves every position onto the nearest value the encoding can hold, so that
// checks made on the authored model see exactly what the loader will read.
// Aborts with a message naming the model when a coordinate is out of range.
void QuantiseModel(const char* name, AuthoredModel* model);

// Writes the packed bytes; triangles are reversed into the file's winding.
std::vector<uint8_t> PackModel(const AuthoredModel& model);

// A packed block read back (positions as the loader decodes them, indices in
// the file's winding). Returns false with a message on malformed data.
struct DecodedMesh {
  std::vector<float> positions;  // V x 3
  std::vector<uint32_t> indices; // T x 3
};
struct DecodedModel {
  uint8_t encoding = 0;
  uint8_t textureFlag = 0;
  std::vector<DecodedMesh> meshes;
};
bool DecodePackedModel(const uint8_t* bytes, size_t size, DecodedModel* out, std::string* error);
