// Quantising, packing and reading back the packed model format.
#include "tools/models/packing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Converts model coordinates between doubles and the codes of the packed format, so that a model
// can be snapped to what its encoding holds, written as bytes and read back. QuantiseModel,
// PackModel and DecodeCoordinate share the two encoders, and both decoding functions share the
// steps below, so the writing and reading halves must change together. QuantiseModel belongs
// before PackModel: it aborts on coordinates that do not fit, whereas packing ignores the
// encoders' result.
constexpr float kStep8 = 0.1f;
constexpr float kStep16 = 0.00039062501f;

// Nearest code for a value; false when it falls outside the encoding.
bool EncodeFixed8(double value, uint8_t* code) {
  // Code 128 stands for zero, which gives a range of -12.8 to 12.7. For example 1.23 rounds to 12
  // steps, code 140, and decodes to 1.2.
  const long c = std::lround(value / 0.1) + 128;
  // The code is left untouched on failure, so a caller that ignores the result keeps the 0 it
  // started with.
  if (c < 0 || c > 255) return false;
  *code = uint8_t(c);
  return true;
}

bool EncodeFixed16(double value, uint16_t* code) {
  // Zero sits at 32767, so the codes reach from about -12.7996 to 12.8 in steps of 1/2560. For
  // example 1.0 is 2560 steps, code 35327.
  const long c = std::lround(value / 0.000390625) + 32767;
  if (c < 0 || c > 65535) return false;
  *code = uint16_t(c);
  return true;
}

void Put8(std::vector<uint8_t>* out, unsigned value) { out->push_back(uint8_t(value)); }
// Low byte first: 35327 (0x89FF) goes out as FF 89. Higher bits are dropped, so counts must stay
// below 65536.
void Put16(std::vector<uint8_t>* out, unsigned value) {
  out->push_back(uint8_t(value & 0xFF));
  out->push_back(uint8_t(value >> 8));
}

void PutCoordinate(std::vector<uint8_t>* out, Encoding encoding, double value) {
  switch (encoding) {
    case Encoding::Float32: {
      const float f = float(value);
      uint8_t bytes[4];
      std::memcpy(bytes, &f, 4);  // the build targets are little-endian
      out->insert(out->end(), bytes, bytes + 4);
      break;
    }
    case Encoding::Fixed8: {
      uint8_t c = 0;
      EncodeFixed8(value, &c);
      Put8(out, c);
      break;
    }
    case Encoding::Fixed16: {
      uint16_t c = 0;
      EncodeFixed16(value, &c);
      Put16(out, c);
      break;
    }
  }
}

}  // namespace

float DecodeCoordinate(Encoding encoding, double value) {
  switch (encoding) {
    case Encoding::Float32:
      return float(value);
    case Encoding::Fixed8: {
      uint8_t c = 0;
      EncodeFixed8(value, &c);
      return float(int(c) - 128) * kStep8;
    }
    case Encoding::Fixed16: {
      uint16_t c = 0;
      EncodeFixed16(value, &c);
      return float(int(c) - 32767) * kStep16;
    }
  }
  return 0;
}

void QuantiseModel(const char* name, AuthoredModel* model) {
  for (size_t m = 0; m < model->meshes.size(); ++m) {
    for (Vec3& p : model->meshes[m].positions) {
      for (double* c : {&p.x, &p.y, &p.z}) {
        bool inRange = true;
        if (model->encoding == Encoding::Fixed8) {
          uint8_t code;
          inRange = EncodeFixed8(*c, &code);
        } else if (model->encoding == Encoding::Fixed16) {
          uint16_t code;
          inRange = EncodeFixed16(*c, &code);
        }
        if (!inRange) {
          std::fprintf(stderr, "%s: mesh %zu has coordinate %g outside its encoding\n", name, m, *c);
          std::abort();
        }
        *c = DecodeCoordinate(model->encoding, *c);
      }
    }
  }
}

std::vector<uint8_t> PackModel(const AuthoredModel& model) {
  std::vector<uint8_t> out;
  Put8(&out, unsigned(model.encoding));
  Put16(&out, unsigned(model.meshes.size()));
  Put8(&out, 0);  // no texture coordinates
  for (const AuthoredMesh& mesh : model.meshes) {
    const size_t v = mesh.positions.size();
    Put16(&out, unsigned(v));
    Put16(&out, unsigned(mesh.triangles.size()));
    for (const Vec3& p : mesh.positions) {
      PutCoordinate(&out, model.encoding, p.x);
      PutCoordinate(&out, model.encoding, p.y);
      PutCoordinate(&out, model.encoding, p.z);
    }
    for (const Triangle& t : mesh.triangles) {
      for (int corner : {t[0], t[2], t[1]}) {  // reversed: clockwise front faces
        // The index width follows the vertex count, not the largest index used: 255 vertices give
        // one byte, 256 give two. The width is not stored, so DecodePackedModel has to repeat this
        // test exactly.
        if (v < 256) {
          Put8(&out, unsigned(corner));
        } else {
          Put16(&out, unsigned(corner));
        }
      }
    }
  }
  return out;
}

bool DecodePackedModel(const uint8_t* bytes, size_t size, DecodedModel* out, std::string* error) {
  size_t at = 0;
  // Checks without moving on. read8 and read16 do no checking themselves, so each block is claimed
  // here before it is read.
  auto need = [&](size_t n) {
    if (at + n <= size) return true;
    *error = "data ends after " + std::to_string(size) + " bytes inside a block that needs " +
             std::to_string(at + n);
    return false;
  };
  auto read8 = [&] { return unsigned(bytes[at++]); };
  auto read16 = [&] {
    const unsigned v = unsigned(bytes[at]) | unsigned(bytes[at + 1]) << 8;
    at += 2;
    return v;
  };
  if (!need(4)) return false;
  out->encoding = uint8_t(read8());
  const unsigned meshCount = read16();
  out->textureFlag = uint8_t(read8());
  out->meshes.assign(meshCount, DecodedMesh{});
  for (DecodedMesh& mesh : out->meshes) {
    if (!need(4)) return false;
    const unsigned v = read16(), t = read16();
    const size_t coordinateSize = out->encoding == 4 ? 4 : out->encoding == 0x41 ? 2 : 1;
    if (!need(size_t(v) * 3 * coordinateSize)) return false;
    mesh.positions.resize(size_t(v) * 3);
    for (float& c : mesh.positions) {
      if (coordinateSize == 4) {
        std::memcpy(&c, bytes + at, 4);
        at += 4;
      } else if (coordinateSize == 2) {
        c = float(int(read16()) - 32767) * kStep16;
      } else {
        c = float(int(read8()) - 128) * kStep8;
      }
    }
    const size_t indexSize = v < 256 ? 1 : 2;
    if (!need(size_t(t) * 3 * indexSize)) return false;
    mesh.indices.resize(size_t(t) * 3);
    for (uint32_t& index : mesh.indices) index = indexSize == 1 ? read8() : read16();
    // Texture coordinates, two per vertex, are stepped over and not kept; their size still has to
    // be counted to find the next mesh.
    if (out->textureFlag == 1) {
      const size_t uvSize = out->encoding == 4 ? 4 : 1;
      if (!need(size_t(v) * 2 * uvSize)) return false;
      at += size_t(v) * 2 * uvSize;
    }
  }
  // Each block was checked against the size, so at cannot be past the end here. A model without
  // meshes passes with exactly its 4 header bytes.
  if (at != size) {
    *error = std::to_string(size - at) + " bytes follow the last mesh block";
    return false;
  }
  return true;
}
