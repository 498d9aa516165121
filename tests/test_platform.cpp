// Platform stand-ins: resources, PNG files, message boxes without a
// display, the fixed-seed generator and the headless display.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/image_file.h"
#include "platform/message_box.h"
#include "platform/rand.h"
#include "platform/resources.h"
#include "platform/window_system.h"
#include "shell/command_line.h"
#include "shell/display.h"
#include "tests/support/message_log.h"

namespace {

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
  ASSERT_EQ(writable, block);
  EXPECT_EQ(size, 3u);
  ClearResourceOverrides();
  EXPECT_FALSE(FindResource(ResourceType::Shader, 99999, &bytes));
}

TEST(ImageFile, PngRoundTripsThroughZlib) {
  const int w = 3, h = 2;
  const unsigned char pixels[w * h * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  std::vector<uint8_t> png = EncodePng(w, h, 3, pixels);
  ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
  EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
  EXPECT_EQ(png[16 + 3], w);
  EXPECT_EQ(png[20 + 3], h);
  EXPECT_EQ(png[25], 2);  // colour type RGB
  EXPECT_EQ(std::memcmp(png.data() + png.size() - 8, "IEND", 4), 0);

  // The IDAT payload inflates to filter byte 0 plus each row.
  const size_t idat = 8 + 25;
  const uint32_t length = (png[idat] << 24) | (png[idat + 1] << 16) | (png[idat + 2] << 8) | png[idat + 3];
  ASSERT_EQ(std::memcmp(png.data() + idat + 4, "IDAT", 4), 0);
  std::vector<unsigned char> raw(h * (w * 3 + 1));
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, png.data() + idat + 8, length), Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  EXPECT_EQ(raw[0], 0);
  EXPECT_EQ(std::memcmp(raw.data() + 1, pixels, w * 3), 0);
  EXPECT_EQ(std::memcmp(raw.data() + w * 3 + 2, pixels + w * 3, w * 3), 0);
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
    c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
    c.wayland ? setenv("WAYLAND_DISPLAY", c.wayland, 1) : unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(HasWindowSystem()) << c.problem;
    EXPECT_EQ(WindowSystemProblem(), c.problem);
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
  RandomStream stream;  // same seed, own state
  EXPECT_EQ(stream.Next(), first[0]);
  EXPECT_EQ(first[0], 16838);  // the reference generator's first value from seed 1
  EXPECT_NE(RandomStream(2).Next(), first[0]);
}

TEST(HeadlessDisplay, OpensAndClosesRepeatedly) {
  MessageLog log;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(OpenHeadlessDisplay(320 + i, 200)) << i;
    EXPECT_TRUE(HasGlContext());
    PixelFormat got = ObtainedPixelFormat();
    EXPECT_GE(got.depthBits, 16);
    EXPECT_GE(got.colourBits, 24);
    CloseDisplay();
    EXPECT_FALSE(HasGlContext());
  }
  EXPECT_TRUE(log.messages().empty());
}

}  // namespace
