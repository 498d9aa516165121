// The texture catalogue as a whole: its table, the textures with known
// contents, the lettering's placement, independence from the number of
// worker threads, and a digest of every texture to pin the exact bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "texgen/catalogue.h"
#include "texgen/generate.h"
#include "texgen/interpreter.h"
#include "texgen/lettering.h"
#include "texgen/operations.h"

namespace {

uint64_t Digest(const TexGenBuffer& bytes) {  // FNV-1a, 64 bits
  uint64_t h = 1469598103934665603ull;
  for (uint8_t v : bytes) {
    h ^= v;
    h *= 1099511628211ull;
  }
  return h;
}

class TexGenCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    textures = new std::vector<GeneratedTexture>(GenerateTextures(CatalogueEntries(), 1));
    for (const GeneratedTexture& t : *textures) bySlot[t.slot] = &t;
  }
  static void TearDownTestSuite() {
    delete textures;
    textures = nullptr;
    bySlot.clear();
  }
  static const GeneratedTexture& Slot(int slot) { return *bySlot.at(slot); }

  static std::vector<GeneratedTexture>* textures;
  static std::map<int, const GeneratedTexture*> bySlot;
};
std::vector<GeneratedTexture>* TexGenCatalogue::textures = nullptr;
std::map<int, const GeneratedTexture*> TexGenCatalogue::bySlot;

TEST_F(TexGenCatalogue, TableCoversEverySlotOnceInPrecalcOrder) {
  ASSERT_EQ(kTextureCatalogueSize, 34);
  std::set<int> made;
  for (int i = 0; i < kTextureCatalogueSize; ++i) {
    const TextureEntry& e = kTextureCatalogue[i];
    EXPECT_TRUE(made.insert(e.slot).second) << "slot " << e.slot << " made twice";
    for (int u = 0; u < e.uploadCount; ++u) {
      EXPECT_TRUE(made.insert(e.uploads[u].slot).second) << "slot " << e.uploads[u].slot << " made twice";
      EXPECT_GE(e.uploads[u].buffer, 1);
      EXPECT_LE(e.uploads[u].buffer, 3);
    }
    const TextureStage expected =
        i < 4 ? TextureStage::Loading : i < 31 ? TextureStage::Scene : TextureStage::Lettering;
    EXPECT_EQ(e.stage, expected) << e.name;
  }
  for (int slot = 1; slot <= 58; ++slot) EXPECT_EQ(made.count(slot), slot == 28 ? 0u : 1u) << "slot " << slot;
  EXPECT_EQ(made.size(), 57u);

  EXPECT_TRUE(kTextureCatalogue[6].cubeMap && kTextureCatalogue[6].slot == 3 && kTextureCatalogue[6].size == 512);
  EXPECT_TRUE(kTextureCatalogue[28].cubeMap && kTextureCatalogue[28].slot == 46 && kTextureCatalogue[28].size == 512);
  EXPECT_EQ(textures->size(), static_cast<size_t>(kGeneratedTextureCount));
  EXPECT_STREQ(TextureSlotName(35), "CloudMaskTexture");
  EXPECT_EQ(TextureSlotName(28), nullptr);
}

// Every script is exactly its records: the op count of them, back to back,
// filling its length, at the size the entry states.
TEST_F(TexGenCatalogue, ScriptsParseIntoWholeRecords) {
  for (int i = 0; i < kTextureCatalogueSize; ++i) {
    const TextureEntry& e = kTextureCatalogue[i];
    if (e.cubeMap) {
      EXPECT_EQ(e.script.length, 0u) << e.name;
      continue;
    }
    ASSERT_GE(e.script.length, 2u) << e.name;
    EXPECT_EQ(static_cast<int>(SizeForCode(e.script.bytes[1])), e.size) << e.name;
    size_t at = 2;
    for (int op = 0; op < e.script.bytes[0]; ++op) {
      const size_t length = RecordLength(e.script.bytes + at, e.script.length - at);
      ASSERT_GT(length, 0u) << e.name << " record " << op;
      at += length;
    }
    EXPECT_EQ(at, e.script.length) << e.name;
  }
}

