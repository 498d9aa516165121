// Running a test module tick by tick: the song loaded from memory into a
// player, and helpers that step the sequencer and record what it did.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "music/player.h"
#include "music/sequencer.h"
#include "music/sound.h"
#include "tests/support/xm_builder.h"

class SongRun {
 public:
  explicit SongRun(const XmTestModule& module, int flags = 0) : bytes_(BuildXm(module)) {
    std::string error;
    loaded_ = player_.Load(reinterpret_cast<uintptr_t>(bytes_.data()), bytes_.size(), kPlayFromMemory | flags, &error);
    EXPECT_TRUE(loaded_) << error;
  }

  bool loaded() const { return loaded_; }
  XmSong& song() { return *player_.song(); }
  XmPlayer& player() { return player_; }
  XmChannel& channel(int c) { return player_.song()->channels[c]; }

  // One tick; false when the song has ended (kPlayStopAtEnd).
  bool Tick() { return AdvanceTick(song()); }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }

  // The (order, row) of each of the next `rows` rows started, fewer if the song ends.
  std::vector<std::pair<int, int>> Rows(int rows) {
    std::vector<std::pair<int, int>> played;
    while (static_cast<int>(played.size()) < rows) {
      const bool rowStarts = song().tick == 0;
      if (!Tick()) break;
      if (rowStarts) played.emplace_back(song().order, song().row);
    }
    return played;
  }

  // A value of a channel after each of the next n ticks.
  template <typename Get>
  std::vector<int> Trace(int n, Get get) {
    std::vector<int> values;
    for (int i = 0; i < n; ++i) {
      Tick();
      values.push_back(get(*this));
    }
    return values;
  }

 private:
  std::vector<uint8_t> bytes_;
  XmPlayer player_;
  bool loaded_ = false;
};

// Two channels, `patterns` patterns of `rows` rows played in order, and one
// instrument with a looping 64-value square sample at volume 64.
inline XmTestModule PlainModule(int patterns = 1, int rows = 8, int speed = 6) {
  XmTestModule m;
  m.speed = speed;
  m.orders.clear();
  for (int p = 0; p < patterns; ++p) {
    m.AddPattern(rows);
    m.orders.push_back(static_cast<uint8_t>(p));
  }
  m.instruments.push_back(SingleSampleInstrument(SquareSample(64)));
  return m;
}
