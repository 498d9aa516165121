// Platform stand-ins: resources, PNG files, message boxes without a
// display, the fixed-seed generator and the headless display.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/image_file.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/rand.h"
#include "platform/resources.h"
#include "platform/window_system.h"
#include "shell/command_line.h"
#include "shell/display.h"
#include "tests/support/message_log.h"

namespace {

// Id 99999 must have no built-in resource. The misses checked first show that the later hits come
// from the overrides alone.
TEST(Resources, OverridesComeFirstAndMissingIsReported) {
  ResourceBytes bytes;
  EXPECT_FALSE(FindResource(ResourceType::Shader, 99999, &bytes));
  size_t size = 0;
  EXPECT_EQ(WritableRawResource(99999, &size), nullptr);

  static const char text[] = {'v', 'o', 'i', 'd'};  // no terminator, as embedded texts
  OverrideResource(ResourceType::Shader, 99999, text, sizeof text);
  ASSERT_TRUE(FindResource(ResourceType::Shader, 99999, &bytes));
  EXPECT_EQ(bytes.size, 4u);
  EXPECT_EQ(std::memcmp(bytes.data, "void", 4), 0);
  EXPECT_FALSE(FindResource(ResourceType::Raw, 99999, &bytes));  // the type is part of the key

  unsigned char block[3] = {1, 2, 3};
  OverrideResource(ResourceType::Raw, 99999, block, sizeof block);
  unsigned char* writable = WritableRawResource(99999, &size);
  // Pointer equality, not just equal bytes: the lookup hands back the caller's own array, so
  // writes through it land in block. The array therefore has to outlive its override.
  ASSERT_EQ(writable, block);
  EXPECT_EQ(size, 3u);
  // Clears the overrides while text and block still exist, so no later lookup can reach this
  // test's local array.
  ClearResourceOverrides();
  EXPECT_FALSE(FindResource(ResourceType::Shader, 99999, &bytes));
}

TEST(ImageFile, PngRoundTripsThroughZlib) {
  const int w = 3, h = 2;
  const unsigned char pixels[w * h * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  std::vector<uint8_t> png = EncodePng(w, h, 3, pixels);
  // 8 bytes of signature, 25 for the IHDR chunk (length 4, type 4, data 13, CRC 4), then 12 bytes
  // of framing for each of IDAT and IEND. The size must exceed this sum of 57 because IDAT also
  // carries data.
  ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
  EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
  // Width and height are big-endian 32-bit values at offsets 16 and 20, so sizes below 256 show in
  // their last bytes, 19 and 23.
  EXPECT_EQ(png[16 + 3], w);
  EXPECT_EQ(png[20 + 3], h);
  EXPECT_EQ(png[25], 2);  // colour type RGB
  EXPECT_EQ(std::memcmp(png.data() + png.size() - 8, "IEND", 4), 0);

  // The IDAT payload inflates to filter byte 0 plus each row.
  const size_t idat = 8 + 25;
  const uint32_t length = (png[idat] << 24) | (png[idat + 1] << 16) | (png[idat + 2] << 8) | png[idat + 3];
  ASSERT_EQ(std::memcmp(png.data() + idat + 4, "IDAT", 4), 0);
  std::vector<unsigned char> raw(h * (w * 3 + 1));
  // uncompress reads rawSize as the buffer's capacity and overwrites it with the inflated length.
  // Here both must be 2 * (9 + 1) = 20.
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, png.data() + idat + 8, length), Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  EXPECT_EQ(raw[0], 0);
  EXPECT_EQ(std::memcmp(raw.data() + 1, pixels, w * 3), 0);
  // Row 1 starts at raw[10] with its own filter byte, so its pixels begin at 11, which is w * 3 +
  // 2.
  EXPECT_EQ(std::memcmp(raw.data() + w * 3 + 2, pixels + w * 3, w * 3), 0);
}

// A PNG file whose rows use the given filter types (0..4), built here.
std::vector<uint8_t> PngWithFilters(int w, int h, const std::vector<uint8_t>& rgb, const std::vector<int>& filters) {
  std::vector<uint8_t> raw;
  const size_t row = size_t(w) * 3;
  for (int y = 0; y < h; ++y) {
    // filters needs at least h entries, each from 0 to 4, since the value is also the index into
    // predicted.
    raw.push_back(uint8_t(filters[size_t(y)]));
    for (size_t x = 0; x < row; ++x) {
      // a is the same channel one pixel to the left, b the byte above and c the one above left.
      // Neighbours outside the image count as 0. They are taken from the unfiltered pixels, which
      // is what a reader has rebuilt by the time it needs them.
      const int a = x >= 3 ? rgb[y * row + x - 3] : 0, b = y > 0 ? rgb[(y - 1) * row + x] : 0;
      const int c = x >= 3 && y > 0 ? rgb[(y - 1) * row + x - 3] : 0;
      const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      // Picks the neighbour nearest to p, with ties going to a, then b, then c. For a = 25, b =
      // 10, c = 20: p = 15, the distances are 10, 5 and 5, and b wins over c.
      const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      const int predicted[5] = {0, a, b, (a + b) / 2, paeth};
      // The difference wraps modulo 256. Pixel 5 with prediction 250 is stored as 11, and the
      // reader's 250 + 11 = 261 wraps back to 5.
      raw.push_back(uint8_t(rgb[y * row + x] - predicted[filters[size_t(y)]]));
    }
  }
  // The encoder's file with its one IDAT chunk replaced.
  std::vector<uint8_t> png = EncodePng(w, h, 3, rgb.data());
  // compressBound gives the worst-case size. compress2 then replaces packedSize with the real one,
  // so the buffer is trimmed before its length goes into the chunk header.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
  packed.resize(packedSize);
  std::vector<uint8_t> chunk = {uint8_t(packedSize >> 24), uint8_t(packedSize >> 16), uint8_t(packedSize >> 8),
                                uint8_t(packedSize), 'I', 'D', 'A', 'T'};
  chunk.insert(chunk.end(), packed.begin(), packed.end());
  // A PNG chunk's CRC covers its type and data but not its length, hence the skipped 4 bytes. Like
  // the length, it is stored high byte first.
  const uLong crc = crc32(0L, chunk.data() + 4, uInt(chunk.size() - 4));
  for (int shift : {24, 16, 8, 0}) chunk.push_back(uint8_t(crc >> shift));
  // Keeps the signature and IHDR (33 bytes) from the encoder, and below its last 12 bytes, the
  // empty IEND chunk.
  std::vector<uint8_t> file(png.begin(), png.begin() + 8 + 25);
  file.insert(file.end(), chunk.begin(), chunk.end());
  file.insert(file.end(), png.end() - 12, png.end());
  return file;
}

TEST(ImageFile, PngFilesReadBackWhateverTheirRowFilters) {
  const int w = 5, h = 5;
  std::vector<uint8_t> rgb(w * h * 3);
  // The i / 7 term breaks the steady step of 37, so the differences between neighbouring bytes are
  // not all alike and a wrong predictor shows.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 37 + (i / 7) * 101);
  // The process id keeps test processes running in parallel from overwriting each other's file.
  const std::string path = ::testing::TempDir() + "veltrane-read-png-" + std::to_string(getpid()) + ".png";
  // The second set uses all five types, with 2, 3 and 4 on rows that have a row above. The third
  // puts type 4 on the first row, where b and c are 0.
  for (const std::vector<int>& filters : {std::vector<int>{0, 0, 0, 0, 0}, std::vector<int>{1, 2, 3, 4, 0},
                                          std::vector<int>{4, 3, 2, 1, 4}}) {
    const std::vector<uint8_t> file = PngWithFilters(w, h, rgb, filters);
    std::string error;
    ASSERT_TRUE(WriteFileBytes(path, file.data(), file.size(), &error)) << error;
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadPng(path, &width, &height, &channels, &pixels, &error)) << error;
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    EXPECT_EQ(channels, 3);
    EXPECT_EQ(pixels, rgb) << "filters " << filters[0] << filters[1] << filters[2] << filters[3] << filters[4];
  }
  std::remove(path.c_str());
}

