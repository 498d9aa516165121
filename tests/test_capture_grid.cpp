// The frame grid against the live demo loop, the capture's choice of
// frames for a time range, and the soundtrack span that goes with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "core/show_clock.h"
#include "music/module_build.h"
#include "music/player.h"
#include "music/sound.h"
#include "music/soundtrack_span.h"
#include "music/xm_song.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "shell/capture_plan.h"
#include "shell/demo_loop.h"
#include "shell/frame_grid.h"
#include "tests/support/gl_context.h"

namespace {

// --- The grid is the live loop's clock ---

// The live loop on a clock that steps one grid interval per pass, with the
// real player streaming into a silent buffer driven by that same clock. The
// timer waits after each step until the mixing thread (which polls every
// 5 ms) has seen the cursor move, so the position the loop reads is the one
// of the block being heard at that instant.
struct LiveRun {
  double fps = 60.0;
  uint32_t base = 7000;    // arbitrary timer reading at the loop's start
  uint32_t now = 7000;
  long timerReads = 0;     // the first read is the loop's start, then one per pass
  long passesWanted = 45;  // well past the start hold
  struct Pass {
    long index;
    float demoTime, frameStep;
  };
  std::vector<Pass> scenePasses;
};

uint32_t LiveTimer(void* user) {
  LiveRun& run = *static_cast<LiveRun*>(user);
  const long pass = run.timerReads > 0 ? run.timerReads - 1 : 0;
  ++run.timerReads;
  run.now = run.base + GridMillis(pass, run.fps);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  return run.now;
}

int64_t LiveFrames(void* user) {
  const LiveRun& run = *static_cast<const LiveRun*>(user);
  return int64_t(run.now) * kSoundBufferRate / 1000;
}

void RecordPass(int, void* user) {
  LiveRun& run = *static_cast<LiveRun*>(user);
  run.scenePasses.push_back({run.timerReads - 2, demoTime, frameStep});
  if (run.timerReads - 1 >= run.passesWanted) stopRequested = true;
}

TEST(FrameGrid, IsTheClockTheLiveLoopComputesFromTimerAndPlayCursor) {
  ASSERT_TRUE(OpenTestGlContext(64, 36));
  for (double fps : {60.0, 30.0, 24.0}) {
    LiveRun run;
    run.fps = fps;
    SoundBuffer* buffer = OpenSilentSoundBuffer(LiveFrames, &run);
    UseSoundOutput(buffer);
    SetTimerSource(LiveTimer, &run);
    demoSettings = DemoSettings{};
    demoSettings.soundPostFx = false;
    stopRequested = false;
    DemoLoopHooks hooks;
    hooks.runScene = RecordPass;
    hooks.user = &run;
    RunDemoLoop(&hooks);
    PlayModule(0, 0, 0, nullptr);
    SetTimerSource(nullptr, nullptr);
    UseSoundOutput(nullptr);
    delete buffer;

    ASSERT_FALSE(run.scenePasses.empty()) << fps;
    FrameGrid grid(fps);
    long held = 0;
    for (;;) {
      grid.Advance();
      if (demoTime > 0.0f) break;
      ++held;
    }
    EXPECT_GT(held, 2) << fps;  // the music's first three rows hold the clock
    EXPECT_EQ(run.scenePasses.front().index, grid.Pass()) << fps;
    for (const LiveRun::Pass& live : run.scenePasses) {
      while (grid.Pass() < live.index) grid.Advance();
      EXPECT_EQ(live.demoTime, demoTime) << "fps " << fps << " pass " << live.index;
      EXPECT_EQ(live.frameStep, frameStep) << "fps " << fps << " pass " << live.index;
    }
  }
}

// --- A later start (show --from) ---

int64_t FrozenFrames(void*) { return 0; }

TEST(ShowFrom, TheMusicStartsAtTheFrameHeardThere) {
  std::vector<uint8_t> module;
  std::string error;
  ASSERT_TRUE(BuildFinishedModule(&module, &error)) << error;
  for (int64_t startFrame : {int64_t(0), int64_t(1000), int64_t(48 * 26600 + 5)}) {
    SoundBuffer* buffer = OpenSilentSoundBuffer(FrozenFrames, nullptr);  // the cursor stays put
    ASSERT_NE(PlayModuleFrom(reinterpret_cast<uintptr_t>(module.data()), module.size(), kPlayFromMemory, buffer,
                             startFrame),
              -1);
    uint32_t cursor = 0;
    ASSERT_TRUE(buffer->GetCurrentPosition(&cursor));
    EXPECT_EQ(cursor, uint32_t(startFrame % 1024) * 4) << startFrame;
    const int frames = 1024 - int(cursor / 4);
    std::vector<int16_t> heard(2 * size_t(frames));
    const int16_t* ring = buffer->Lock(cursor, uint32_t(frames) * 4);
    ASSERT_NE(ring, nullptr);
    std::copy(ring, ring + heard.size(), heard.begin());
    buffer->Unlock();
    PlayModule(0, 0, 0, nullptr);
    delete buffer;

    std::vector<int16_t> expected;
    ASSERT_TRUE(RenderSoundtrackSpan(startFrame, frames, false, &expected, &error)) << error;
    EXPECT_TRUE(heard == expected) << "start frame " << startFrame;
  }
}

struct FromRun {
  LiveRun live;
  bool recorded = false;
  float firstTime = 0;
  uint32_t firstPosition = 0;
};

void RecordFirstPass(int, void* user) {
  FromRun& run = *static_cast<FromRun*>(user);
  if (!run.recorded) {
    run.recorded = true;
    run.firstTime = demoTime;
    run.firstPosition = GetPlayPosition();
  }
  stopRequested = true;
}

TEST(ShowFrom, TheClockGoesOnFromTheGridPassThatReachesT) {
  ASSERT_TRUE(OpenTestGlContext(64, 36));
  for (double t : {0.1, 20.0, 150.0}) {
    // The grid pass the show starts at, and the position heard then.
    FrameGrid grid(60);
    do grid.Advance();
    while (double(demoTime) < t);
    const float gridTime = demoTime;
    const uint32_t millis = grid.Millis();
    XmPlayer player;
    ASSERT_TRUE(player.Load(kShowModuleResource, 0, 0));
    for (uint64_t block = 0; block <= uint64_t(millis) * 48 / 1024; ++block) player.MixNextBlock();

    ReplayShowTo(t, 60);
    const DemoLoopStart start = {lastTick, clockBase};
    EXPECT_EQ(start.elapsedMillis, millis);
    FromRun run;
    SoundBuffer* buffer = OpenSilentSoundBuffer(LiveFrames, &run.live);
    UseSoundOutput(buffer);
    SetTimerSource(LiveTimer, &run.live);
    demoSettings = DemoSettings{};
    demoSettings.soundPostFx = false;
    stopRequested = false;
    DemoLoopHooks hooks;
    hooks.runScene = RecordFirstPass;
    hooks.user = &run;
    RunDemoLoop(&hooks, &start);
    PlayModule(0, 0, 0, nullptr);
    SetTimerSource(nullptr, nullptr);
    UseSoundOutput(nullptr);
    delete buffer;

    ASSERT_TRUE(run.recorded) << t;
    EXPECT_EQ(run.firstTime, gridTime) << t;
    EXPECT_EQ(run.firstPosition, player.Position()) << t;
  }
}

// --- Time ranges ---

// Demo time of grid pass k.
float GridTime(long pass, double fps) {
  FrameGrid grid(fps);
  while (grid.Pass() < pass) grid.Advance();
  return demoTime;
}

long FirstPassAfterHold(double fps) {
  FrameGrid grid(fps);
  do grid.Advance();
  while (demoTime == 0.0f);
  return grid.Pass();
}

TEST(CaptureSpan, FirstAndLastFrameOfARange) {
  struct Case {
    const char* name;
    double fps, t0, t1;
  } cases[] = {
      {"inside scene 1", 60, 10.0, 12.0},
      {"across the first cut", 30, 18.4, 18.6},
      {"the show's end", 60, 190.5, 191.0},
      {"odd rate", 24, 100.0, 100.5},
  };
  for (const Case& c : cases) {
    CaptureSpan span;
    std::string error;
    ASSERT_TRUE(PlanCaptureSpan(c.fps, c.t0, c.t1, &span, &error)) << c.name << ": " << error;
    EXPECT_GE(span.firstTime, c.t0) << c.name;
    EXPECT_LT(GridTime(span.firstPass - 1, c.fps), c.t0) << c.name;
    EXPECT_LE(span.lastTime, c.t1) << c.name;
    EXPECT_GT(GridTime(span.lastPass + 1, c.fps), c.t1) << c.name;
    EXPECT_EQ(span.firstTime, GridTime(span.firstPass, c.fps)) << c.name;
    EXPECT_EQ(span.firstSample, int64_t(GridMillis(span.firstPass, c.fps)) * 48) << c.name;
  }
}

TEST(CaptureSpan, ExactGridTimesAndTheStartHold) {
  const double fps = 60;
  const long release = FirstPassAfterHold(fps);
  CaptureSpan span;
  std::string error;

  // A single grid time, given as "frame" takes it, is one frame.
  const float t = GridTime(796, fps);
  ASSERT_TRUE(PlanCaptureSpan(fps, t, t, &span, &error)) << error;
  EXPECT_EQ(span.firstPass, 796);
  EXPECT_EQ(span.Frames(), 1);
  ASSERT_TRUE(PlanCaptureSpan(fps, std::stod(DemoTimeText(t)), 12.0, &span, &error)) << error;
  EXPECT_EQ(span.firstPass, 796);

  // From 0: the held passes come first, each at demo time 0, music from its start.
  ASSERT_TRUE(PlanCaptureSpan(fps, 0.0, 0.2, &span, &error)) << error;
  EXPECT_EQ(span.firstPass, 0);
  EXPECT_EQ(span.lastPass, release - 1);
  EXPECT_EQ(span.lastTime, 0.0f);
  EXPECT_EQ(span.firstSample, 0);
  ASSERT_TRUE(PlanCaptureSpan(fps, 0.0, kCaptureEnd, &span, &error)) << error;
  EXPECT_EQ(span.firstPass, 0);
  EXPECT_LE(span.lastTime, 191.0f);
  EXPECT_GT(GridTime(span.lastPass + 1, fps), 191.0f);
  // The release pass is the first after 0.32 (plus its own interval).
  ASSERT_TRUE(PlanCaptureSpan(fps, 0.01, 1.0, &span, &error)) << error;
  EXPECT_EQ(span.firstPass, release);
  EXPECT_GE(span.firstTime, 0.32f);
  EXPECT_LT(span.firstTime, 0.32f + 0.02f);
}

TEST(CaptureSpan, RefusedRangesSayWhy) {
  struct Case {
    double t0, t1;
    const char* says;
  } cases[] = {
      {12.0, 10.0, "lies after --to"},
      {-1.0, 10.0, "outside the show"},
      {10.0, 191.5, "outside the show"},
      {192.0, 195.0, "outside the show"},
      {0.05, 0.3, "no frame"},  // the clock jumps from 0 to 0.32
      {50.0001, 50.0002, "no frame"},
  };
  for (const Case& c : cases) {
    CaptureSpan span;
    std::string error;
    EXPECT_FALSE(PlanCaptureSpan(60, c.t0, c.t1, &span, &error)) << c.t0 << " " << c.t1;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(CaptureSpan, SoundFramesPerPictureFrame) {
  EXPECT_EQ(SoundFramesBefore(0, 60), 0);
  EXPECT_EQ(SoundFramesBefore(3, 60), 2400);
  EXPECT_EQ(SoundFramesBefore(7, 30), 11200);
  EXPECT_EQ(SoundFramesBefore(5, 24), 10000);
  EXPECT_EQ(SoundFramesBefore(1, 29.97), 1602);  // rounded, never drifting
  EXPECT_EQ(SoundFramesBefore(2997, 29.97), 4800000);
}

// --- The soundtrack span ---

TEST(SoundtrackSpan, IsTheSoundtrackCutAtItsFirstSample) {
  for (bool fx : {false, true}) {
    std::vector<int16_t> whole, span;
    std::string error;
    ASSERT_TRUE(RenderSoundtrackSpan(0, 40000, fx, &whole, &error)) << error;
    ASSERT_TRUE(RenderSoundtrackSpan(12345, 20000, fx, &span, &error)) << error;
    ASSERT_EQ(span.size(), 2u * 20000);
    EXPECT_TRUE(std::equal(span.begin(), span.end(), whole.begin() + 2 * 12345)) << "post fx " << fx;
    int64_t energy = 0;
    for (int16_t v : span) energy += std::abs(int(v));
    EXPECT_GT(energy, 0) << "the music plays from the start";
  }
}

}  // namespace
