// Backend selection and the event queue shared by both backends.
#include "platform/display.h"

#include <deque>

#include "platform/display_backend.h"

namespace {

// Passes each window and GL step to the chosen backend, and merges three event sources into one
// queue. The backend is looked up afresh on every call, so a choice made while a window is open
// would send its closing steps to the other backend. Injected events and the pending quit are kept
// here, outside both backends.
DisplayBackend selected = DisplayBackend::Window;
std::deque<WindowEvent> injected;
// A flag and not a queue entry: several posts before it is taken yield one quit event.
bool quitPosted = false;

DisplayImpl& Impl() {
  return selected == DisplayBackend::Window ? WindowDisplay() : HeadlessDisplay();
}

}  // namespace

void SelectDisplayBackend(DisplayBackend backend) { selected = backend; }
DisplayBackend SelectedDisplayBackend() { return selected; }

bool RegisterWindowClass() { return Impl().RegisterClass(); }
bool ChangeDisplayMode(int width, int height, int bits) { return Impl().ChangeMode(width, height, bits); }
void ShowMouseCursor(bool visible) { Impl().ShowCursor(visible); }
bool CreatePlatformWindow(const char* title, int width, int height, bool fullscreen) {
  return Impl().CreateWindow(title, width, height, fullscreen);
}
bool AcquireDeviceContext() { return Impl().AcquireDeviceContext(); }
bool ChoosePixelFormat(const PixelFormat& wanted) { return Impl().ChoosePixelFormat(wanted); }
bool ApplyPixelFormat() { return Impl().ApplyPixelFormat(); }
bool CreateGlContext() { return Impl().CreateContext(); }
bool MakeGlContextCurrent() { return Impl().MakeCurrent(); }
void ShowPlatformWindow() { Impl().ShowWindow(); }

bool HasGlContext() { return Impl().HasContext(); }
bool HasDeviceContext() { return Impl().HasDeviceContext(); }
bool HasPlatformWindow() { return Impl().HasWindow(); }
void RestoreDisplayMode() { Impl().RestoreMode(); }
bool ReleaseGlContext() { return Impl().ReleaseContext(); }
bool DeleteGlContext() { return Impl().DeleteContext(); }
bool ReleaseDeviceContext() { return Impl().ReleaseDeviceContext(); }
bool DestroyPlatformWindow() { return Impl().DestroyWindow(); }
// Events left over from this window are dropped, so that the next one does not start with a stale
// key or quit.
bool UnregisterWindowClass() {
  injected.clear();
  quitPosted = false;
  return Impl().UnregisterClass();
}

namespace {
SwapObserver swapObserver = nullptr;
void* swapObserverUser = nullptr;
}  // namespace

void SwapWindowBuffers() {
  // Runs before the swap because the back buffer's contents are undefined afterwards.
  if (swapObserver) swapObserver(swapObserverUser);
  Impl().Swap();
}

void SetSwapObserver(SwapObserver observer, void* user) {
  swapObserver = observer;
  swapObserverUser = user;
}
bool SetSwapIntervalIfAvailable(int interval) { return Impl().SetSwapInterval(interval); }
void* GetGlProcAddress(const char* name) { return Impl().GetProcAddress(name); }
PixelFormat ObtainedPixelFormat() { return Impl().Obtained(); }
void RaisePlatformWindow() { Impl().Raise(); }

// Injected events come first, then the system's, then the quit. With a key waiting and a quit
// posted, the first call returns the key and a later one the quit.
bool PeekWindowEvent(WindowEvent* event) {
  if (!injected.empty()) {
    *event = injected.front();
    injected.pop_front();
    return true;
  }
  if (Impl().PollSystemEvent(event)) return true;
  if (quitPosted) {
    // Cleared on delivery, so one request ends one event loop.
    quitPosted = false;
    *event = WindowEvent{WindowEventKind::Quit, 0};
    return true;
  }
  return false;
}

void PostQuitEvent() { quitPosted = true; }
void InjectWindowEvent(const WindowEvent& event) { injected.push_back(event); }
