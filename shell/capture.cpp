// Window read-back.
#include "shell/capture.h"

#include <cstdio>
#include <cstring>

#include "platform/image_file.h"
#include "render/gl.h"
#include "shell/display.h"

// Copies the window's pixels out of GL, flips them upright, and builds the PNG output of the
// headless commands on that. The sizes come from windowWidth and windowHeight, so the display has
// to be open and the picture drawn before a read.
std::vector<unsigned char> ReadWindowPicture() {
  std::vector<unsigned char> bottomUp, topDown;
  ReadWindowPicture(bottomUp, topDown);
  return topDown;
}

void ReadWindowPicture(std::vector<unsigned char>& bottomUp, std::vector<unsigned char>& topDown) {
  const size_t row = static_cast<size_t>(windowWidth) * 3;
  bottomUp.resize(row * windowHeight);
  topDown.resize(row * windowHeight);
  GLint readFramebuffer = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  // glReadPixels takes its pixels from the bound read framebuffer; 0 is the window itself.
  if (readFramebuffer != 0) gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  // GL's default alignment of 4 would pad rows: at width 1366 a row is 4098 bytes but would take
  // 4100, overrunning the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, windowWidth, windowHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  if (readFramebuffer != 0) gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, readFramebuffer);

  // At height 720, y = 0 copies GL's row 719, the top one.
  for (int y = 0; y < windowHeight; ++y)
    std::memcpy(&topDown[y * row], &bottomUp[(windowHeight - 1 - y) * row], row);
}

bool WriteWindowPng(const std::string& path, std::string* error) {
  std::vector<unsigned char> picture = ReadWindowPicture();
  return WritePng(path, windowWidth, windowHeight, 3, picture.data(), error);
}

bool OpenContentDisplay(const char* command, int width, int height) {
  // One non-positive side is enough to replace both.
  if (width <= 0 || height <= 0) {
    width = renderWidth;
    height = renderHeight;
  }
  return OpenHeadlessCommandDisplay(command, width, height);
}

int WritePictureAndClose(const char* command, const std::string& path) {
  std::string error;
  const bool written = WriteWindowPng(path, &error);
  // Only after the read-back, which needs the GL context; a failed write closes the display too.
  CloseDisplay();
  if (written) return 0;
  std::fprintf(stderr, "veltrane %s: %s\n", command, error.c_str());
  return 1;
}
