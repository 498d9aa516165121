// The resolution table, typed sizes and the letterbox factor.
#include <gtest/gtest.h>

#include "core/arguments.h"
#include "core/settings.h"
#include "shell/display.h"

namespace {

// Index 1 to 7 picks a table row. Index 0 uses the typed size, but with 0 by 0 typed it gives 1280
// by 720, as do the out-of-range indices 8 and -1.
TEST(Resolution, TableAndFallbacks) {
  struct Case {
    int index, typedWidth, typedHeight;
    int width, height;
  } cases[] = {
      {1, 0, 0, 640, 480},     {2, 0, 0, 800, 600},   {3, 0, 0, 1024, 768}, {4, 0, 0, 1280, 720},
      {5, 0, 0, 1280, 760},    {6, 0, 0, 1280, 800},  {7, 0, 0, 1280, 1024},
      {0, 1920, 1080, 1920, 1080},                     // a typed size
      {0, 0, 0, 1280, 720},    {8, 0, 0, 1280, 720},  {-1, 0, 0, 1280, 720},
  };
  for (const Case& c : cases) {
    DemoSettings s;
    s.resolutionIndex = c.index;
    s.typedWidth = c.typedWidth;
    s.typedHeight = c.typedHeight;
    // No case expects a zero size, so an output left unwritten fails the checks below.
    int w = 0, h = 0;
    WindowSizeFor(s, &w, &h);
    EXPECT_EQ(w, c.width) << c.index;
    EXPECT_EQ(h, c.height) << c.index;
  }
  EXPECT_STREQ(ResolutionName(1), "640*480");
  EXPECT_STREQ(ResolutionName(7), "1280*1024");
}

// Text that matches a table size returns that row's index, so "800*600" gives 2. Another valid
// size returns 0 along with its numbers, the index under which WindowSizeFor reads the typed size.
// Rejected text returns 4 with 1280 by 720 filled in. Outer blanks and an "x" separator are
// accepted; a zero, missing, negative or third number is not.
TEST(Resolution, TypedText) {
  struct Case {
    const char* text;
    int index, width, height;
  } cases[] = {
      {"800*600", 2, 800, 600},       {" 1280*1024 ", 7, 1280, 1024}, {"1920*1080", 0, 1920, 1080},
      {"1600x900", 0, 1600, 900},     {"abc", 4, 1280, 720},          {"", 4, 1280, 720},
      {"0*480", 4, 1280, 720},        {"640*", 4, 1280, 720},         {"640*480*3", 4, 1280, 720},
      {"-640*480", 4, 1280, 720},     {"99999*480", 4, 1280, 720},    {"16384*16384", 0, 16384, 16384},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(ParseResolutionText(c.text, &w, &h), c.index) << '"' << c.text << '"';
    EXPECT_EQ(w, c.width) << '"' << c.text << '"';
    EXPECT_EQ(h, c.height) << '"' << c.text << '"';
  }
}

// Numbers on the command line are written in decimal, without blanks.
TEST(CommandLineNumbers, DecimalOnly) {
  struct Case {
    const char* text;
    // Spelling decides, not value: "5." and "1e2" are whole numbers, yet ParseInteger must refuse
    // them.
    bool number, integer;
    double value;
  } cases[] = {
      {"30", true, true, 30},       {"-2", true, true, -2},      {"+7", true, true, 7},
      {"18.45", true, false, 18.45}, {".5", true, false, 0.5},   {"5.", true, false, 5},
      {"1e2", true, false, 100},    {"2.5E-1", true, false, 0.25},
      {"0x1E", false, false, 0},    {"0x10", false, false, 0},   {" 30", false, false, 0},
      {"30 ", false, false, 0},     {"", false, false, 0},       {".", false, false, 0},
      {"1e", false, false, 0},      {"inf", false, false, 0},    {"nan", false, false, 0},
      {"1e999", false, false, 0},   {"3,5", false, false, 0},    {"--1", false, false, 0},
  };
  for (const Case& c : cases) {
    double number = -1;
    EXPECT_EQ(ParseNumber(c.text, &number), c.number) << '"' << c.text << '"';
    // The value is compared only after a successful parse, so the 0 in the rejected rows is a
    // filler.
    if (c.number) {
      EXPECT_DOUBLE_EQ(number, c.value) << '"' << c.text << '"';
    }
    long integer = -1;
    EXPECT_EQ(ParseInteger(c.text, &integer), c.integer) << '"' << c.text << '"';
    if (c.integer) {
      EXPECT_EQ(integer, long(c.value)) << '"' << c.text << '"';
    }
  }
}

TEST(Defaults, AsTheDialogStarts) {
  DemoSettings s;
  EXPECT_TRUE(s.vsync);
  // Index 4 is the 1280 by 720 row, the same size the fallbacks give.
  EXPECT_EQ(s.resolutionIndex, 4);
  EXPECT_FALSE(s.windowed);
  EXPECT_FALSE(s.speedUp);
  EXPECT_TRUE(s.soundPostFx);
  EXPECT_FALSE(s.saveSoundtrack);
}

TEST(Letterbox, FactorFromTheFourDisplayGlobals) {
  struct Case {
    int width, height;
    // Each k is the window's aspect ratio divided by 16:9: 1280 by 1024 gives 1.25 / 1.7778 =
    // 0.703125, and the wider 1920 by 800 gives 2.4 / 1.7778 = 1.35.
    double k;
  } cases[] = {{1280, 720, 1.0}, {640, 480, 0.75}, {1280, 1024, 0.703125}, {800, 600, 0.75}, {1920, 800, 1.35}};
  for (const Case& c : cases) {
    // Only the window's two globals are set here, and they keep the last case's 1920 by 800
    // afterwards.
    windowWidth = c.width;
    windowHeight = c.height;
    EXPECT_DOUBLE_EQ(LetterboxFactor(), c.k) << c.width << "x" << c.height;
  }
}

}  // namespace
