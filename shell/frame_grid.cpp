// The frame grid and the state replay.
#include "shell/frame_grid.h"

#include <cmath>
#include <vector>

#include "core/show_clock.h"
#include "music/mixer.h"
#include "music/player.h"
#include "music/xm_song.h"
#include "music/sound.h"
#include "scenes/carried_state.h"
#include "scenes/scenes.h"
#include "shell/demo_loop.h"

namespace {

// Positions recorded for the first blocks of the show's music, up to the
// first block past the start hold (order 0, rows 0..2); the clock reads
// nothing else of the music, and the song never returns to order 0 within
// the timeline.
const std::vector<uint32_t>& HeardPositions() {
  static const std::vector<uint32_t> positions = [] {
    std::vector<uint32_t> list;
    XmPlayer player;
    if (!player.Load(kShowModuleResource, 0, 0)) return list;
    while (list.size() < 4096) {
      if (player.MixNextBlock() == 0) break;
      list.push_back(player.Position());
      if ((list.back() >> 16) != 0 || (list.back() & 0xFFFF) >= 3) break;
    }
    return list;
  }();
  return positions;
}

}  // namespace

uint32_t HeardShowPosition(uint32_t millis) {
  const std::vector<uint32_t>& positions = HeardPositions();
  if (positions.empty()) return 1u << 16;  // no music: nothing holds the clock
  const uint64_t block = uint64_t(millis) * kMixRate / 1000 / kBlockFrames;
  return block < positions.size() ? positions[block] : positions.back();
}

FrameGrid::FrameGrid(double fps) : fps_(fps) {
  lastTick = clockBase = 0;
  clockOffset = 0.0f;
  demoTime = 0.0f;
  frameStep = 0.0f;
  deltaMillis = 0;
}

void FrameGrid::Advance() {
  ++pass_;
  millis_ = uint32_t(std::llround(double(pass_) * 1000.0 / fps_));
  const uint32_t position = HeardShowPosition(millis_);
  AdvanceDemoClock(millis_, position, position, true);
}

namespace {

// The grid pass whose demo time first reaches t.
long PassReaching(double t, double fps) {
  FrameGrid grid(fps);
  do grid.Advance();
  while (double(demoTime) < t);
  return grid.Pass();
}

int Replay(double t, double fps, int leadIn) {
  ResetCarriedState();
  if (!(t > 0.0 && t <= kSceneWindows[kSceneCount - 1].hi && fps > 0.0)) return -1;
  const long drawn = leadIn > 0 ? PassReaching(t, fps) - leadIn : -1;
  FrameGrid grid(fps);
  for (;;) {
    grid.Advance();
    if (double(demoTime) >= t) break;
    const int scene = SceneIndexAt(demoTime);
    if (scene < 0) continue;
    if (drawn >= 0 && grid.Pass() >= drawn)
      RunScene(*kSceneWindows[scene].scene);
    else
      kSceneWindows[scene].scene->step();
  }
  demoTime = float(t);
  return SceneIndexAt(demoTime);
}

}  // namespace

int ReplayShowTo(double t, double fps) { return Replay(t, fps, 0); }

int LeadInFrames(double t) {
  constexpr int kGlassBalls = 2;  // scene 3's index
  return SceneIndexAt(float(t)) == kGlassBalls ? 8 : 1;
}

int ReplayShowWithLeadIn(double t, double fps, int frames) { return Replay(t, fps, frames < 0 ? LeadInFrames(t) : frames); }

double GridTimeAtOrBefore(double t, double fps) {
  double last = t;
  FrameGrid grid(fps);
  for (;;) {
    grid.Advance();
    if (double(demoTime) > t) return last;
    if (demoTime > 0.0f) last = demoTime;
  }
}
