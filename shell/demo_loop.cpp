// The demo loop and its clock.
#include "shell/demo_loop.h"

#include <cstdio>

#include "core/quit_request.h"
#include "core/settings.h"
#include "music/sound.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/memory.h"
#include "render/gl.h"
#include "scenes/scenes.h"
#include "shell/display.h"

// Tested in this order; the windows touch without overlapping.
//   lo         hi          scene
const SceneWindow kSceneWindows[kSceneCount] = {
    {0.0f,      18.4985f,  &kFloatingObjectsScene},
    {18.4985f,  49.3293f,  &kFigureScene},
    {49.3293f,  73.9827f,  &kGlassBallsScene},
    {73.9827f,  86.318f,   &kMacroStructuresScene},
    {86.318f,   110.968f,  &kChessGameScene},
    {110.968f,  123.303f,  &kGlassCubesScene},
    {123.303f,  135.638f,  &kBranchesScene},
    {135.638f,  154.133f,  &kCarStudioScene},
    {154.133f,  178.782f,  &kCarTrackScene},
    {178.782f,  191.1065f, &kEndCreditsScene},
};

int SceneIndexAt(float t) {
  for (int i = 0; i < kSceneCount; ++i)
    if (kSceneWindows[i].lo < t && t <= kSceneWindows[i].hi) return i;
  return -1;
}

void AdvanceFrameClock(uint32_t now) {
  deltaMillis = now - lastTick;  // unsigned: a timer wrap does not disturb it
  lastTick = now;
  frameStep = static_cast<float>(double(deltaMillis) * double(kFrameStepPerMilli));
}

void UpdateDemoTime(uint32_t now) {
  const uint32_t elapsed = now - clockBase;
  demoTime = static_cast<float>(double(elapsed) * double(kDemoTimePerMilli) + double(clockOffset));
}

void ApplyStartHold(uint32_t firstPosition, uint32_t secondPosition, uint32_t now) {
  const uint32_t order = firstPosition >> 16;
  const uint32_t row = secondPosition & 0xFFFF;
  if (order == 0 && row < 3) {
    demoTime = 0.0f;
    clockOffset = kStartOffset;
    clockBase = now;
  }
}

void AdvanceDemoClock(uint32_t now, uint32_t firstPosition, uint32_t secondPosition, bool holdForMusic) {
  AdvanceFrameClock(now);
  UpdateDemoTime(now);
  if (holdForMusic) ApplyStartHold(firstPosition, secondPosition, now);
}

void RunDemoLoop(const DemoLoopHooks* hooks, const DemoLoopStart* start) {
  const DemoLoopHooks none;
  if (!hooks) hooks = &none;

  // The timer already has 1 ms resolution here.
  if (OpenSoundOutput() == -1) stopRequested = true;
  if (demoSettings.soundPostFx && !stopRequested && EnableSoundPostFx(OutputSoundBuffer()) == -1) {
    std::fprintf(stderr, "veltrane: the sound effects could not be put on the audio output; the show ends\n");
    stopRequested = true;
  }
  if (stopRequested || QuitRequested()) return;

  // Without music there is nothing to wait for at the start.
  // The music starts with the loop: the frame heard is the loop's time.
  const int64_t musicFrame = start ? int64_t(start->elapsedMillis) * kSoundBufferRate / 1000 : 0;
  const bool musicPlays = PlayModuleFrom(kShowModuleResource, 0, 0, OutputSoundBuffer(), musicFrame) != -1;
  if (!musicPlays) std::fprintf(stderr, "veltrane: the soundtrack does not play: %s\n", LastPlayModuleError());
  const bool holdForMusic = musicPlays || hooks->playPosition;
  lastTick = clockBase = ReadTimer();
  clockOffset = 0.0f;
  if (start) {
    // As if the loop had started elapsedMillis ago and released the hold
    // at the grid's clock base.
    clockBase = lastTick - (start->elapsedMillis - start->clockBaseMillis);
    clockOffset = kStartOffset;
  }

  int lastScene = -1;
  while (!stopRequested) {
    WindowEvent event;
    if (PeekWindowEvent(&event)) {
      if (event.kind == WindowEventKind::Quit) {
        stopRequested = true;
        break;
      }
      HandleWindowEvent(event);
      continue;  // every waiting event is handled before a frame is drawn
    }
    if (QuitRequested()) {  // a signal, or a request remembered from the loading screen
      stopRequested = true;
      break;
    }

    SwapWindowBuffers();  // the frame drawn by the previous pass

    const uint32_t now = ReadTimer();
    const uint32_t first = hooks->playPosition ? hooks->playPosition(hooks->user) : GetPlayPosition();
    const uint32_t second = hooks->playPosition ? hooks->playPosition(hooks->user) : GetPlayPosition();
    AdvanceDemoClock(now, first, second, holdForMusic);

    for (int i = 0; i < kSceneCount; ++i) {
      if (!InTimeWindow(kSceneWindows[i].lo, kSceneWindows[i].hi)) continue;
      // What the scene before freed (the driver's working memory among it)
      // goes back to the system once, as the next one starts.
      if (i != lastScene) ReturnFreedMemory();
      lastScene = i;
      if (hooks->runScene)
        hooks->runScene(i, hooks->user);
      else
        RunScene(*kSceneWindows[i].scene);
    }

    if (demoTime > kTimelineEnd) stopRequested = true;
    if (!demoSettings.speedUp) glFinish();
  }
}
