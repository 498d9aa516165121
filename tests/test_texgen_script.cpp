// The script interpreter: header, size codes, record lengths and the
// records that end a script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texgen/interpreter.h"
#include "texgen/script_encoding.h"

namespace {

using namespace op;
using Bytes = std::vector<uint8_t>;

// An empty buffer also passes, so callers that care about the size check it separately.
bool AllBytes(const TexGenBuffer& b, uint8_t v) {
  for (uint8_t x : b)
    if (x != v) return false;
  return true;
}

TEST(TexGenScript, EmptyScriptGivesFourBlackBuffersOfItsSize) {
  TexGenState g;
  EXPECT_EQ(g.size, 256u) << "N before the first script";
  ResetWorkBuffers(g, 32);
  // Filling with 99 makes the later zero check meaningful: the run itself has to clear the buffers
  // as well as resize them.
  for (TexGenBuffer& b : g.buffers) b.assign(b.size(), 99);
  RunTextureScript(g, Script(64));
  EXPECT_EQ(g.size, 64u);
  for (const TexGenBuffer& b : g.buffers) {
    EXPECT_EQ(b.size(), 64u * 64 * 3);
    EXPECT_TRUE(AllBytes(b, 0));
  }
}

TEST(TexGenScript, SizeCodes) {
  // Indexed by size code: codes 1 to 6 double from 32 up to 1024, and 0 stands for a code that
  // names no size.
  const uint32_t sizes[] = {0, 32, 64, 128, 256, 512, 1024, 0};
  for (int code = 0; code <= 7; ++code) EXPECT_EQ(SizeForCode(code), sizes[code]) << code;
  // A code outside 1..6 keeps the previous script's N.
  TexGenState g;
  // Leaves N at 128 and buffer 0 white, so the loop can show that the size survives into the next
  // run while the pixels do not.
  RunTextureScript(g, Script(128, Invert(0)));
  for (uint8_t code : {0, 7, 255}) {
    // One op, the size code under test, then Invert (opcode 15) on buffer 1.
    const uint8_t script[] = {1, code, 15, 1};
    RunTextureScript(g, TextureScript(script, sizeof script));
    EXPECT_EQ(g.size, 128u) << "code " << int(code);
    EXPECT_TRUE(AllBytes(g.buffers[1], 255));
    EXPECT_TRUE(AllBytes(g.buffers[0], 0)) << "a new run starts from black";
  }
}

// Each row: a script of three records whose middle one is bad. The first
// record keeps its effect; nothing after the bad one runs.
TEST(TexGenScript, BadRecordsEndTheScript) {
  struct Case {
    const char* name;
    Bytes bad;
  };
  // The stamp mode 0x20 row carries all 8 bytes of an 8 x 8 one-bit bitmap, so its length cannot
  // be what rejects it.
  const Case cases[] = {
      {"opcode 27", {27, 1}},
      {"opcode 255", {255}},
      {"buffer operand 4", {15, 4}},
      {"second buffer operand 9", {7, 0, 9}},
      {"mask channel 3", {11, 0, 1, 3}},
      {"displace map channel 3", {14, 0, 0, 0, 0, 3, 1, 1}},
      {"zoom factor 0", {26, 0}},
      {"stamp mode 0x20", {23, 0, 0, 0, 1, 1, 0, 0, 0x20, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"stamp data cut short", {23, 0, 0, 0, 1, 1, 0, 0, 0x40, 1, 1, 0, 0, 0}},
      {"record cut short", {17, 1, 128}},
  };
  for (const Case& c : cases) {
    Bytes script = {3, 1, 15, 1};  // 32 x 32; Invert 1
    script.insert(script.end(), c.bad.begin(), c.bad.end());
    // The cut-short rows must stay last in the script, since following bytes would be read as
    // their missing operands: {17, 1, 128} plus {15, 2} is a complete five-byte ScaleChannels
    // record. The choice hangs on the word "short" in the case name, so keep it when renaming.
    if (std::string(c.name).find("short") == std::string::npos) script.insert(script.end(), {15, 2});
    TexGenState g;
    RunTextureScript(g, TextureScript(script.data(), script.size()));
    EXPECT_TRUE(AllBytes(g.buffers[1], 255)) << c.name << ": the record before keeps its effect";
    // Buffer 2 would be white if the trailing Invert had run.
    EXPECT_TRUE(AllBytes(g.buffers[0], 0) && AllBytes(g.buffers[2], 0)) << c.name << ": nothing after it runs";
    // Offset 4 skips the two header bytes and the two-byte Invert; a length of 0 marks a record
    // that cannot be run.
    EXPECT_EQ(RecordLength(script.data() + 4, script.size() - 4), 0u) << c.name;
  }
}

TEST(TexGenScript, OpCountBoundsTheRecordsRun) {
  const uint8_t script[] = {1, 1, 15, 0, 15, 1};  // one op counted, two present
  TexGenState g;
  RunTextureScript(g, TextureScript(script, sizeof script));
  EXPECT_TRUE(AllBytes(g.buffers[0], 255));
  EXPECT_TRUE(AllBytes(g.buffers[1], 0));
  // The header claims four ops but has no size byte. Buffer 0 is still white from the run above,
  // so black shows that this run cleared it.
  const uint8_t headerOnly[] = {4};
  RunTextureScript(g, TextureScript(headerOnly, sizeof headerOnly));
  EXPECT_TRUE(AllBytes(g.buffers[0], 0)) << "a script cut inside its header runs as an empty one";
}

// The encoders, the interpreter's record lengths and the operation names
// agree for every opcode.
TEST(TexGenScript, EncodersMatchTheOpcodeTable) {
  struct Case {
    const char* name;
    Bytes record;
  };
  auto bytes = [](const auto& r) { return Bytes(r.begin(), r.end()); };
  // Row order is the opcode: the loop below uses the index as the expected first byte, so a new
  // operation belongs at its own opcode's position.
  const Case cases[] = {
      {"Sines", bytes(Sines(0, 1, 2, 3, 4, 7))},
      {"Blobs", bytes(Blobs(0, 140, 128, 26, 7, 2))},
      {"LatticeNoise", bytes(LatticeNoise(0, 2, 179, 7))},
      {"FractalNoise", bytes(FractalNoise(1, 2, 77, 7))},
      {"RadialGradient", bytes(RadialGradient(0, 128, 7))},
      {"Clear", bytes(Clear(1))},
      {"Multiply", bytes(Multiply(0, 3))},
      {"Add", bytes(Add(0, 1))},
      {"Lighten", bytes(Lighten(0, 1))},
      {"Copy", bytes(Copy(0, 2))},
      {"Blend", bytes(Blend(0, 1, 9))},
      {"Mask", bytes(Mask(0, 2, 0))},
      {"Shift", bytes(Shift(0, 224, 153))},
      {"Wave", bytes(Wave(0, 1, 2, 3, 4))},
      {"Displace", bytes(Displace(1, 3, 3, 1, 0, 55, 55))},
      {"Invert", bytes(Invert(0))},
      {"Brightness", bytes(Brightness(1, 64))},
      {"ScaleChannels", bytes(ScaleChannels(0, 102, 149, 51))},
      {"Threshold", bytes(Threshold(3, 70))},
      {"Grey", bytes(Grey(0))},
      {"Blur", bytes(Blur(2, 5, 5))},
      {"Emboss", bytes(Emboss(2))},
      {"Tile", bytes(Tile(0, 8))},
      {"Stamp", bytes(Stamp(0, 0, 0, 1, 1, 0, 0, Bitmap1<2, 3>{}))},
      {"Subtract", bytes(Subtract(3, 1))},
      {"NormalMap", bytes(NormalMap(2, 28))},
      {"Zoom", bytes(Zoom(7))},
  };
  // Must be fatal, because the loop indexes the table up to kOpcodeCount and would read past a
  // shorter one.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(kOpcodeCount));
  for (int opcode = 0; opcode < kOpcodeCount; ++opcode) {
    const Case& c = cases[opcode];
    EXPECT_EQ(c.record[0], opcode) << c.name;
    EXPECT_STREQ(OperationName(opcode), c.name);
    EXPECT_EQ(RecordLength(c.record.data(), c.record.size()), c.record.size()) << c.name;
  }
  // Row 23 is Stamp: 11 bytes up to and including the bitmap's width and height, which count in
  // units of 8 pixels, then the bits, 59 bytes in all.
  EXPECT_EQ(cases[23].record.size(), 11u + 2 * 3 * 8) << "a 16 x 24 one-bit stamp carries 48 bytes";
  const Bytes rgbStamp = [] {
    // Built by hand with mode byte 0 and a 1 x 1 unit bitmap: 64 pixels of 3 bytes give 192, which
    // resize fills with zeros.
    Bytes r = {23, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1};
    r.resize(11 + 192);
    return r;
  }();
  EXPECT_EQ(RecordLength(rgbStamp.data(), rgbStamp.size()), 11u + 192) << "mode 0 carries 3 bytes per pixel";
  EXPECT_EQ(OperationName(27), nullptr);
}

}  // namespace
