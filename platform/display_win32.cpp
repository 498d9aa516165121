// The Windows display backends: a window of class "OpenGL" with a WGL
// context, and for the headless commands the same in a window that is never
// shown (WGL has no surfaceless context), whose default framebuffer serves
// as the picture to read back.
#include "platform/display_backend.h"

// The backend interface names its steps after the Win32 calls they stand
// for; keep the names from turning into the A/W variants.
#include "platform/win32.h"
#undef CreateWindow
#undef RegisterClass
#undef UnregisterClass

#include <deque>

namespace {

// What the window procedure saw, for the next PollSystemEvent.
std::deque<WindowEvent> windowEvents;
HWND shownWindow = nullptr;
HWND closingWindow = nullptr;  // being destroyed by CloseDisplay, not from outside

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_DESTROY:  // from outside (another program, the session ending): the window is lost
      if (window != closingWindow) windowEvents.push_back({WindowEventKind::Lost, 0});
      return 0;
    case WM_CLOSE:
      windowEvents.push_back({WindowEventKind::CloseRequest, 0});
      return 0;
    case WM_KEYDOWN:  // every key is swallowed; the shell acts on Escape
      windowEvents.push_back({WindowEventKind::KeyDown, wParam == VK_ESCAPE ? kKeyEscape : int(wParam)});
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

class Win32DisplayImpl final : public DisplayImpl {
 public:
  explicit Win32DisplayImpl(bool hidden) : hidden_(hidden) {}

  bool RegisterClass() override {
    instance_ = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = kWindowClassName;
    registered_ = RegisterClassA(&windowClass) != 0;
    return registered_;
  }

  // A temporary change (CDS_FULLSCREEN): Windows puts the desktop mode back
  // by itself should the program end without restoring it.
  bool ChangeMode(int width, int height, int bits) override {
    if (hidden_) return true;
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;  // 156 bytes
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = static_cast<DWORD>(bits);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
  }

  void ShowCursor(bool visible) override {
    if (!hidden_) ::ShowCursor(visible ? TRUE : FALSE);
  }

  bool CreateWindow(const char* title, int width, int height, bool fullscreen) override {
    lost_ = false;
    DWORD style, exStyle;
    if (hidden_) {
      style = WS_POPUP;
      exStyle = WS_EX_TOOLWINDOW;  // never on the task bar
    } else if (fullscreen) {
      style = WS_POPUP;
      exStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
    } else {
      style = WS_CAPTION | WS_SYSMENU;
      exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    }
    RECT outer = {0, 0, width, height};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    window_ = CreateWindowExA(exStyle, kWindowClassName, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance_,
                              nullptr);
    if (window_ && !hidden_) shownWindow = window_;
    return window_ != nullptr;
  }

  bool AcquireDeviceContext() override {
    deviceContext_ = GetDC(window_);
    return deviceContext_ != nullptr;
  }

  bool ChoosePixelFormat(const PixelFormat& wanted) override {
    descriptor_ = {};
    descriptor_.nSize = sizeof descriptor_;
    descriptor_.nVersion = 1;
    descriptor_.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (wanted.doubleBuffered ? PFD_DOUBLEBUFFER : 0);
    descriptor_.iPixelType = PFD_TYPE_RGBA;
    descriptor_.cColorBits = static_cast<BYTE>(wanted.colourBits);
    descriptor_.cDepthBits = static_cast<BYTE>(wanted.depthBits);
    descriptor_.cStencilBits = static_cast<BYTE>(wanted.stencilBits);
    descriptor_.iLayerType = PFD_MAIN_PLANE;
    format_ = ::ChoosePixelFormat(deviceContext_, &descriptor_);
    return format_ != 0;
  }

  bool ApplyPixelFormat() override { return SetPixelFormat(deviceContext_, format_, &descriptor_) == TRUE; }

  bool CreateContext() override {
    context_ = wglCreateContext(deviceContext_);
    return context_ != nullptr;
  }
  bool MakeCurrent() override { return wglMakeCurrent(deviceContext_, context_) == TRUE; }

  void ShowWindow() override {
    if (hidden_) return;
    ::ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(window_);
  }

  bool HasContext() const override { return context_ != nullptr; }
  bool HasDeviceContext() const override { return deviceContext_ != nullptr; }
  bool HasWindow() const override { return window_ != nullptr; }

