/*
 * Keeps a headless GL context open across tests and reuses it while the requested size stays the
 * same. The recorded size stands for a context that passed the capability check, and 0 means none;
 * a new size closes the display and opens another.
 */
#include "tests/support/gl_context.h"

#include "render/gl.h"
#include "render/gl_caps.h"
#include "shell/display.h"

namespace {
int openWidth = 0, openHeight = 0;
}

::testing::AssertionResult OpenTestGlContext(int width, int height) {
  if (openWidth == width && openHeight == height) {
    // Another test may have moved the viewport; give each one the window's.
    glViewport(0, 0, width, height);
    return ::testing::AssertionSuccess();
  }
  if (openWidth != 0) CloseDisplay();
  // Cleared before opening, so that after a failure the next call tries again instead of reusing a
  // bad context.
  openWidth = openHeight = 0;
  if (!OpenHeadlessDisplay(width, height))
    return ::testing::AssertionFailure() << "no headless GL context (EGL surfaceless platform with Mesa needed)";
  const int code = CheckGlCapabilities();
  if (code != 0)
    return ::testing::AssertionFailure() << "headless GL lacks a required extension: " << CapabilityMessage(code);
  openWidth = width;
  openHeight = height;
  return ::testing::AssertionSuccess();
}

void ForgetTestGlContext() { openWidth = openHeight = 0; }

std::vector<unsigned char> ReadPixelsRgb(int x, int y, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  // The default alignment of 4 would pad a 5-pixel row from 15 to 16 bytes and overrun the tightly
  // sized vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}
