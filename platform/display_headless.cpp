// The headless backend: EGL on Mesa's surfaceless platform. The "window" is
// a pbuffer surface of the window's size, so everything drawn to the default
// framebuffer lands there and can be read back; there are no input events.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

#include "platform/display_backend.h"

namespace {

class HeadlessDisplayImpl final : public DisplayImpl {
 public:
  bool RegisterClass() override {
    if (display != EGL_NO_DISPLAY) return true;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
      std::fprintf(stderr, "EGL: no eglGetPlatformDisplayEXT\n");
      return false;
    }
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
      std::fprintf(stderr, "EGL: cannot initialise the surfaceless display (0x%x)\n", eglGetError());
      display = EGL_NO_DISPLAY;
      return false;
    }
    return true;
  }

  bool ChangeMode(int, int, int) override { return true; }  // nothing to switch
  void ShowCursor(bool) override {}

  bool CreateWindow(const char*, int w, int h, bool) override {
    width = w;
    height = h;
    windowOpen = w > 0 && h > 0;
    return windowOpen;
  }

  bool AcquireDeviceContext() override { return display != EGL_NO_DISPLAY; }

  // Mesa's software configs carry 8 stencil bits at most, so fewer stencil
  // bits than asked are accepted; depth must reach the request.
  bool ChoosePixelFormat(const PixelFormat& wanted) override {
    const int stencilChoices[] = {wanted.stencilBits, 8, 0};
    for (int stencil : stencilChoices) {
      const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                   EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                   EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                   EGL_DEPTH_SIZE, wanted.depthBits,
                                   EGL_STENCIL_SIZE, stencil,
                                   EGL_NONE};
      EGLConfig candidates[64];
      EGLint count = 0;
      if (!eglChooseConfig(display, attributes, candidates, 64, &count)) continue;
      // EGL sorts deeper colour first; the show wants 8 bits per channel.
      for (EGLint i = 0; i < count; ++i) {
        EGLint red = 0, alpha = 0;
        eglGetConfigAttrib(display, candidates[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(display, candidates[i], EGL_ALPHA_SIZE, &alpha);
        if (red == 8 && (alpha == 0 || alpha == 8)) {
          config = candidates[i];
          return true;
        }
      }
      if (count > 0) {
        config = candidates[0];
        return true;
      }
    }
    return false;
  }

  bool ApplyPixelFormat() override {
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, attributes);
    return surface != EGL_NO_SURFACE;
  }

  bool CreateContext() override {
    if (!eglBindAPI(EGL_OPENGL_API)) return false;
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);  // compatibility profile
    return context != EGL_NO_CONTEXT;
  }
  bool MakeCurrent() override { return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE; }
  void ShowWindow() override {}

  bool HasContext() const override { return context != EGL_NO_CONTEXT; }
  bool HasDeviceContext() const override { return display != EGL_NO_DISPLAY; }
  bool HasWindow() const override { return windowOpen; }
  void RestoreMode() override {}

  bool ReleaseContext() override {
    return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
  }
  bool DeleteContext() override {
    bool ok = eglDestroyContext(display, context) == EGL_TRUE;
    context = EGL_NO_CONTEXT;
    return ok;
  }
  bool ReleaseDeviceContext() override {
    bool ok = true;
    if (surface != EGL_NO_SURFACE && !lost) ok = eglDestroySurface(display, surface) == EGL_TRUE;
    surface = EGL_NO_SURFACE;
    lost = lostReported = false;
    return ok;
  }
  bool DestroyWindow() override {
    windowOpen = false;
    return true;
  }
  bool UnregisterClass() override {
    // The EGL display stays initialised for the rest of the process: Mesa
    // does not like being torn down and set up again many times over.
    return true;
  }

  // A pbuffer swap does nothing, so it fails only when the surface or the
  // context has gone: the headless form of a lost window.
  void Swap() override {
    if (surface == EGL_NO_SURFACE || lost) return;
    if (eglSwapBuffers(display, surface) != EGL_TRUE) {
      const EGLint error = eglGetError();
      lost = error == EGL_BAD_SURFACE || error == EGL_CONTEXT_LOST || error == EGL_BAD_CONTEXT ||
             error == EGL_BAD_CURRENT_SURFACE;
    }
  }
  bool SetSwapInterval(int interval) override {
    return surface != EGL_NO_SURFACE && eglSwapInterval(display, interval) == EGL_TRUE;
  }
  void* GetProcAddress(const char* name) override {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
  }

  PixelFormat Obtained() const override {
    PixelFormat got;
    EGLint r = 0, g = 0, b = 0, a = 0, depth = 0, stencil = 0;
    eglGetConfigAttrib(display, config, EGL_RED_SIZE, &r);
    eglGetConfigAttrib(display, config, EGL_GREEN_SIZE, &g);
    eglGetConfigAttrib(display, config, EGL_BLUE_SIZE, &b);
    eglGetConfigAttrib(display, config, EGL_ALPHA_SIZE, &a);
    eglGetConfigAttrib(display, config, EGL_DEPTH_SIZE, &depth);
    eglGetConfigAttrib(display, config, EGL_STENCIL_SIZE, &stencil);
    got.colourBits = r + g + b + a;
    got.depthBits = depth;
    got.stencilBits = stencil;
    got.doubleBuffered = false;  // a pbuffer has one colour buffer
    return got;
  }

  void Raise() override {}
  bool PollSystemEvent(WindowEvent* event) override {
    if (!lost || lostReported) return false;
    lostReported = true;
    *event = {WindowEventKind::Lost, 0};
    return true;
  }

 private:
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
  int width = 0, height = 0;
  bool windowOpen = false;
  bool lost = false, lostReported = false;  // the surface went away behind our back
};

}  // namespace

DisplayImpl& HeadlessDisplay() {
  static HeadlessDisplayImpl impl;
  return impl;
}