TEST(ImageFile, UnreadablePngsAreClearErrors) {
  const std::string path = ::testing::TempDir() + "veltrane-bad-png-" + std::to_string(getpid()) + ".png";
  const uint8_t pixel[3] = {1, 2, 3};
  std::vector<uint8_t> good = EncodePng(1, 1, 3, pixel);
  std::vector<uint8_t> sixteenBit = good;
  // Offset 24 follows the signature (8), IHDR's length and type (8), and width and height (8). The
  // chunk's CRC is left as it was, so the reader has to report the bit depth rather than a
  // checksum mismatch.
  sixteenBit[8 + 8 + 8] = 16;  // the header's bit depth
  // The first case is exactly as long as a PNG signature, so it differs by content and not by
  // length. The second ends 7 bytes into the IDAT chunk's 8-byte length and type.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, "not a PNG file"},
      {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 40), "damaged"},
      {"16-bit", sixteenBit, "only 8-bit"},
  };
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(WriteFileBytes(path, c.bytes.data(), c.bytes.size(), &error)) << error;
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
    EXPECT_FALSE(ReadPng(path, &width, &height, &channels, &pixels, &error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> pixels;
  EXPECT_FALSE(ReadPng("/nonexistent-dir/x.png", &width, &height, &channels, &pixels, &error));
  std::remove(path.c_str());
}

TEST(ImageFile, UnwritablePathIsAClearError) {
  const unsigned char pixel[3] = {0, 0, 0};
  std::string error;
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 1, 1, 3, pixel, &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

// Without a display the show says which variable is missing or which
// display could not be reached.
TEST(WindowSystem, AMissingOrUnreachableDisplayIsNamed) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* problem;
  } cases[] = {
      {":9999", nullptr, "DISPLAY=\":9999\" cannot be reached"},
      {nullptr, "no-such-wayland", "WAYLAND_DISPLAY=\"no-such-wayland\" cannot be reached"},
      {nullptr, nullptr, "DISPLAY and WAYLAND_DISPLAY are not set"},
  };
  for (const Case& c : cases) {
    // A null entry has to unset the variable, or the second case would still see ":9999" from the
    // first.
    c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
    c.wayland ? setenv("WAYLAND_DISPLAY", c.wayland, 1) : unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(HasWindowSystem()) << c.problem;
    EXPECT_EQ(WindowSystemProblem(), c.problem);
    // argv takes pointers to non-const char, so the words are local arrays rather than string
    // literals.
    char program[] = "veltrane", show[] = "show";
    char* argv[] = {program, show};
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommandLine(2, argv), 1) << c.problem;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "veltrane show: no display to open the show window on (" + std::string(c.problem) + ")\n");
  }
}

