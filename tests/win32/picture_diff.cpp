// Compares two PNG pictures written by the program (8-bit grey, RGB or RGBA,
// every row with filter 0) pixel by pixel:
//   picture_diff A.png B.png TOLERANCE MAX_SHARE
// prints how many pixels differ at all and how many by more than TOLERANCE
// (in any channel); exits 1 when the sizes differ or more than MAX_SHARE of
// the pixels (a fraction) differ by more than TOLERANCE, 2 on bad input.
#include <zlib.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Rows are packed without padding, so channel c of pixel (x, y) is at (y * width + x) * channels +
// c. channels stays 0 until a usable header was read, and Load relies on that.
struct Picture {
  unsigned width = 0, height = 0, channels = 0;
  std::vector<unsigned char> pixels;
};

unsigned BigEndian32(const unsigned char* p) { return unsigned(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Collects the IDAT data, inflates it in one go and copies the rows without their filter bytes. On
// false, error is set and the picture may be half filled.
bool Load(const char* path, Picture* picture, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 8) return *error = std::string(path) + ": not a PNG file", false;
  std::vector<unsigned char> packed;
  unsigned colourType = 0;
  // A chunk is length, type, data and checksum, 12 bytes around the data; the first 8 bytes of the
  // file are the signature.
  for (size_t pos = 8; pos + 12 <= bytes.size();) {
    const unsigned length = BigEndian32(&bytes[pos]);
    if (pos + 12 + length > bytes.size()) break;
    const std::string type(bytes.begin() + pos + 4, bytes.begin() + pos + 8);
    const unsigned char* data = &bytes[pos + 8];
    if (type == "IHDR" && length >= 13) {
      picture->width = BigEndian32(data);
      picture->height = BigEndian32(data + 4);
      colourType = data[9];
      if (data[8] != 8 || (colourType != 0 && colourType != 2 && colourType != 6))
        return *error = std::string(path) + ": not an 8-bit grey, RGB or RGBA picture", false;
      picture->channels = colourType == 0 ? 1 : colourType == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      // The IDAT chunks are one zlib stream cut at arbitrary places, so they must be joined in
      // file order before inflating.
      packed.insert(packed.end(), data, data + length);
    }
    pos += 12 + length;
  }
  const size_t rowBytes = size_t(picture->width) * picture->channels;
  // One filter byte leads each row: a 4 x 2 RGB picture needs (12 + 1) * 2 = 26 bytes.
  std::vector<unsigned char> raw((rowBytes + 1) * picture->height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  // rawSize goes in as the room available and comes back as the bytes written; a stream that is
  // too short still gives Z_OK, hence the size comparison.
  if (picture->channels == 0 || uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return *error = std::string(path) + ": damaged picture data", false;
  picture->pixels.clear();
  for (unsigned y = 0; y < picture->height; ++y) {
    const unsigned char* row = &raw[y * (rowBytes + 1)];
    if (row[0] != 0) return *error = std::string(path) + ": a row filter other than 0", false;
    picture->pixels.insert(picture->pixels.end(), row + 1, row + 1 + rowBytes);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: picture_diff A.png B.png TOLERANCE MAX_SHARE\n");
    return 2;
  }
  Picture a, b;
  std::string error;
  if (!Load(argv[1], &a, &error) || !Load(argv[2], &b, &error)) {
    std::fprintf(stderr, "picture_diff: %s\n", error.c_str());
    return 2;
  }
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) {
    std::printf("%s: %ux%u x%u against %ux%u x%u\n", argv[2], a.width, a.height, a.channels, b.width, b.height,
                b.channels);
    return 1;
  }
  const int tolerance = std::atoi(argv[3]);
  const double maxShare = std::atof(argv[4]);
  const size_t count = size_t(a.width) * a.height;
  size_t differing = 0, beyond = 0;
  int largest = 0;
  for (size_t i = 0; i < count; ++i) {
    // d becomes the largest difference over the channels: (10, 20, 30) against (12, 20, 25) gives
    // 5, which counts as differing but not as beyond a tolerance of 5.
    int d = 0;
    for (unsigned c = 0; c < a.channels; ++c)
      d = std::max(d, std::abs(int(a.pixels[i * a.channels + c]) - int(b.pixels[i * a.channels + c])));
    differing += d > 0;
    beyond += d > tolerance;
    largest = std::max(largest, d);
  }
  std::printf("%s: %zu of %zu pixels differ (largest by %d), %zu by more than %d\n", argv[2], differing, count,
              largest, beyond, tolerance);
  // The limit itself still passes: of 307200 pixels a share of 0.001 allows 307, and 308 fail.
  return double(beyond) > maxShare * double(count) ? 1 : 0;
}
