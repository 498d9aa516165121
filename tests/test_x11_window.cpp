// The show window under a virtual X server (1280 x 1024): windowed and
// fullscreen paths, the fallback question, and the whole show end to end.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "core/quit_request.h"
#include "music/sound.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window_system.h"
#include "render/gl.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/show.h"
#include "tests/support/message_log.h"

#ifndef _WIN32  // the Windows build runs these tests too, but for the X11 ones
#include <X11/Xlib.h>  // after our headers: its names would shadow theirs
#include <X11/Xutil.h>
#endif

namespace {

class ShowWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HasWindowSystem()) << "these tests need an X server (run under xvfb-run)";
    SelectDisplayBackend(DisplayBackend::Window);
  }
};

TEST_F(ShowWindow, WindowedOpensAtTheListSizeAndClosesCleanly) {
  MessageLog log;
  DemoSettings s;
  s.windowed = true;
  s.resolutionIndex = 1;
  ASSERT_TRUE(OpenDisplay(s));
  EXPECT_EQ(windowWidth, 640);
  EXPECT_EQ(windowHeight, 480);
  EXPECT_FALSE(fullscreen);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 640);
  EXPECT_EQ(viewport[3], 480);
  const PixelFormat got = ObtainedPixelFormat();
  EXPECT_TRUE(got.doubleBuffered);
  EXPECT_GE(got.depthBits, 16);
  CloseDisplay();
  EXPECT_FALSE(HasGlContext());
  EXPECT_FALSE(HasPlatformWindow());
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(ShowWindow, RefusedFullscreenModeAnsweredNoCloses) {
  MessageLog log;
  log.AnswerNext(MessageAnswer::No);
  DemoSettings s;  // fullscreen 1280 x 720: the virtual screen has no such mode
  EXPECT_FALSE(OpenDisplay(s));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "Qum: The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use "
                             "Windowed Mode Instead?",
                             "ERROR: Program Will Now Close."}));
  EXPECT_EQ(log.messages()[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(log.messages()[1].icon, MessageIcon::Stop);
  EXPECT_FALSE(HasPlatformWindow());
}

TEST_F(ShowWindow, RefusedFullscreenModeAnsweredYesRunsWindowed) {
  MessageLog log;
  log.AnswerNext(MessageAnswer::Yes);
  DemoSettings s;
  ASSERT_TRUE(OpenDisplay(s));
  EXPECT_FALSE(fullscreen);
  EXPECT_EQ(windowWidth, 1280);
  EXPECT_EQ(log.messages().size(), 1u);
  CloseDisplay();
  EXPECT_EQ(log.messages().size(), 1u);
}

TEST_F(ShowWindow, FullscreenInTheScreensOwnMode) {
  MessageLog log;
  DemoSettings s;
  s.resolutionIndex = 7;  // 1280 x 1024, the virtual screen's mode
  ASSERT_TRUE(OpenDisplay(s));
  EXPECT_TRUE(fullscreen);
  EXPECT_TRUE(HasGlContext());
  CloseDisplay();
  EXPECT_TRUE(log.messages().empty());
}

// Four seconds a reading: the timeline passes in about 65 frames, a few in
// every scene, so the whole show stays quick on a software renderer.
uint32_t FastTimer(void* user) {
  uint32_t* now = static_cast<uint32_t*>(user);
  return *now += 4000;
}

// Start with the default choices but windowed: window, capability check,
// precalc, the whole timeline on a fast clock, music stop, window closed.
TEST_F(ShowWindow, TheShowRunsEndToEnd) {
  MessageLog log;
  uint32_t now = 0;
  SetTimerSource(FastTimer, &now);
  stopRequested = false;
  DemoSettings s;
  s.windowed = true;
  s.resolutionIndex = 2;
  EXPECT_EQ(RunShow(s), 0);
  SetTimerSource(nullptr, nullptr);
  EXPECT_EQ(capabilityCode, 0);
  EXPECT_TRUE(stopRequested);
  EXPECT_GT(demoTime, 191.0f);
  EXPECT_FALSE(HasPlatformWindow());
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(ShowWindow, EscapeInTheWindowEndsTheShow) {
  MessageLog log;
  uint32_t now = 0;
  SetTimerSource(FastTimer, &now);
  stopRequested = false;
  DemoSettings s;
  s.windowed = true;
  s.resolutionIndex = 1;
  ASSERT_TRUE(OpenDisplay(s));
  demoTime = 0.0f;
  InjectWindowEvent({WindowEventKind::KeyDown, 'q'});
  InjectWindowEvent({WindowEventKind::KeyDown, kKeyEscape});
  RunDemoLoop();
  SetTimerSource(nullptr, nullptr);
  EXPECT_TRUE(stopRequested);
  EXPECT_EQ(demoTime, 0.0f);  // no pass drew
  CloseDisplay();
}

// SIGTERM at the loading screen's first timer reading (the first progress
// point): the show stops building there and never starts its demo loop.
uint32_t TerminateAtFirstReading(void* user) {
  int* readings = static_cast<int*>(user);
  if ((*readings)++ == 0) raise(SIGTERM);
  return 0;
}

TEST_F(ShowWindow, ASignalDuringLoadingEndsTheShowThere) {
  MessageLog log;
  int readings = 0;
  SetTimerSource(TerminateAtFirstReading, &readings);
  stopRequested = false;
  demoTime = 0.0f;
  DemoSettings s;
  s.windowed = true;
  s.resolutionIndex = 1;
  EXPECT_EQ(RunShow(s), 128 + SIGTERM);
  SetTimerSource(nullptr, nullptr);
  EXPECT_EQ(readings, 2);  // the first cross-fade frame, then nothing more
  EXPECT_EQ(demoTime, 0.0f);
  EXPECT_FALSE(HasPlatformWindow());
  EXPECT_TRUE(log.messages().empty());
  ClearQuitRequest();
}

#ifndef _WIN32
// The show window as another program on the display finds it: by its
// title (a UTF-8 text property, which XFetchName does not read).
Window FindShowWindow(Display* display, Window under) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XTextProperty name;
    if (XGetWMName(display, children[i], &name) && name.value) {
      if (std::string(reinterpret_cast<char*>(name.value), name.nitems) == kWindowTitle) found = children[i];
      XFree(name.value);
    }
    if (!found) found = FindShowWindow(display, children[i]);
  }
  if (children) XFree(children);
  return found;
}