TEST_F(TexGenCatalogue, TexturesWithKnownContents) {
  struct Case {
    int slot;
    uint32_t size;
    uint8_t value;
  };
  const Case cases[] = {
      {11, 256, 0},    // BlackTexture: a buffer its script never writes
      {13, 256, 127},  // GreyTexture: white through Brightness 64
      {26, 32, 255},   // WhiteTexture: Invert of black
  };
  for (const Case& c : cases) {
    const GeneratedTexture& t = Slot(c.slot);
    EXPECT_EQ(t.size, c.size) << "slot " << c.slot;
    EXPECT_TRUE(std::all_of(t.pixels.begin(), t.pixels.end(), [&](uint8_t v) { return v == c.value; }))
        << "slot " << c.slot;
  }

  // GrainTexture: lattice noise with one lattice point per pixel, the same
  // value in all three channels.
  const GeneratedTexture& grain = Slot(1);
  TexGenState lattice;
  ResetWorkBuffers(lattice, 256);
  LatticeNoise(lattice, 0, 9, 128, 7);
  EXPECT_EQ(grain.pixels, lattice.buffers[0]);
  for (size_t i = 0; i < grain.pixels.size(); i += 3)
    ASSERT_TRUE(grain.pixels[i] == grain.pixels[i + 1] && grain.pixels[i] == grain.pixels[i + 2]) << i;
}

TEST_F(TexGenCatalogue, FurtherUploadsFollowTheirScriptInOrder) {
  std::vector<int> order;
  for (const GeneratedTexture& t : *textures) order.push_back(t.slot);
  const auto at = std::find(order.begin(), order.end(), 33);
  ASSERT_LE(at + 3, order.end());
  EXPECT_EQ(at[1], 34);  // buffer 2
  EXPECT_EQ(at[2], 35);  // buffer 1
  EXPECT_NE(Slot(34).pixels, Slot(35).pixels);
  EXPECT_EQ(order.front(), 16);
  EXPECT_EQ(order.back(), 56);
}

TEST_F(TexGenCatalogue, SameBytesWhateverTheNumberOfWorkers) {
  for (int threads : {3, 0}) {
    const std::vector<GeneratedTexture> again = GenerateTextures(CatalogueEntries(), threads);
    ASSERT_EQ(again.size(), textures->size());
    for (size_t i = 0; i < again.size(); ++i) {
      EXPECT_EQ(again[i].slot, (*textures)[i].slot);
      EXPECT_TRUE(again[i].pixels == (*textures)[i].pixels)
          << "slot " << again[i].slot << ", " << threads << " threads";
    }
  }
}

// --- Lettering ---

// Rows of a 512-pixel texture holding any ink (a channel above 128).
std::vector<bool> InkRows(const GeneratedTexture& t) {
  std::vector<bool> rows(t.size, false);
  for (uint32_t y = 0; y < t.size; ++y)
    for (uint32_t x = 0; x < t.size; ++x)
      if (t.pixels[PixelOffset(t.size, x, y)] > 128) rows[y] = true;
  return rows;
}

// The loading caption and the title are shown through the window
// t = 0.25 .. 0.75 of their textures; the glyphs must lie inside it.
TEST_F(TexGenCatalogue, CaptionAndTitleSitInsideTheirSpriteWindows) {
  for (int slot : {57, 51, 52, 49}) {
    const std::vector<bool> rows = InkRows(Slot(slot));
    int first = -1, last = -1;
    for (int y = 0; y < 512; ++y)
      if (rows[y]) {
        if (first < 0) first = y;
        last = y;
      }
    EXPECT_GE(first, 128) << "slot " << slot;
    EXPECT_LT(last, 384) << "slot " << slot;
  }
}

