// Rectangles of pixels, for passes that know where their pictures can be
// other than black.
#pragma once

#include <algorithm>

// Pixels [x0, x1) x [y0, y1) of a picture; empty when either side is.
struct PixelBox {
  int x0, y0, x1, y1;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  bool Covers(int width, int height) const { return x0 <= 0 && y0 <= 0 && x1 >= width && y1 >= height; }
};

constexpr PixelBox kEmptyBox = {0, 0, 0, 0};

// The smallest box holding both.
inline PixelBox UniteBoxes(const PixelBox& a, const PixelBox& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The box grown by dx on the left and right and dy at the bottom and top,
// then cut to the picture 0..width x 0..height.
inline PixelBox GrowBox(const PixelBox& box, int dx, int dy, int width, int height) {
  if (box.Empty()) return kEmptyBox;
  return {std::max(box.x0 - dx, 0), std::max(box.y0 - dy, 0), std::min(box.x1 + dx, width),
          std::min(box.y1 + dy, height)};
}