// What another program does to the window while the first scene draws.
void (*outsideAction)(Display*, Window) = nullptr;

void ActFromOutside(int, void*) {
  if (!outsideAction) return;
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Window window = FindShowWindow(other, DefaultRootWindow(other));
  ASSERT_NE(window, 0u);
  outsideAction(other, window);
  XSync(other, False);
  XCloseDisplay(other);
  outsideAction = nullptr;
}

// Destroyed by another program, or its connection killed (as xkill does):
// the loop ends as at a quit and remembers that the window was lost, and
// the display closes without waiting for a server that no longer answers.
// A killed connection cannot be opened again in the same process, so this
// test comes last.
TEST_F(ShowWindow, AWindowLostFromOutsideEndsTheShow) {
  struct Case {
    const char* name;
    void (*action)(Display*, Window);
    bool connectionGone;
  } cases[] = {
      {"destroyed", [](Display* d, Window w) { XDestroyWindow(d, w); }, false},
      {"owner killed", [](Display* d, Window w) { XKillClient(d, w); }, true},
  };
  for (const Case& c : cases) {
    MessageLog log;
    uint32_t now = 0;
    SetTimerSource(FastTimer, &now);
    stopRequested = false;
    ClearQuitRequest();
    DemoSettings s;
    s.windowed = true;
    s.resolutionIndex = 1;
    ASSERT_TRUE(OpenDisplay(s)) << c.name;
    outsideAction = c.action;
    DemoLoopHooks hooks;
    hooks.runScene = ActFromOutside;
    testing::internal::CaptureStderr();
    RunDemoLoop(&hooks);
    const std::string said = testing::internal::GetCapturedStderr();
    SetTimerSource(nullptr, nullptr);
    EXPECT_TRUE(stopRequested) << c.name;
    EXPECT_EQ(QuitRequestReason(), QuitReason::WindowLost) << c.name;
    EXPECT_LT(demoTime, 100.0f) << c.name;  // not the whole timeline
    PlayModule(0, 0, 0, nullptr);
    CloseDisplay();
    EXPECT_TRUE(log.messages().empty()) << c.name << ": " << log.Lines().front();
    EXPECT_EQ(said.find("connection to the display was lost") != std::string::npos, c.connectionGone) << said;
  }
  ClearQuitRequest();
}
#endif  // _WIN32

}  // namespace
