// WAV output, streamed block by block: the header is written first with
// sizes of 0 and completed when the file is closed. Files appear complete
// or not at all (platform/output_file.h).
#include "music/player_wav.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "music/player.h"
#include "music/sound_output_fx.h"
#include "platform/output_file.h"

namespace {

// Writes 16-bit stereo WAV files, either from a song as it is mixed or from frames already in
// memory. Both ways open an OutputFile, put the header and the little-endian samples into it, and
// commit it only after every write has succeeded. RenderToWav learns the length while playing and
// goes back to fill in the header; WriteWavFile knows its count and writes the final header at
// once.
constexpr int kWavHeaderBytes = 44;
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = 4;

void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  PutU16(p, v & 0xFFFF);
  PutU16(p + 2, v >> 16);
}

void WavHeader(uint8_t* h, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file, so it is the other 36 header bytes
  // plus the data: 1000 frames give 4000 and 4036.
  PutU32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutU32(h + 16, 16);
  PutU16(h + 20, 1);  // PCM
  PutU16(h + 22, kChannels);
  PutU32(h + 24, kMixRate);
  PutU32(h + 28, kMixRate * kBytesPerFrame);
  PutU16(h + 32, kBytesPerFrame);
  PutU16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  PutU32(h + 40, dataBytes);
}

void WriteFrames(const int16_t* frames, int count, uint8_t* bytes) {
  // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE, stored as FE FF.
  for (int i = 0; i < kChannels * count; ++i) PutU16(bytes + 2 * i, static_cast<uint16_t>(frames[i]));
}

}  // namespace

bool RenderToWav(XmPlayer& player, const std::string& path, int64_t maxFrames, SoundPostFx* postFx,
                 int64_t tailFrames, RenderReport* report, std::string* error) {
  // A WAV file counts its data in 32 bits.
  constexpr int64_t kMaxWavFrames = (int64_t(0xFFFFFFFF) - kWavHeaderBytes) / kBytesPerFrame;
  // That is 1073741812 frames, about 6.2 hours at 48 kHz.
  if (maxFrames > kMaxWavFrames) maxFrames = kMaxWavFrames;

  OutputFile output;
  if (!output.Open(path, error)) return false;
  std::FILE* file = output.stream();
  // Written in 1 MB pieces rather than one system call per 4 KB block.
  std::vector<char> writeBuffer(size_t(1) << 20);
  std::setvbuf(file, writeBuffer.data(), _IOFBF, writeBuffer.size());
  uint8_t header[kWavHeaderBytes];
  WavHeader(header, 0);
  bool ok = std::fwrite(header, sizeof header, 1, file) == 1;

  RenderReport result;
  int16_t block[2 * kBlockFrames];
  uint8_t bytes[sizeof block];
  const auto write = [&](int frames) {
    if (postFx) postFx->Process(block, frames);
    WriteFrames(block, frames, bytes);
    // Replaces `ok` instead of combining with it, so both loops test it before they call again.
    ok = std::fwrite(bytes, kBytesPerFrame, frames, file) == static_cast<size_t>(frames);
    result.frames += frames;
  };
  while (ok && result.frames < maxFrames && !result.songEnded) {
    int frames = player.RenderNextBlock(block);
    // Tested before the cut to maxFrames below; the other way round, a block shortened by the
    // limit would pass for the song's end and start the effects' tail.
    if (frames < kBlockFrames) result.songEnded = true;
    if (frames > maxFrames - result.frames) frames = static_cast<int>(maxFrames - result.frames);
    write(frames);
  }
  if (postFx && result.songEnded) {
    // The rest of the last block and the blocks after it are silent.
    for (int64_t left = tailFrames; ok && left > 0 && result.frames < kMaxWavFrames; left -= kBlockFrames) {
      // Cleared on every pass because the effects work in place and leave their output in `block`.
      std::memset(block, 0, sizeof block);
      write(static_cast<int>(std::min<int64_t>(left, kBlockFrames)));
    }
  }
  if (ok) {
    WavHeader(header, static_cast<uint32_t>(result.frames * kBytesPerFrame));
    ok = std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(header, sizeof header, 1, file) == 1;
  }
  if (!ok) {
    *error = "cannot write \"" + path + "\": " + std::strerror(errno);
    return false;  // the work file goes with `output`
  }
  if (!output.Commit(error)) return false;
  if (report) *report = result;
  return true;
}

bool WriteWavFile(const std::string& path, const int16_t* frames, int64_t count, std::string* error) {
  OutputFile output;
  if (!output.Open(path, error)) return false;
  uint8_t header[kWavHeaderBytes];
  WavHeader(header, static_cast<uint32_t>(count * kBytesPerFrame));
  bool ok = output.Write(header, sizeof header, error);
  uint8_t bytes[kBlockFrames * kBytesPerFrame];
  for (int64_t at = 0; ok && at < count; at += kBlockFrames) {
    // The last piece may be shorter; a count of 0 skips the loop and gives a file of just the
    // header.
    const int n = static_cast<int>(std::min<int64_t>(kBlockFrames, count - at));
    WriteFrames(frames + 2 * at, n, bytes);
    ok = output.Write(bytes, size_t(n) * kBytesPerFrame, error);
  }
  return ok && output.Commit(error);
}
