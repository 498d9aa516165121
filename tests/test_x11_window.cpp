// The show window under a virtual X server (1280 x 1024): windowed and
// fullscreen paths, the fallback question, and the whole show end to end.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window_system.h"
#include "render/gl.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/show.h"
#include "tests/support/message_log.h"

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

}  // namespace
