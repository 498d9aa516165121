// The wording of the show's lettering textures and the 1-bit bitmaps set
// from it in the pixel font. Everything here is evaluated at compile time,
// so the texture scripts carry the finished bitmaps as constant bytes; a
// line that does not fit its bitmap, or a character outside the font, is a
// compile error.
#pragma once

#include "texgen/font.h"
#include "texgen/script_encoding.h"

// --- The wording ---

constexpr const char* kLoadingWord = "LOADING";      // the loading screen's caption
constexpr const char* kTitleLine = "VELTRANE";       // the show's title (scene 1, end credits)
constexpr const char* kSignatureLine = "BY HALVORK"; // the group's signature under the title
// The car's tyre wall, read upwards along the column: the first line lies
// nearer the right edge of the column, the tyre's outer edge.
constexpr const char* kTyreLines[2] = {"HALVORK", "VELTRANE 64K"};
// The end credits, one entry per band that the credits scene cuts out of
// the picture (line 10 is never shown, so it stays empty).
constexpr const char* kCreditLines[13] = {
    "A 64K INTRO",  //  0
    "BY HALVORK",   //  1
    "CODE",         //  2
    "HALVORK",      //  3
    "MUSIC",        //  4
    "HALVORK",      //  5
    "GRAPHICS",     //  6
    "HALVORK",      //  7
    "SYNTHESIS",    //  8
    "HALVORK",      //  9
    "",             // 10: not shown
    "THANKS FOR",   // 11
    "WATCHING",     // 12
};

// --- Setting lines into bitmaps ---

namespace lettering {

enum class Align { Centre, Right };

// Sets one line of text into the bitmap with the glyphs' top row at `top`,
// centred or right-aligned (one pixel from the right edge).
template <int W8, int H8>
constexpr void SetLine(Bitmap1<W8, H8>& bitmap, const char* text, int top, Align align) {
  for (int i = 0; text[i] != '\0'; ++i)
    if (!FindGlyph(text[i])) throw "character outside the pixel font";
  const int width = TextWidth(text), room = Bitmap1<W8, H8>::kWidth;
  if (width > room - (align == Align::Right ? 1 : 0) || top < 0 || top + kGlyphHeight > Bitmap1<W8, H8>::kHeight)
    throw "text does not fit its bitmap";
  const int left = align == Align::Centre ? (room - width) / 2 : room - 1 - width;
  SetText(text, left, top, [&bitmap](int x, int y) { bitmap.Set(x, y); });
}

// A single centred line on an 8-pixel-tall bitmap.
template <int W8>
constexpr Bitmap1<W8, 1> LineBitmap(const char* text) {
  Bitmap1<W8, 1> b;
  SetLine(b, text, 1, Align::Centre);
  return b;
}

// Two centred lines set across a (8 L8) x 16 strip, then turned a quarter
// turn clockwise and mirrored top to bottom into a 16 x (8 L8) column: the
// text runs upwards with the letters' tops facing right. The tyre's texture
// coordinates mirror the column, so on the tyre it reads the right way
// round, the letters' tops facing outwards.
template <int L8>
constexpr Bitmap1<2, L8> SidewaysBitmap(const char* const (&lines)[2]) {
  Bitmap1<L8, 2> strip;
  SetLine(strip, lines[0], 1, Align::Centre);
  SetLine(strip, lines[1], kLineHeight + 1, Align::Centre);
  Bitmap1<2, L8> column;
  for (int y = 0; y < strip.kHeight; ++y)
    for (int x = 0; x < strip.kWidth; ++x)
      if (strip.Get(x, y)) column.Set(strip.kHeight - 1 - y, column.kHeight - 1 - x);
  return column;
}

// The credits scene shows line i as a band 0.06 high starting at
// t = 0.0755 i of the 512-pixel texture, which holds this bitmap zoomed 3
// times: a pitch of 12.885 bitmap rows and a band of 10.24. Each line is
// centred in its band.
constexpr int CreditLineTop(int line) {
  const double pitch = 0.0755 * 512 / 3, band = 0.06 * 512 / 3;
  return static_cast<int>(pitch * line + (band - kGlyphHeight) / 2 + 0.5);
}

constexpr Bitmap1<12, 21> CreditsBitmap() {
  Bitmap1<12, 21> b;
  for (int i = 0; i < 13; ++i) SetLine(b, kCreditLines[i], CreditLineTop(i), Align::Right);
  return b;
}

}  // namespace lettering

// --- The five lettering bitmaps ---

constexpr Bitmap1<7, 1> kWordBitmap = lettering::LineBitmap<7>(kLoadingWord);          // 56 x 8
constexpr Bitmap1<2, 16> kTyreBitmap = lettering::SidewaysBitmap<16>(kTyreLines);      // 16 x 128
constexpr Bitmap1<10, 1> kSignatureBitmap = lettering::LineBitmap<10>(kSignatureLine); // 80 x 8
constexpr Bitmap1<7, 1> kTitleBitmap = lettering::LineBitmap<7>(kTitleLine);           // 56 x 8
constexpr Bitmap1<12, 21> kCreditsBitmap = lettering::CreditsBitmap();                 // 96 x 168
