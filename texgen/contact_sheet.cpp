// Contact sheet layout: cells of 256 x 256 (smaller textures enlarged by
// pixel repetition, larger ones reduced by averaging), a caption strip under
// each, eight cells to a row.
#include "texgen/contact_sheet.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "texgen/font.h"

namespace {

// MakeContactSheet orders the textures by slot, sizes the sheet from their count and fills it with
// background, then draws each cell in two steps: PlaceTexture for the pixels and PlaceCaption for
// the strip directly below. Both helpers write straight into sheet.pixels, so the dimensions and
// the buffer must be set before either runs. CaptionWords prepares the name that follows the slot
// number in the caption.
constexpr int kCell = 256;
constexpr int kCaption = 20;  // caption strip height
constexpr int kMargin = 8;
constexpr int kColumns = 8;
constexpr uint8_t kBackground = 40, kCaptionInk = 230;

// Copies the texture into the cell at (left, top), scaled to kCell.
void PlaceTexture(RgbImage& sheet, const GeneratedTexture& t, int left, int top) {
  const int n = static_cast<int>(t.size);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      int sum[3] = {0, 0, 0}, count = 0;
      if (n <= kCell) {
        // Integer scaling repeats texels: with n = 64, x = 0..3 read column 0 and x = 255 reads
        // column 63.
        const int sx = x * n / kCell, sy = y * n / kCell;
        for (int c = 0; c < 3; ++c) sum[c] = t.pixels[PixelOffset(t.size, sx, sy) + c];
        count = 1;
      } else {
        // Each cell pixel averages an f x f block: n = 1024 gives f = 4, so 16 texels are summed
        // and count ends at 16.
        const int f = n / kCell;
        for (int dy = 0; dy < f; ++dy)
          for (int dx = 0; dx < f; ++dx, ++count)
            for (int c = 0; c < 3; ++c) sum[c] += t.pixels[PixelOffset(t.size, x * f + dx, y * f + dy) + c];
      }
      uint8_t* out = &sheet.pixels[(static_cast<size_t>(top + y) * sheet.width + left + x) * 3];
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sum[c] / count);
    }
}

void PlaceCaption(RgbImage& sheet, const std::string& text, int left, int top) {
  // Double size needs a text of at most 128 font pixels; longer captions drop to single size.
  const int scale = TextWidth(text.c_str()) * 2 <= kCell ? 2 : 1;
  const int y0 = top + (kCaption - kGlyphHeight * scale) / 2;
  SetText(text.c_str(), 0, 0, [&](int x, int y) {
    for (int dy = 0; dy < scale; ++dy)
      for (int dx = 0; dx < scale; ++dx) {
        const int px = left + x * scale + dx, py = y0 + y * scale + dy;
        // Text too wide even at single size is cut at the cell's right edge instead of running on
        // into the next column.
        if (px >= left + kCell) continue;
        uint8_t* out = &sheet.pixels[(static_cast<size_t>(py) * sheet.width + px) * 3];
        out[0] = out[1] = out[2] = kCaptionInk;
      }
  });
}

}  // namespace

std::string CaptionWords(const char* name) {
  std::string words(name);
  const std::string suffix = "Texture";
  if (words.size() > suffix.size() && words.compare(words.size() - suffix.size(), suffix.size(), suffix) == 0)
    words.resize(words.size() - suffix.size());
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(words[i]);
    // Every capital after the first character starts a new word, so a run of capitals comes out
    // spaced letter by letter.
    if (i > 0 && std::isupper(c)) out += ' ';
    out += static_cast<char>(std::toupper(c));
  }
  return out;
}

RgbImage MakeContactSheet(const std::vector<GeneratedTexture>& textures) {
  std::vector<const GeneratedTexture*> bySlot;
  for (const GeneratedTexture& t : textures) bySlot.push_back(&t);
  std::stable_sort(bySlot.begin(), bySlot.end(), [](auto* a, auto* b) { return a->slot < b->slot; });

  const int count = static_cast<int>(bySlot.size());
  // Rounds up so a partly filled last row gets its space: 55 textures give 62 / 8 = 7 rows.
  const int rows = (count + kColumns - 1) / kColumns;
  RgbImage sheet;
  sheet.width = kMargin + kColumns * (kCell + kMargin);
  sheet.height = kMargin + rows * (kCell + kCaption + kMargin);
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, kBackground);
  for (int i = 0; i < count; ++i) {
    const int left = kMargin + (i % kColumns) * (kCell + kMargin);
    const int top = kMargin + (i / kColumns) * (kCell + kCaption + kMargin);
    PlaceTexture(sheet, *bySlot[i], left, top);
    PlaceCaption(sheet, std::to_string(bySlot[i]->slot) + " " + CaptionWords(bySlot[i]->name), left, top + kCell);
  }
  return sheet;
}