TEST(MessageBox, WithoutADisplayGoesToStderrAndAnswersNo) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  testing::internal::CaptureStderr();
  // With nobody to ask, an Ok box answers Ok and a YesNo box answers No. The arguments are text
  // then title, while the stderr line puts the title first.
  EXPECT_EQ(ShowMessageBox("Program Will Now Close.", "ERROR", MessageIcon::Stop, MessageButtons::Ok),
            MessageAnswer::Ok);
  EXPECT_EQ(ShowMessageBox("Use Windowed Mode Instead?", "Qum", MessageIcon::Exclamation, MessageButtons::YesNo),
            MessageAnswer::No);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: Program Will Now Close.\nQum: Use Windowed Mode Instead?\n");
}

TEST(Rand, FixedSequenceAndIndependentStreams) {
  ResetRand();
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) {
    first.push_back(Rand());
    ASSERT_GE(first.back(), 0);
    ASSERT_LE(first.back(), kRandMax);
  }
  ResetRand();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Rand(), first[i]) << i;
  // The shared generator is 1000 values on by now, so a match with first[0] shows that the stream
  // does not draw from its state.
  RandomStream stream;  // same seed, own state
  EXPECT_EQ(stream.Next(), first[0]);
  EXPECT_EQ(first[0], 16838);  // the reference generator's first value from seed 1
  EXPECT_NE(RandomStream(2).Next(), first[0]);
}

// Blocks freed below one still in use stay with the allocator until they
// are handed back (the show does it as each scene starts).
TEST(Memory, FreedBlocksGoBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
  GTEST_SKIP() << "only the C library's own allocator hands memory back";
#else
  // glibc serves requests above its mmap threshold (128 KB by default) with separate mappings that
  // free returns at once. 64 KB blocks stay in the heap, leaving something for ReturnFreedMemory
  // to release.
  constexpr size_t kBlock = 64 * 1024, kBlocks = 1600;  // 100 MB, each block below the mmap threshold
  std::vector<char*> blocks;
  for (size_t i = 0; i < kBlocks; ++i) {
    blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
    // Writing to the pages makes them resident; memory that was merely allocated would hardly show
    // in the measurement.
    std::memset(blocks.back(), 1, kBlock);
  }
  char* above = static_cast<char*>(std::malloc(kBlock));  // keeps the freed ones off the heap's top
  std::memset(above, 1, kBlock);
  for (char* block : blocks) std::free(block);
  double before = 0, after = 0, peak = 0;
  ResidentMemoryMegabytes(&before, &peak);
  ReturnFreedMemory();
  ResidentMemoryMegabytes(&after, &peak);
  // Freed after the second measurement, so that it still pins the top of the heap while
  // ReturnFreedMemory runs.
  std::free(above);
  EXPECT_LT(after, before - 50.0) << before << " MB before, " << after << " MB after";
#endif
}

// A run under `taskset` counts only the cores it was given: the capture's
// default workers follow them.
TEST(Machine, CoresFollowTheAffinityMaskAndMemoryIsKnown) {
  EXPECT_GT(AvailableMemoryMegabytes(), 0.0);
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(UsableCores(), CPU_COUNT(&all));
  CPU_ZERO(&one);
  // Takes the first core the process is already allowed to use, since a mask with no permitted
  // core would be refused.
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int cores = UsableCores();
  // The count is taken under the narrowed mask but compared after the old mask is back, so later
  // tests in this process keep their cores.
  sched_setaffinity(0, sizeof all, &all);
  EXPECT_EQ(cores, 1);
}

TEST(HeadlessDisplay, OpensAndClosesRepeatedly) {
  MessageLog log;
  for (int i = 0; i < 3; ++i) {
    // The width changes each round (320, 321, 322), so reopening is tried with a new size as well.
    ASSERT_TRUE(OpenHeadlessDisplay(320 + i, 200)) << i;
    EXPECT_TRUE(HasGlContext());
    PixelFormat got = ObtainedPixelFormat();
    // Lower bounds, because a driver may grant deeper buffers than requested.
    EXPECT_GE(got.depthBits, 16);
    EXPECT_GE(got.colourBits, 24);
    CloseDisplay();
    EXPECT_FALSE(HasGlContext());
  }
  // Opening and closing must also be quiet: a message logged in any of the three rounds fails the
  // test here.
  EXPECT_TRUE(log.messages().empty());
}

}  // namespace
