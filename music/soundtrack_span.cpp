// The soundtrack span, mixed offline block by block.
#include "music/soundtrack_span.h"

#include <algorithm>
#include <cstring>

#include "music/module_build.h"
#include "music/player.h"
#include "music/sound.h"
#include "music/sound_output_fx.h"

bool RenderSoundtrackSpan(int64_t first, int64_t count, bool postFx, std::vector<int16_t>* out,
                          std::string* error, const std::atomic<bool>* cancel) {
  // Zero-filled at full size up front, so any frames before the song's start (a negative first)
  // stay silent.
  out->assign(size_t(2 * std::max<int64_t>(count, 0)), 0);
  if (count <= 0) return true;
  std::vector<uint8_t> module;
  if (!BuildFinishedModule(&module, error)) return false;
  XmPlayer player;
  if (!player.Load(reinterpret_cast<uintptr_t>(module.data()), module.size(), kPlayFromMemory, error)) return false;
  SoundPostFx fx;
  if (postFx) fx.Configure(kMixRate);

  int16_t block[2 * kBlockFrames];
  const int64_t end = first + count;
  // Starts at frame 0 even for a late span, because the player and the effects carry state from
  // block to block.
  for (int64_t at = 0; at < end; at += kBlockFrames) {
    // Polled once per block; relaxed order is enough, as no other data depends on the flag.
    if (cancel && cancel->load(std::memory_order_relaxed)) {
      *error = "the soundtrack's mix was cancelled";
      return false;
    }
    player.RenderNextBlock(block);
    if (postFx) fx.Process(block, kBlockFrames);
    // With 1024-frame blocks, first 1500 and count 1000, the block at 1024 gives 1500 to 2048: 548
    // frames from block frame 476.
    const int64_t from = std::max(at, first), to = std::min(at + kBlockFrames, end);
    if (from < to)
      std::memcpy(&(*out)[size_t(2 * (from - first))], &block[2 * (from - at)], size_t(to - from) * 2 * sizeof(int16_t));
  }
  return true;
}