  void RestoreMode() override {
    if (!hidden_) ChangeDisplaySettingsA(nullptr, 0);
  }
  bool ReleaseContext() override { return wglMakeCurrent(nullptr, nullptr) == TRUE; }
  bool DeleteContext() override {
    const bool ok = wglDeleteContext(context_) == TRUE;
    context_ = nullptr;
    return ok;
  }
  // A window destroyed from outside took its device context with it.
  bool ReleaseDeviceContext() override {
    const bool ok = !IsWindow(window_) || ReleaseDC(window_, deviceContext_) == 1;
    deviceContext_ = nullptr;
    return ok;
  }
  bool DestroyWindow() override {
    closingWindow = window_;
    const bool ok = !IsWindow(window_) || ::DestroyWindow(window_) == TRUE;
    closingWindow = nullptr;
    if (shownWindow == window_) shownWindow = nullptr;
    window_ = nullptr;
    windowEvents.clear();
    return ok;
  }
  // Closing a display never opened (a command that did not need one) finds
  // no class to unregister, and that is no failure.
  bool UnregisterClass() override {
    if (!registered_) return true;
    registered_ = false;
    return UnregisterClassA(kWindowClassName, instance_) == TRUE;
  }

  // A swap fails when the window or its context has gone: the window is lost.
  void Swap() override {
    if (!deviceContext_ || lost_) return;
    if (!SwapBuffers(deviceContext_) && !IsWindow(window_)) {
      lost_ = true;
      windowEvents.push_back({WindowEventKind::Lost, 0});
    }
  }

  bool SetSwapInterval(int interval) override {
    using SwapIntervalProc = BOOL(WINAPI*)(int);
    auto setInterval =
        reinterpret_cast<SwapIntervalProc>(reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
    return setInterval && setInterval(interval) == TRUE;
  }

  // wglGetProcAddress knows only what lies beyond GL 1.1 (and some drivers
  // answer a small number instead of null); the rest is exported by
  // opengl32.dll itself.
  void* GetProcAddress(const char* name) override {
    PROC entry = wglGetProcAddress(name);
    const auto value = reinterpret_cast<intptr_t>(entry);
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1)
      entry = ::GetProcAddress(GetModuleHandleA("opengl32.dll"), name);
    return reinterpret_cast<void*>(entry);
  }

  PixelFormat Obtained() const override {
    PixelFormat got;
    PIXELFORMATDESCRIPTOR d = {};
    if (!deviceContext_ || DescribePixelFormat(deviceContext_, format_, sizeof d, &d) == 0) return got;
    got.colourBits = d.cRedBits + d.cGreenBits + d.cBlueBits + d.cAlphaBits;
    got.depthBits = d.cDepthBits;
    got.stencilBits = d.cStencilBits;
    got.doubleBuffered = (d.dwFlags & PFD_DOUBLEBUFFER) != 0;
    return got;
  }

  void Raise() override {
    if (hidden_ || !window_) return;
    SetForegroundWindow(window_);
    UpdateWindow(window_);
  }

  // One message off the thread's queue, translated and dispatched; what the
  // window procedure made of it comes back as the event.
  bool PollSystemEvent(WindowEvent* event) override {
    if (hidden_ && windowEvents.empty()) return false;
    if (windowEvents.empty()) {
      MSG message;
      if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
      if (message.message == WM_QUIT) {
        *event = {WindowEventKind::Quit, 0};
        return true;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
      if (windowEvents.empty()) {
        *event = {WindowEventKind::Other, 0};
        return true;
      }
    }
    *event = windowEvents.front();
    windowEvents.pop_front();
    return true;
  }

 private:
  const bool hidden_;
  bool registered_ = false;
  bool lost_ = false;  // a swap found the window gone
  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  HDC deviceContext_ = nullptr;
  HGLRC context_ = nullptr;
  PIXELFORMATDESCRIPTOR descriptor_ = {};
  int format_ = 0;
};

}  // namespace

DisplayImpl& WindowDisplay() {
  static Win32DisplayImpl impl(false);
  return impl;
}

DisplayImpl& HeadlessDisplay() {
  static Win32DisplayImpl impl(true);
  return impl;
}

HWND ShowWindowHandle() { return shownWindow; }

std::string SystemErrorText(DWORD code) {
  char text[256] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                 sizeof text, nullptr);
  std::string s(text, n);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
  return s.empty() ? "error " + std::to_string(code) : s;
}
