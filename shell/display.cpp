// Opening and closing the show's window and GL context.
#include "shell/display.h"

#include <cstdio>

#include "core/quit_request.h"
#include "platform/message_box.h"
#include "render/gl.h"
#include "render/gl_caps.h"

// Opens the show's window and GL context step by step, closes them again, and turns window events
// into quit requests. Windowed, fullscreen and headless openings all go through CreateDemoWindow,
// and a failure from window creation onwards goes back through CloseDisplay. The global fullscreen
// flag ties the two together: it tells CloseDisplay whether to restore the display mode and
// cursor. HandleWindowEvent remembers a quit request that outlives the event.
const char* const kWindowTitle = "Veltrane 64K intro by Halvork";

#ifdef _WIN32
constexpr const char* kHeadlessNeeds = "an OpenGL driver and a desktop for a hidden window are needed";
#else
constexpr const char* kHeadlessNeeds = "EGL with Mesa is needed";
#endif

namespace {

void Error(const char* text) {
  ShowMessageBox(text, "ERROR", MessageIcon::Exclamation, MessageButtons::Ok);
}

void ShutdownError(const char* text) {
  ShowMessageBox(text, "SHUTDOWN ERROR", MessageIcon::Information, MessageButtons::Ok);
}

// Closes what exists and reports the step that failed.
bool FailAfterClose(const char* text) {
  // Closing first restores the desktop mode and cursor before the message box appears.
  CloseDisplay();
  Error(text);
  return false;
}

}  // namespace

bool OpenDisplay(const DemoSettings& settings) {
  WindowSizeFor(settings, &windowWidth, &windowHeight);
  fullscreen = !settings.windowed;
  if (!CreateDemoWindow(kWindowTitle, windowWidth, windowHeight, 32, fullscreen)) return false;
  // The swap interval applies to the current GL context or its window, so it is set once both
  // exist.
  SetSwapInterval(settings.vsync);
  return true;
}

bool OpenHeadlessDisplay(int width, int height) {
  SelectDisplayBackend(DisplayBackend::Headless);
  windowWidth = width;
  windowHeight = height;
  fullscreen = false;
  return CreateDemoWindow(kWindowTitle, width, height, 32, false);
}

bool OpenHeadlessCommandDisplay(const char* command, int width, int height) {
  if (!OpenHeadlessDisplay(width, height)) {
    std::fprintf(stderr, "veltrane %s: no headless GL context could be made (%s)\n", command, kHeadlessNeeds);
    return false;
  }
  const int code = CheckGlCapabilities();
  if (code != 0) {
    std::fprintf(stderr, "veltrane %s: the GL driver lacks %s\n", command, CapabilityMessage(code).c_str());
    CloseDisplay();
    return false;
  }
  return true;
}

bool CreateDemoWindow(const char* title, int width, int height, int bits, bool fullscreenWanted) {
  fullscreen = fullscreenWanted;
  if (!RegisterWindowClass()) {
    Error("Failed To Register The Window Class.");
    return false;
  }

  if (fullscreen) {
    if (!ChangeDisplayMode(width, height, bits)) {
      MessageAnswer answer = ShowMessageBox(
          "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
          "Qum", MessageIcon::Exclamation, MessageButtons::YesNo);
      if (answer == MessageAnswer::Yes) {
        // Clearing the flag makes the window below a normal one and stops CloseDisplay from
        // restoring a mode that was never changed.
        fullscreen = false;
      } else {
        ShowMessageBox("Program Will Now Close.", "ERROR", MessageIcon::Stop, MessageButtons::Ok);
        // Only the class exists yet and fullscreen is still true, so CloseDisplay would try to
        // restore a mode that was not set.
        UnregisterWindowClass();
        return false;
      }
    } else {
      ShowMouseCursor(false);
    }
  }

  // Each step needs the one before: the pixel format is set on the device context, and the GL
  // context is created for that format.
  if (!CreatePlatformWindow(title, width, height, fullscreen)) return FailAfterClose("Window Creation Error.");
  if (!AcquireDeviceContext()) return FailAfterClose("Can't Create A GL Device Context.");
  if (!ChoosePixelFormat(PixelFormat{bits, 16, 16, true})) return FailAfterClose("Can't Find A Suitable PixelFormat.");
  if (!ApplyPixelFormat()) return FailAfterClose("Can't Set The PixelFormat.");
  if (!CreateGlContext()) return FailAfterClose("Can't Create A GL Rendering Context.");
  if (!MakeGlContextCurrent()) return FailAfterClose("Can't Activate The GL Rendering Context.");

  ShowPlatformWindow();
  InitViewport(width, height);
  InitGlState();
  return true;
}

// Undoes the opening in reverse order. Each handle is tested first, so a partial opening can be
// closed too, and a failing step is reported without stopping the later ones.
void CloseDisplay() {
  if (fullscreen) {
    RestoreDisplayMode();
    ShowMouseCursor(true);
  }
  if (HasGlContext()) {
    if (!ReleaseGlContext()) ShutdownError("Release Of DC And RC Failed.");
    if (!DeleteGlContext()) ShutdownError("Release Rendering Context Failed.");
  }
  if (HasDeviceContext() && !ReleaseDeviceContext()) ShutdownError("Release Device Context Failed.");
  if (HasPlatformWindow() && !DestroyPlatformWindow()) ShutdownError("Could Not Release hWnd.");
  if (!UnregisterWindowClass()) ShutdownError("Could Not Unregister Class.");
}

void SetSwapInterval(bool on) { SetSwapIntervalIfAvailable(on ? 1 : 0); }

void InitViewport(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The aspect comes from the render size, not the window: a 1280 x 720 render size keeps 16:9
  // even in a 1024 x 768 window.
  gluPerspective(45.0, double(renderWidth) / double(renderHeight), 0.001, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void InitGlState() {
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_CULL_FACE);
  // Front faces are the ones dropped: under GL's default winding, counter-clockwise triangles
  // vanish and clockwise ones are drawn.
  glCullFace(GL_FRONT);
}

void HandleWindowEvent(const WindowEvent& event) {
  switch (event.kind) {
    case WindowEventKind::CloseRequest:
      RequestQuit(QuitReason::User);
      PostQuitEvent();
      break;
    case WindowEventKind::KeyDown:
      if (event.key == kKeyEscape) {
        RequestQuit(QuitReason::User);
        PostQuitEvent();
      }
      break;  // every key is swallowed
    case WindowEventKind::Lost:
      RequestQuit(QuitReason::WindowLost);
      PostQuitEvent();
      break;
    case WindowEventKind::Quit:
      RequestQuit(QuitReason::User);
      break;
    default:
      break;
  }
}

// Handling a close request posts a Quit event, which this same loop may take off the queue. The
// answer therefore comes from the remembered request, not from the events.
bool PollQuitRequest() {
  WindowEvent event;
  while (PeekWindowEvent(&event)) HandleWindowEvent(event);
  return QuitRequested();
}
