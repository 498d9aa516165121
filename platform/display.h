// Window and GL context services, in the steps a window is opened and closed
// by. Two backends stand behind the same calls: a real window with an SDL2
// GL context, and a headless EGL context on Mesa's surfaceless platform whose
// pbuffer, of the window's size, serves as the window's framebuffer.
#pragma once

#include <cstdint>

enum class DisplayBackend { Window, Headless };

// Chooses the backend for the next window; the default is Window.
void SelectDisplayBackend(DisplayBackend backend);
DisplayBackend SelectedDisplayBackend();

// The pixel format the show asks for and what the driver actually gave.
struct PixelFormat {
  int colourBits = 32;
  int depthBits = 16;
  int stencilBits = 16;
  bool doubleBuffered = true;
};

// --- Opening, in order; each step reports success ---
bool RegisterWindowClass();                              // window system (or EGL display) up
bool ChangeDisplayMode(int width, int height, int bits);  // fullscreen mode; false: refused
void ShowMouseCursor(bool visible);
bool CreatePlatformWindow(const char* title, int width, int height, bool fullscreen);
bool AcquireDeviceContext();
bool ChoosePixelFormat(const PixelFormat& wanted);       // false: nothing close enough
bool ApplyPixelFormat();
bool CreateGlContext();
bool MakeGlContextCurrent();
void ShowPlatformWindow();  // show, raise, keyboard focus

// --- Closing; each step is safe when its handle is absent ---
bool HasGlContext();
bool HasDeviceContext();
bool HasPlatformWindow();
void RestoreDisplayMode();
bool ReleaseGlContext();  // make no context current
bool DeleteGlContext();
bool ReleaseDeviceContext();
bool DestroyPlatformWindow();
bool UnregisterWindowClass();

// --- While open ---
void SwapWindowBuffers();
// Called with the picture about to be presented, before every swap (offline
// capture of the loading screen); null removes it.
using SwapObserver = void (*)(void* user);
void SetSwapObserver(SwapObserver observer, void* user);
bool SetSwapIntervalIfAvailable(int interval);  // false when the driver has no control
void* GetGlProcAddress(const char* name);
PixelFormat ObtainedPixelFormat();
void RaisePlatformWindow();  // bring to the foreground and update

// --- Window events ---
// Lost: the window or its GL context went away from outside (destroyed by
// another program, the display connection gone); nothing can be drawn.
enum class WindowEventKind { CloseRequest, KeyDown, Quit, Lost, Other };
constexpr int kKeyEscape = 27;

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Other;
  int key = 0;  // kKeyEscape for Escape, otherwise the key's own code
};

// Takes one waiting event off the queue; false when none is waiting. The quit
// event comes once every other waiting event has been taken.
bool PeekWindowEvent(WindowEvent* event);
// Queues the quit event (the window's close and Escape handling ask for it).
void PostQuitEvent();
// Puts an input event in the queue, as the window system would (tests).
void InjectWindowEvent(const WindowEvent& event);
