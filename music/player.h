// One song being played: its heap, the loaded song and the mix accumulator,
// mixed block by block. The streaming thread and the offline renderer both
// play through an XmPlayer, so what is exported is what is heard.
#pragma once

#include <cstdint>
#include <string>

#include "music/mixer.h"
#include "music/xm_heap.h"
#include "music/xm_song.h"

class XmPlayer {
 public:
  XmPlayer() = default;
  XmPlayer(const XmPlayer&) = delete;
  XmPlayer& operator=(const XmPlayer&) = delete;

  // Loads from the source the play-call flags name (music/sound.h): a raw
  // resource id, a memory block (source = pointer, instanceOrSize = bytes)
  // or a file name. Releases any song first. False with the reason in *error.
  bool Load(uintptr_t source, uintptr_t instanceOrSize, int flags, std::string* error = nullptr);
  // Releases the whole song at once.
  void Release();

  XmSong* song() { return song_; }
  bool Loaded() const { return song_ != nullptr; }
  // True once the song has played to its end (with kPlayStopAtEnd).
  bool Ended() const { return song_ && song_->ended; }
  // (order << 16) | row as the song stands.
  uint32_t Position() const;

  // Mixes the next block into the accumulator; returns the frames the song
  // filled (kBlockFrames, fewer at its end, 0 after it or with no song).
  int MixNextBlock();
  const int64_t* accumulator() const { return accumulator_; }
  // MixNextBlock, then the conversion of all kBlockFrames frames to 16 bits.
  int RenderNextBlock(int16_t out[2 * kBlockFrames]);

  // The stream position the load ended at: beyond the size of the source
  // when the module was truncated (its missing bytes read as zeros).
  int64_t LoadEnd() const { return loadEnd_; }

  // Limits the song heap (the fuzz target keeps it small).
  void SetHeapLimit(size_t bytes) { heap_.SetLimit(bytes); }

 private:
  SongHeap heap_;
  XmSong* song_ = nullptr;
  int64_t loadEnd_ = 0;
  int64_t accumulator_[2 * kBlockFrames] = {};
};