// The credits scene cuts line i out as the band t = 0.0755 i .. + 0.06 and
// never shows line 10: every ink row must fall in a shown band, and every
// shown band must hold a line.
TEST_F(TexGenCatalogue, CreditLinesFallInTheBandsTheScenesShow) {
  const std::vector<bool> rows = InkRows(Slot(55));
  auto band = [](int y) {
    for (int i = 0; i < 13; ++i)
      if (y >= 0.0755 * i * 512 && y < (0.0755 * i + 0.06) * 512) return i;
    return -1;
  };
  std::set<int> inked;
  for (int y = 0; y < 512; ++y)
    if (rows[y]) {
      ASSERT_NE(band(y), -1) << "ink between bands at row " << y;
      inked.insert(band(y));
    }
  std::set<int> shown;
  for (int i = 0; i < 13; ++i)
    if (i != 10) shown.insert(i);
  EXPECT_EQ(inked, shown);

  // Right-aligned: every line ends in the same bitmap column.
  for (int i = 0; i < 13; ++i) {
    if (i == 10) continue;
    int right = -1;
    for (int y = lettering::CreditLineTop(i); y < lettering::CreditLineTop(i) + kGlyphHeight; ++y)
      for (int x = 0; x < 96; ++x)
        if (kCreditsBitmap.Get(x, y)) right = std::max(right, x);
    EXPECT_EQ(right, 94) << "line " << i;
  }
}

TEST_F(TexGenCatalogue, TyreLetteringRunsUpTheColumn) {
  // Two sideways lines, the first nearer the right edge: ink only in columns
  // 9..14 and 1..6, each turned line as long as its text and centred along
  // the column. The text runs upwards: the first letter's tops face right,
  // so the first line's bottom-most ink is in its first glyph's top rows.
  int first[2] = {128, 128}, last[2] = {-1, -1};
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 16; ++x)
      if (kTyreBitmap.Get(x, y)) {
        ASSERT_TRUE((x >= 1 && x <= 6) || (x >= 9 && x <= 14)) << x << ", " << y;
        const int line = x >= 8 ? 0 : 1;
        first[line] = std::min(first[line], y);
        last[line] = std::max(last[line], y);
      }
  for (int line = 0; line < 2; ++line) {
    const int width = TextWidth(kTyreLines[line]);
    EXPECT_EQ(last[line] - first[line] + 1, width) << line;
    EXPECT_EQ(127 - last[line], (128 - width) / 2) << line;
  }
  // "H" starts the first line: its left stroke, seen sideways, is a full
  // glyph-high run of ink along the bottom-most row of the line.
  int run = 0;
  for (int x = 8; x < 16; ++x) run += kTyreBitmap.Get(x, last[0]) ? 1 : 0;
  EXPECT_EQ(run, kGlyphHeight);
}

// --- Exact bytes ---

