// The windowed backend: an SDL2 window with a compatibility-profile GL
// context. Fullscreen is a real display-mode change to an exact mode.
#include "platform/display_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>  // Xlib's names too: it comes after our own headers

#include <cstdio>

namespace {

// Set when the window's connection to the display server has gone (the
// window's owner killed from outside): nothing of the window can be used
// any more, and the show ends as if the window were lost.
bool connectionLost = false;

// Called for every display connection that breaks. Xlib ends the process
// after it unless the connection has the handler below, as the window's
// has: a display server that has gone altogether ends us here.
int OnConnectionLost(Display*) {
  connectionLost = true;
  std::fputs("veltrane: the connection to the display was lost\n", stderr);
  return 0;
}

void KeepRunningAfterConnectionLost(Display*, void*) {}

class SdlDisplayImpl final : public DisplayImpl {
 public:
  bool RegisterClass() override {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      if (!connectionLost) return true;
      std::fprintf(stderr, "video: the connection to the display was lost earlier in this run\n");
      return false;
    }
    // The program handles SIGINT and SIGTERM itself, where it wants them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "video: %s\n", SDL_GetError());
      return false;
    }
    // The window system's own events tell when the window is destroyed
    // from outside; SDL has no event of its own for that.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
  }

  // Only a mode the display lists with exactly this size counts; the colour
  // depth matches when the mode stores 32-bit pixels.
  bool ChangeMode(int width, int height, int bits) override {
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
      int modeBits = SDL_BYTESPERPIXEL(mode.format) * 8;
      if (mode.w == width && mode.h == height && modeBits == bits) {
        fullscreenMode = mode;
        modeChosen = true;
        return true;
      }
    }
    return false;
  }

  void ShowCursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  // The GL attributes are part of the window on this backend, so the window
  // is created with the requested format first. If no visual matches even
  // with fewer stencil bits, a plain window is kept and the pixel-format
  // step reports the failure.
  bool CreateWindow(const char* title, int width, int height, bool fullscreen) override {
    Uint32 flags = SDL_WINDOW_HIDDEN | (fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
    const int stencilChoices[] = {16, 8, 0};
    for (int stencil : stencilChoices) {
      SetGlAttributes(stencil);
      window = SDL_CreateWindow(title, 0, 0, width, height, flags | SDL_WINDOW_OPENGL);
      if (window) {
        glCapable = true;
        break;
      }
    }
    if (!window) {
      std::fprintf(stderr, "window: %s\n", SDL_GetError());
      window = SDL_CreateWindow(title, 0, 0, width, height, flags);
      glCapable = false;
    }
    if (!window) return false;
    if (fullscreen && modeChosen) SDL_SetWindowDisplayMode(window, &fullscreenMode);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    nativeWindow = SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
    if (nativeWindow) {
      XSetIOErrorHandler(OnConnectionLost);
      XSetIOErrorExitHandler(info.info.x11.display, KeepRunningAfterConnectionLost, nullptr);
    }
    lost = false;
    return true;
  }

  bool AcquireDeviceContext() override {
    deviceContext = window != nullptr;
    return deviceContext;
  }
  bool ChoosePixelFormat(const PixelFormat&) override { return glCapable; }
  bool ApplyPixelFormat() override { return glCapable; }

  bool CreateContext() override {
    context = SDL_GL_CreateContext(window);
    if (!context) std::fprintf(stderr, "GL context: %s\n", SDL_GetError());
    return context != nullptr;
  }
  bool MakeCurrent() override { return SDL_GL_MakeCurrent(window, context) == 0; }

  void ShowWindow() override {
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
  }

  bool HasContext() const override { return context != nullptr; }
  bool HasDeviceContext() const override { return deviceContext; }
  bool HasWindow() const override { return window != nullptr; }

  // Without the display connection, closing only forgets the handles: SDL
  // would wait forever for the server's answers (and tears the window down
  // again on its own way out), so its video part is left as it is.
  void RestoreMode() override {
    if (window && !connectionLost) SDL_SetWindowFullscreen(window, 0);
    modeChosen = false;
  }
  bool ReleaseContext() override { return connectionLost || SDL_GL_MakeCurrent(window, nullptr) == 0; }
  bool DeleteContext() override {
    if (!connectionLost) SDL_GL_DeleteContext(context);
    context = nullptr;
    return true;
  }
  bool ReleaseDeviceContext() override {
    deviceContext = false;
    return true;
  }
  bool DestroyWindow() override {
    if (!connectionLost) SDL_DestroyWindow(window);
    window = nullptr;
    nativeWindow = 0;
    return true;
  }
  bool UnregisterClass() override {
    if (SDL_WasInit(SDL_INIT_VIDEO) && !connectionLost) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
  }

  void Swap() override {
    if (window && !lost && !connectionLost) SDL_GL_SwapWindow(window);
  }
  bool SetSwapInterval(int interval) override { return SDL_GL_SetSwapInterval(interval) == 0; }
  void* GetProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }

  PixelFormat Obtained() const override {
    PixelFormat got;
    int r = 0, g = 0, b = 0, a = 0, depth = 0, stencil = 0, doubled = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &r);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &g);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &b);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &a);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubled);
    got.colourBits = r + g + b + a;
    got.depthBits = depth;
    got.stencilBits = stencil;
    got.doubleBuffered = doubled != 0;
    return got;
  }

  void Raise() override {
    if (connectionLost) return;
    if (window) SDL_RaiseWindow(window);
    SDL_PumpEvents();
  }

  bool PollSystemEvent(WindowEvent* event) override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    if (connectionLost) {
      if (lost) return false;
      lost = true;
      *event = {WindowEventKind::Lost, 0};
      return true;
    }
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    switch (e.type) {
      case SDL_QUIT:
        *event = {WindowEventKind::CloseRequest, 0};
        break;
      case SDL_WINDOWEVENT:
        *event = {e.window.event == SDL_WINDOWEVENT_CLOSE ? WindowEventKind::CloseRequest
                                                          : WindowEventKind::Other,
                  0};
        break;
      case SDL_SYSWMEVENT:
        lost = lost || DestroysOurWindow(*e.syswm.msg);
        *event = {DestroysOurWindow(*e.syswm.msg) ? WindowEventKind::Lost : WindowEventKind::Other, 0};
        break;
      case SDL_KEYDOWN:
        *event = {WindowEventKind::KeyDown,
                  e.key.keysym.sym == SDLK_ESCAPE ? kKeyEscape : static_cast<int>(e.key.keysym.sym)};
        break;
      default:
        *event = {WindowEventKind::Other, 0};
        break;
    }
    return true;
  }

 private:
  bool DestroysOurWindow(const SDL_SysWMmsg& message) const {
    if (message.subsystem != SDL_SYSWM_X11 || nativeWindow == 0) return false;
    const XEvent& x = message.msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == nativeWindow;
  }

  static void SetGlAttributes(int stencil) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
  }

  SDL_Window* window = nullptr;
  Window nativeWindow = 0;  // the X11 window behind it (0 on other window systems)
  bool lost = false;        // destroyed from outside: nothing more is presented
  SDL_GLContext context = nullptr;
  SDL_DisplayMode fullscreenMode{};
  bool modeChosen = false;
  bool glCapable = false;
  bool deviceContext = false;
};

}  // namespace

DisplayImpl& WindowDisplay() {
  static SdlDisplayImpl impl;
  return impl;
}
