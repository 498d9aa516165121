// Choosing the reader, loading, and mixing blocks of a song.
#include "music/player.h"

#include <cerrno>
#include <cstring>

#include "music/sound.h"
#include "music/xm_load.h"
#include "music/xm_reader.h"

// Turns a source into a playable song and hands out its mix block by block. Load has to come
// first: it picks the reader from the flags, memory before file and a resource when neither is
// set, and leaves the song in the heap. Each mix call then advances that song and fills the
// accumulator, which RenderNextBlock converts to 16 bits.
bool XmPlayer::Load(uintptr_t source, uintptr_t instanceOrSize, int flags, std::string* error) {
  Release();
  ModuleReader reader;
  bool opened;
  if (flags & kPlayFromMemory) {
    opened = reader.OpenMemory(reinterpret_cast<const void*>(source), instanceOrSize);
  } else if (flags & kPlayFromFile) {
    opened = reader.OpenFile(reinterpret_cast<const char*>(source));
    if (!opened && error)
      *error = std::string("cannot open ") + reinterpret_cast<const char*>(source) + ": " + std::strerror(errno);
  } else {
    opened = reader.OpenResource(static_cast<int>(source));
    if (!opened && error) *error = "there is no module resource " + std::to_string(source);
  }
  if (!opened) return false;

  song_ = LoadModule(reader, heap_, error);
  loadEnd_ = reader.Position();
  reader.Close();
  if (!song_) {
    heap_.Release();
    return false;
  }
  song_->stopAtEnd = (flags & kPlayStopAtEnd) != 0;
  return true;
}

void XmPlayer::Release() {
  song_ = nullptr;
  heap_.Release();
}

uint32_t XmPlayer::Position() const {
  if (!song_) return 0;
  // Order 3, row 16 gives 0x00030010.
  return static_cast<uint32_t>(song_->order) << 16 | static_cast<uint32_t>(song_->row & 0xFFFF);
}

int XmPlayer::MixNextBlock() {
  if (!song_) {
    // Without this, RenderNextBlock would convert the previous block's mix again instead of
    // silence.
    std::memset(accumulator_, 0, sizeof accumulator_);
    return 0;
  }
  return MixBlock(*song_, accumulator_);
}

int XmPlayer::RenderNextBlock(int16_t out[2 * kBlockFrames]) {
  const int frames = MixNextBlock();
  ConvertBlock(accumulator_, out, kBlockFrames);
  return frames;
}