// Digests of every generated texture. They pin the exact arithmetic: a
// change here means some texture changed by at least one byte, which must
// be deliberate (the operation tests say which rule moved).
TEST_F(TexGenCatalogue, EveryTextureMatchesItsDigest) {
  const std::map<int, uint64_t> expected = {
      {16, 0x50fd217a652c095dull},  // WarmNoiseTexture
      {21, 0xf2acc7d608177069ull},  // PurpleNoiseTexture
      {43, 0xb69f22760bdbcc8full},  // LoaderRingTexture
      {44, 0xe6307817e5210f25ull},  // LoaderRingNormalTexture
      {53, 0x9192b174f016202dull},  // LoaderDiscTexture
      {54, 0xecaa2a4f56d3adeeull},  // LoaderRingMaskTexture
      {57, 0x35aeb9adc858f896ull},  // WordTexture
      {58, 0xa23aa9a7107d6e37ull},  // WordGlowTexture
      { 1, 0xf30df25b623a0579ull},  // GrainTexture
      { 5, 0xc4e412a28cd49278ull},  // StripeGlowTexture
      { 2, 0x5f7a633b883c9754ull},  // SignTexture
      { 4, 0x23a8b21ef3209f97ull},  // SignNormalTexture
      { 6, 0x40e1e8c2cbcb2703ull},  // FaintGridTexture
      { 7, 0x6febc36d0e187562ull},  // DarkCloudTexture
      { 8, 0x6fa87a31aafebf35ull},  // SideLightTexture
      { 9, 0xfa45cd3b31120343ull},  // PanelWindowTexture
      {10, 0x27e4e7c986e528e3ull},  // PanelGlowTexture
      {11, 0x15b4d4fe56c10383ull},  // BlackTexture
      {12, 0x5625cf4a2c0df383ull},  // SlatsTexture
      {13, 0x3719ebd765cc0383ull},  // GreyTexture
      {14, 0x1cb0bab494497b83ull},  // GrooveTexture
      {15, 0xe8b5ee1d7089ebb2ull},  // HalfSpotTexture
      {17, 0x8b388620ba593dd2ull},  // SoftDiscTexture
      {18, 0xcd0036f9e9c48798ull},  // ColourNoiseTexture
      {19, 0xaa65b79606680083ull},  // TileLatticeTexture
      {20, 0xdf62ba4d31f4b244ull},  // DimBlobTexture
      {22, 0x7700a38106a145f8ull},  // VignetteTexture
      {23, 0x0ad4df98ed0c83bfull},  // BlueCloudTexture
      {24, 0x4450d9e321fa5048ull},  // BlobNormalTexture
      {25, 0xe81f7f671d5d00abull},  // StoneTileTexture
      {26, 0xc66c01630e2dbf83ull},  // WhiteTexture
      {27, 0x5d1f3a4acf6cdfc3ull},  // LadderStripTexture
      {29, 0x70adf1cad3a2b79full},  // BevelTileTexture
      {30, 0x3685e548e8209ad2ull},  // DimSpotTexture
      {31, 0x07add3bed7fa9354ull},  // FineBumpNormalTexture
      {32, 0x8400a885e9030d49ull},  // BlueMetalTexture
      {33, 0x4c6d80687b82684dull},  // CyanSkyTexture
      {34, 0xdcba4c5dbaf681f0ull},  // CyanSkyHoleTexture
      {35, 0x2f4ddb032e959509ull},  // CloudMaskTexture
      {36, 0x61c283488a6490c3ull},  // GreyMarbleTexture
      {37, 0xd6a8de381b031748ull},  // CheckerTexture
      {38, 0xcd80cf9040bf1383ull},  // WindowTexture
      {41, 0x6e853ee88367b145ull},  // ParquetTexture
      {40, 0x0c72feaae2c6a5edull},  // LightMarbleTexture
      {39, 0x0bea5e0f462dd383ull},  // PillarStripeTexture
      {42, 0x0d1a66c6e0fdc875ull},  // WoodTexture
      {45, 0x39361d5a0646a703ull},  // TileGridTexture
      {47, 0x5d1f0b485cead286ull},  // GlowDiscTexture
      {48, 0x3ce747b2ff492438ull},  // FireNoiseTexture
      {49, 0x5e3469252f2289ffull},  // SignatureTexture
      {50, 0x3218ad128a5982ceull},  // SignatureGlowTexture
      {52, 0x86709f4388f9096cull},  // TitleGlowTexture
      {51, 0xdffeaf39dd0b6b83ull},  // TitleTexture
      {55, 0x6a9666e3666aa3acull},  // CreditsTexture
      {56, 0xa88ce9d441e2ce96ull},  // CreditsGlowTexture
  };
  for (const GeneratedTexture& t : *textures) {
    ASSERT_TRUE(expected.count(t.slot)) << t.slot;
    EXPECT_EQ(Digest(t.pixels), expected.at(t.slot)) << "slot " << t.slot << " " << t.name;
  }
}

}  // namespace
