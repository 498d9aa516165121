// The clock, the start hold on the music and the scene windows.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <signal.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/quit_request.h"
#include "core/settings.h"
#include "music/sound.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/quit_signals.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "tests/support/gl_context.h"
#include "tests/support/message_log.h"

namespace {

TEST(SceneWindows, BoundsBelongToTheLowerScene) {
  struct Case {
    float t;
    int scene;  // index, -1 for none
  } cases[] = {
      {0.0f, -1},          {1e-6f, 0},          {18.4985f, 0},   {std::nextafter(18.4985f, 100.f), 1},
      {49.3293f, 1},       {73.9827f, 2},       {86.318f, 3},    {110.968f, 4},
      {123.303f, 5},       {135.638f, 6},       {154.133f, 7},   {178.782f, 8},
      {191.0f, 9},         {191.1065f, 9},      {std::nextafter(191.1065f, 200.f), -1},
      {-1.0f, -1},         {std::numeric_limits<float>::quiet_NaN(), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(SceneIndexAt(c.t), c.scene) << "t = " << c.t;
}

TEST(SceneWindows, TouchWithoutGapsOrOverlaps) {
  EXPECT_EQ(kSceneWindows[0].lo, 0.0f);
  for (int i = 1; i < kSceneCount; ++i) EXPECT_EQ(kSceneWindows[i].lo, kSceneWindows[i - 1].hi) << i;
  EXPECT_EQ(kSceneWindows[kSceneCount - 1].hi, 191.1065f);
}

TEST(InTimeWindow, HalfOpen) {
  demoTime = 2.0f;
  EXPECT_FALSE(InTimeWindow(2.0f, 3.0f));
  EXPECT_TRUE(InTimeWindow(1.0f, 2.0f));
  demoTime = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(InTimeWindow(-1.0f, 1e9f));
}

// Expected values: elapsed milliseconds times the single-precision factor,
// formed in double, plus the offset, rounded to float once.
TEST(Clock, DemoTimeArithmetic) {
  struct Case {
    uint32_t base, now;
    float offset;
    float expected;
  } cases[] = {
      {0, 0, 0.0f, 0.0f},
      {0, 1330, 0.0f, 0.99999994f},  // not 1: the factor is just below 1/1330
      {0, 133000, 0.0f, 99.99999237060547f},
      {1000, 255030, 0.32f, 191.3199920654297f},
      {0xFFFFFF00u, 0x00000100u, 0.32f, 0.7049623727798462f},  // across the timer wrap: 512 ms
      {1, 0, 0.0f, 3229298.5f},  // a reading just behind the base is a huge forward step, not negative
  };
  for (const Case& c : cases) {
    clockBase = c.base;
    clockOffset = c.offset;
    UpdateDemoTime(c.now);
    EXPECT_EQ(demoTime, c.expected) << c.base << " -> " << c.now;
  }
}

TEST(Clock, FrameStepAcrossTheWrap) {
  struct Case {
    uint32_t last, now;
    uint32_t delta;
    float step;
  } cases[] = {
      {100, 100, 0, 0.0f},
      {100, 113, 13, 0.9774435758590698f},
      {0xFFFFFFF8u, 8, 16, 1.203007459640503f},
      {0, 1000, 1000, 75.1879653930664f},
  };
  for (const Case& c : cases) {
    lastTick = c.last;
    AdvanceFrameClock(c.now);
    EXPECT_EQ(deltaMillis, c.delta);
    EXPECT_EQ(lastTick, c.now);
    EXPECT_EQ(frameStep, c.step);
  }
}

TEST(Clock, StartHoldWhileMusicIsInItsFirstThreeRows) {
  struct Case {
    uint32_t first, second;
    bool held;
  } cases[] = {
      {0x00000000, 0x00000000, true},  {0x00000002, 0x00000002, true},
      {0x00000002, 0x00000003, false},  // the row comes from the second reading
      {0x00000003, 0x00000001, true},
      {0x00010000, 0x00010001, false},  // order 1
      {0x00000000, 0x00010001, true},   // the order comes from the first reading
  };
  for (const Case& c : cases) {
    demoTime = 5.0f;
    clockOffset = 0.0f;
    clockBase = 10;
    ApplyStartHold(c.first, c.second, 777);
    if (c.held) {
      EXPECT_EQ(demoTime, 0.0f);
      EXPECT_EQ(clockOffset, 0.32f);
      EXPECT_EQ(clockBase, 777u);
    } else {
      EXPECT_EQ(demoTime, 5.0f);
      EXPECT_EQ(clockOffset, 0.0f);
      EXPECT_EQ(clockBase, 10u);
    }
  }
}

// --- The loop itself, on a headless context, with a stepping clock and a
// scripted music position ---

struct Script {
  uint32_t now = 5000;
  uint32_t step = 500;      // ms per timer reading
  int positionReads = 0;
  int rowsHeldReads = 40;   // position readings that report order 0, row 1
  std::vector<std::pair<int, float>> scenes;  // (index, demo time) per scene call
  int quitAfterScenes = -1;
  void (*afterFirstScene)() = nullptr;  // what happens while the first scene draws
};

uint32_t SteppingTimer(void* user) {
  Script* s = static_cast<Script*>(user);
  s->now += s->step;
  return s->now;
}

uint32_t ScriptedPosition(void* user) {
  Script* s = static_cast<Script*>(user);
  ++s->positionReads;
  return s->positionReads <= s->rowsHeldReads ? 0x00000001u : 0x00000005u;
}

void RecordScene(int index, void* user) {
  Script* s = static_cast<Script*>(user);
  s->scenes.push_back({index, demoTime});
  if (s->scenes.size() == 1 && s->afterFirstScene) s->afterFirstScene();
  if (s->quitAfterScenes >= 0 && static_cast<int>(s->scenes.size()) == s->quitAfterScenes) {
    InjectWindowEvent({WindowEventKind::KeyDown, 'a'});  // swallowed
    InjectWindowEvent({WindowEventKind::KeyDown, kKeyEscape});
  }
}

class DemoLoopRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenTestGlContext(64, 36));
    demoSettings = DemoSettings{};
    demoSettings.soundPostFx = false;
    stopRequested = false;
    demoTime = 0.0f;
    ClearQuitRequest();
    SetTimerSource(SteppingTimer, &script);
  }
  void TearDown() override {
    PlayModule(0, 0, 0, nullptr);  // as the Start handler does after the loop
    SetTimerSource(nullptr, nullptr);
  }

