// PNG encoding with zlib: one IDAT chunk, filter type 0 on every row.
#include "platform/image_file.h"

#include "platform/output_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Writes and reads 8-bit PNG pictures held as tightly packed rows, top row first. Encoding puts a
// zero filter byte before each row, deflates the lot and wraps it in chunks, and the bytes reach
// disk through OutputFile. Reading walks the chunks, gathers the compressed data, inflates it to
// the exact size the header implies and then undoes the row filters. Numbers in the format are
// big-endian, so both directions shift bytes explicitly and don't depend on the machine's byte
// order.
void PutBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the CRC covers type and data, hence the start mark after
// the length. Empty data still gives 12 bytes: length 0, type and CRC.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBigEndian32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBigEndian32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels) {
  static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<uint8_t> out(kSignature, kSignature + 8);

  std::vector<uint8_t> header;
  PutBigEndian32(header, static_cast<uint32_t>(width));
  PutBigEndian32(header, static_cast<uint32_t>(height));
  // One channel becomes grey (0), three RGB (2), and anything else is labelled RGBA (6), so
  // callers must pass 1, 3 or 4.
  const uint8_t colourType = channels == 1 ? 0 : channels == 3 ? 2 : 6;
  header.insert(header.end(), {8, colourType, 0, 0, 0});
  PutChunk(out, "IHDR", header);

  const size_t rowBytes = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> raw;
  // The extra byte per row is the filter type: a 2x2 RGB picture has 6-byte rows and needs 14
  // bytes here.
  raw.reserve((rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
  }
  // packedSize goes in as the buffer's capacity and comes back as the length used, so the buffer
  // is trimmed afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(packedSize);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

bool WriteFileBytes(const std::string& path, const void* data, size_t size, std::string* error) {
  OutputFile file;
  // The chain stops at the first failure, so Commit runs only after a complete write.
  return file.Open(path, error) && file.Write(data, size, error) && file.Commit(error);
}

bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
              std::string* error) {
  std::vector<uint8_t> png = EncodePng(width, height, channels, pixels);
  return WriteFileBytes(path, png.data(), png.size(), error);
}

// --- Reading ---

namespace {

uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Picks the neighbour nearest to a + b - c, with ties going to a, then b. For a=10, b=20, c=15 the
// estimate is 15, so c wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the row filters in place; rows of rowBytes after a filter byte each.
bool Unfilter(const std::vector<uint8_t>& raw, int height, size_t rowBytes, int channels, std::vector<uint8_t>* out) {
  out->assign(rowBytes * size_t(height), 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t filter = raw[size_t(y) * (rowBytes + 1)];
    const uint8_t* in = &raw[size_t(y) * (rowBytes + 1) + 1];
    uint8_t* row = &(*out)[size_t(y) * rowBytes];
    const uint8_t* up = y > 0 ? row - rowBytes : nullptr;
    for (size_t x = 0; x < rowBytes; ++x) {
      // The left neighbour is the same channel one pixel back, taken from output already decoded.
      // Neighbours outside the picture count as 0.
      const int a = x >= size_t(channels) ? row[x - channels] : 0;
      const int b = up ? up[x] : 0;
      const int c = up && x >= size_t(channels) ? up[x - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = Paeth(a, b, c); break;
        default: return false;
      }
      // The sum wraps modulo 256, as the filters require: 200 + 100 gives 44.
      row[x] = uint8_t(in[x] + predicted);
    }
  }
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, int* width, int* height, int* channels, std::vector<uint8_t>* pixels,
             std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot read \"" + path + "\": " + why;
    return false;
  };
  std::vector<uint8_t> file;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[65536];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) file.insert(file.end(), buffer, buffer + n);
    std::fclose(f);
  } else {
    return fail(std::strerror(errno));
  }
  static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return fail("not a PNG file");

  std::vector<uint8_t> packed;
  bool header = false;
  // Twelve bytes are the smallest chunk, and this bound also keeps the subtraction below from
  // wrapping.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = BigEndian32(&file[at]);
    if (length > file.size() - at - 12) return fail("a chunk runs past the end of the file");
    const uint8_t* type = &file[at + 4];
    const uint8_t* data = &file[at + 8];
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      *width = int(BigEndian32(data));
      *height = int(BigEndian32(data + 4));
      const uint8_t depth = data[8], colourType = data[9], interlace = data[12];
      *channels = colourType == 0 ? 1 : colourType == 2 ? 3 : colourType == 6 ? 4 : 0;
      if (depth != 8 || *channels == 0 || interlace != 0)
        return fail("only 8-bit, non-interlaced grey, RGB and RGBA pictures are read");
      if (*width <= 0 || *height <= 0 || *width > 65536 || *height > 65536) return fail("an impossible size");
      header = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // The compressed stream may be split over several IDAT chunks at arbitrary points, so they
      // are joined before inflating.
      packed.insert(packed.end(), data, data + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + length;
  }
  if (!header) return fail("no header chunk");

  const size_t rowBytes = size_t(*width) * size_t(*channels);
  std::vector<uint8_t> raw((rowBytes + 1) * size_t(*height));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  // Unfilter indexes raw by the header's size, so a stream that inflates to fewer bytes is refused
  // as well.
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return fail("the picture data is damaged");
  if (!Unfilter(raw, *height, rowBytes, *channels, pixels)) return fail("an unknown row filter");
  return true;
}
