// The show's pixel font: blocky capitals, digits and a little punctuation,
// 6 pixels high and up to 5 wide, set with one pixel between letters on
// lines 8 pixels tall. The lettering textures are built from it at compile
// time, and the texture contact sheet labels its cells with it.
#pragma once

#include <cstddef>

constexpr int kGlyphHeight = 6;
constexpr int kLineHeight = 8;      // a line cell: the glyph sits on rows 1..6
constexpr int kLetterSpacing = 1;   // pixels between neighbouring glyphs

struct Glyph {
  char character;
  const char* rows[kGlyphHeight];  // '#' is ink, '.' is paper; all rows equally wide
};

// clang-format off
constexpr Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".####", "#....", "#....", "#....", "#....", ".####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".####", "#....", "#..##", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'J', {"....#", "....#", "....#", "....#", "#...#", ".###."}},
    {'K', {"#...#", "#..#.", "###..", "#..#.", "#...#", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#..#.", "#...#"}},
    {'S', {".####", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", ".#.#.", "..#..", "..#..", ".#.#.", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {".#.", "##.", ".#.", ".#.", ".#.", "###"}},
    {'2', {".###.", "#...#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"#..#.", "#..#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "####."}},
    {'6', {".###.", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", "..#..", "..#.."}},
    {'8', {".###.", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", ".###."}},
    {' ', {"...", "...", "...", "...", "...", "..."}},
    {'.', {".", ".", ".", ".", ".", "#"}},
    {',', {"..", "..", "..", "..", ".#", "#."}},
    {'!', {"#", "#", "#", "#", ".", "#"}},
    {':', {".", "#", ".", ".", "#", "."}},
    {'-', {"...", "...", "###", "...", "...", "..."}},
    {'\'', {"#", "#", ".", ".", ".", "."}},
    {'/', {"....#", "...#.", "..#..", ".#...", "#....", "....."}},
};
// clang-format on

constexpr int TextLength(const char* s) {
  int n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// The glyph of a character (lower case is set in capitals); null for a
// character outside the font.
constexpr const Glyph* FindGlyph(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kFont)
    if (g.character == c) return &g;
  return nullptr;
}

constexpr int GlyphWidth(const Glyph& g) { return TextLength(g.rows[0]); }

// Width of a line of text in pixels: glyphs plus the spaces between them.
// Characters outside the font take no room.
constexpr int TextWidth(const char* text) {
  int width = 0, glyphs = 0;
  for (int i = 0; text[i] != '\0'; ++i)
    if (const Glyph* g = FindGlyph(text[i])) {
      width += GlyphWidth(*g);
      ++glyphs;
    }
  return glyphs > 0 ? width + (glyphs - 1) * kLetterSpacing : 0;
}

// Calls plot(x, y) for every ink pixel of the text set with its top-left
// corner at (left, top), one font pixel per unit.
template <typename Plot>
constexpr void SetText(const char* text, int left, int top, Plot&& plot) {
  int x = left;
  for (int i = 0; text[i] != '\0'; ++i) {
    const Glyph* g = FindGlyph(text[i]);
    if (!g) continue;
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int col = 0; g->rows[row][col] != '\0'; ++col)
        if (g->rows[row][col] == '#') plot(x + col, top + row);
    x += GlyphWidth(*g) + kLetterSpacing;
  }
}