  void Run() {
    DemoLoopHooks hooks;
    hooks.playPosition = ScriptedPosition;
    hooks.runScene = RecordScene;
    hooks.user = &script;
    RunDemoLoop(&hooks);
  }

  Script script;
};

TEST_F(DemoLoopRun, HoldsThenPlaysTheTimelineInOrderAndEndsAfter191) {
  Run();
  ASSERT_FALSE(script.scenes.empty());
  // Nothing is drawn while held: the first scene call is the first pass
  // after the music left its first rows, at 0.32 plus one step.
  EXPECT_FLOAT_EQ(script.scenes.front().second, 0.32f + 500 * 0.00075187965f);
  EXPECT_EQ(script.scenes.front().first, 0);
  for (size_t i = 1; i < script.scenes.size(); ++i) {
    EXPECT_GE(script.scenes[i].first, script.scenes[i - 1].first);
    EXPECT_GT(script.scenes[i].second, script.scenes[i - 1].second);
  }
  // Every scene ran, the last pass drew scene 10 between 191 and 191.1065
  // or drew nothing, and the loop stopped there.
  EXPECT_EQ(script.scenes.back().first, 9);
  EXPECT_TRUE(stopRequested);
  EXPECT_GT(demoTime, 191.0f);
  EXPECT_LE(script.scenes.back().second, 191.1065f);
}

TEST_F(DemoLoopRun, EscapeEndsTheLoopAtTheNextPass) {
  script.quitAfterScenes = 3;
  Run();
  EXPECT_EQ(script.scenes.size(), 3u);  // the key events are handled before any further frame
  EXPECT_TRUE(stopRequested);
  EXPECT_LT(demoTime, 5.0f);
}

TEST_F(DemoLoopRun, CloseRequestEndsTheLoop) {
  InjectWindowEvent({WindowEventKind::CloseRequest, 0});
  Run();
  EXPECT_TRUE(script.scenes.empty());
  EXPECT_TRUE(stopRequested);
}

TEST_F(DemoLoopRun, AStopRequestedBeforeTheLoopStartsNothing) {
  stopRequested = true;  // as after a shader link failure in precalc
  Run();
  EXPECT_TRUE(script.scenes.empty());
  EXPECT_EQ(script.positionReads, 0);
}

void OnSignal(int signal) { RequestQuit(QuitReason::Signal, signal); }

TEST_F(DemoLoopRun, ASignalEndsTheLoopAtTheNextPass) {
  const QuitSignals signals(OnSignal);
  script.afterFirstScene = [] { raise(SIGHUP); };
  Run();
  EXPECT_EQ(script.scenes.size(), 1u);
  EXPECT_TRUE(stopRequested);
  EXPECT_EQ(QuitRequestSignal(), SIGHUP);
}

TEST_F(DemoLoopRun, AQuitRequestedDuringLoadingStartsNothing) {
  RequestQuit(QuitReason::User);  // as the loading screen leaves it
  Run();
  EXPECT_TRUE(script.scenes.empty());
  EXPECT_EQ(script.positionReads, 0);
}

// The headless window's surface destroyed behind the display's back, as
// another program may destroy a real window: the next present fails, and
// the loop ends as at a quit, remembering why.
TEST_F(DemoLoopRun, ALostWindowEndsTheLoop) {
  MessageLog log;
  script.afterFirstScene = [] {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display, surface);
  };
  Run();
  EXPECT_EQ(script.scenes.size(), 2u);  // the pass whose present failed still draws
  EXPECT_TRUE(stopRequested);
  EXPECT_EQ(QuitRequestReason(), QuitReason::WindowLost);
  CloseDisplay();  // closes what is left without a shutdown error
  EXPECT_FALSE(HasPlatformWindow());
  EXPECT_TRUE(log.messages().empty()) << log.Lines().front();
  ForgetTestGlContext();
}

}  // namespace
