// The settings record and the resolution table.
#include "core/settings.h"

#include <cstdlib>

// Turns a resolution choice into window pixels, and typed text into a choice. Both directions use
// one table whose entries are numbered from 1, which leaves 0 free for a typed size, so each
// lookup subtracts 1. Parsing writes only to the caller's outputs; storing the result in the
// shared record is left to the caller.
DemoSettings demoSettings;

namespace {

//   list entry    window size
struct Resolution {
  const char* name;
  int width, height;
};
const Resolution kResolutions[kResolutionCount] = {
    {"640*480", 640, 480},   {"800*600", 800, 600},   {"1024*768", 1024, 768},
    {"1280*720", 1280, 720}, {"1280*760", 1280, 760}, {"1280*800", 1280, 800},
    {"1280*1024", 1280, 1024},
};
constexpr int kFallbackIndex = 4;
constexpr int kLargestTypedSide = 16384;

// A decimal number of 1..kLargestTypedSide at *p, which moves past it.
bool ReadSide(const char*& p, int* value) {
  if (*p < '0' || *p > '9') return false;
  long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    // Checking after each digit keeps v small: at most 16384 enters the next step, so a long run
    // of digits stops before it can overflow.
    if (v > kLargestTypedSide) return false;
  }
  *value = static_cast<int>(v);
  return v > 0;
}

}  // namespace

const char* ResolutionName(int index) {
  return index >= 1 && index <= kResolutionCount ? kResolutions[index - 1].name : "";
}

void WindowSizeFor(const DemoSettings& settings, int* width, int* height) {
  int index = settings.resolutionIndex;
  if (index == 0 && settings.typedWidth > 0 && settings.typedHeight > 0) {
    *width = settings.typedWidth;
    *height = settings.typedHeight;
    return;
  }
  if (index < 1 || index > kResolutionCount) index = kFallbackIndex;
  *width = kResolutions[index - 1].width;
  *height = kResolutions[index - 1].height;
}

bool ParseSize(const std::string& text, int* width, int* height) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const std::string trimmed = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  const char* p = trimmed.c_str();
  int w = 0, h = 0;
  // The ++p skips the separator only once it has matched. Blanks were cut from the ends alone, so
  // "800 * 600" fails, and failure leaves the outputs untouched.
  if (!ReadSide(p, &w) || (*p != '*' && *p != 'x' && *p != 'X') || !ReadSide(++p, &h) || *p != '\0') return false;
  *width = w;
  *height = h;
  return true;
}

int ParseResolutionText(const std::string& text, int* width, int* height) {
  int w = 0, h = 0;
  if (ParseSize(text, &w, &h)) {
    *width = w;
    *height = h;
    // "800x600" matches the second row and returns 2; "900x600" matches none and returns 0.
    for (int i = 1; i <= kResolutionCount; ++i)
      if (w == kResolutions[i - 1].width && h == kResolutions[i - 1].height) return i;
    return 0;
  }
  *width = kResolutions[kFallbackIndex - 1].width;
  *height = kResolutions[kFallbackIndex - 1].height;
  return kFallbackIndex;
}
