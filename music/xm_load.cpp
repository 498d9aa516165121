// The XM loader: header, patterns (expanded to five-byte cells),
// instruments, sample headers and sample data (delta or 4-bit ADPCM coded),
// checked as they are read. Short or damaged streams are not detected as
// such: missing bytes read as zeros and are caught only by a later check.
#include "music/xm_load.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kPreambleBytes = 60;   // ID text, name, tracker name, version
constexpr int kHeadBytes = 336;      // preamble, header size and the first 276 header bytes
constexpr int kPatternHeaderBytes = 9;
constexpr int kInstrumentHeadBytes = 33;
constexpr int kInstrumentBlockBytes = 208;  // note map .. fadeout
constexpr int kEmptyPatternRows = 64;
constexpr uint8_t kAdpcmMarker = 0xAD;
constexpr int kSampleType16Bit = 1 << 4;
constexpr size_t kDecodeChunk = 4096;  // bytes of sample data decoded at a time

// The header's speed and BPM as the format's own tracker takes them: 0
// stands for its defaults, anything else is brought into the ranges its
// Fxx command can set. Without this a BPM of 1 stretched a 5-second song
// to ten minutes and a speed of 65535 played one row for an hour.
constexpr int kDefaultSpeed = 6, kMaxSpeed = 31;
constexpr int kDefaultBpm = 125, kMinBpm = 32, kMaxBpm = 255;

int HeaderSpeed(int speed) { return speed == 0 ? kDefaultSpeed : std::min(speed, kMaxSpeed); }
int HeaderBpm(int bpm) { return bpm == 0 ? kDefaultBpm : std::clamp(bpm, kMinBpm, kMaxBpm); }

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint8_t ReadByte(ModuleReader& reader) {
  uint8_t b = 0;
  reader.Read(&b, 1);
  return b;
}

struct Loader {
  ModuleReader& reader;
  SongHeap& heap;
  std::string* error;
  XmSong* song = nullptr;

  bool Fail(const std::string& why) {
    if (error) *error = why;
    return false;
  }
  bool OutOfMemory() { return Fail("the module does not fit in the song heap"); }

  bool ReadHeader();
  bool AllocateRecords();
  bool ReadPatterns();
  bool ReadPatternCells(XmPattern& pattern);
  bool ReadInstruments();
  bool ReadInstrument(int index);
  XmSample* ReadSampleHeader(int instrument, int index, int headerBytes);
  void ReadSampleData(XmSample& sample, bool sixteenBit);
};

bool Loader::ReadHeader() {
  uint8_t head[kHeadBytes] = {};
  reader.Read(head, sizeof head);
  reader.SeekTo(kPreambleBytes + static_cast<int64_t>(U32(head + 60)));

  song = heap.AllocateArray<XmSong>(1);
  if (!song) return OutOfMemory();
  song->songLength = U16(head + 64);
  song->restart = U16(head + 66);
  song->channelCount = U16(head + 68);
  song->storedPatterns = U16(head + 70);
  song->instrumentCount = std::min<int>(U16(head + 72), kMaxInstruments);
  song->flags = U16(head + 74);
  song->initialSpeed = HeaderSpeed(U16(head + 76));
  song->initialBpm = HeaderBpm(U16(head + 78));
  std::memcpy(song->orders, head + 80, kMaxSongLength);

  if (song->songLength < 1 || song->songLength > kMaxSongLength)
    return Fail("song length " + std::to_string(song->songLength) + " is outside 1..256");
  if (song->storedPatterns < 1) return Fail("the module has no patterns");
  int largestOrder = 0;
  for (int i = 0; i < song->songLength; ++i) largestOrder = std::max<int>(largestOrder, song->orders[i]);
  song->patternCount = std::max(song->storedPatterns, largestOrder + 1);
  if (song->channelCount < 1 || song->channelCount > kMaxChannels)
    return Fail("channel count " + std::to_string(song->channelCount) + " is outside 1..64");

  song->globalVolume = 64;
  song->speed = song->initialSpeed;
  song->samplesPerTick = 120000 / song->initialBpm;
  song->pendingOrder = 0;
  song->pendingRow = 0;
  return true;
}

bool Loader::AllocateRecords() {
  const int channels = song->channelCount;
  song->channels = heap.AllocateArray<XmChannel>(channels);
  song->voices = heap.AllocateArray<XmVoice>(2 * channels);
  song->patterns = heap.AllocateArray<XmPattern>(song->patternCount);
  song->instruments = heap.AllocateArray<XmInstrument>(std::max(song->instrumentCount, 1));
  song->emptyInstrument = heap.AllocateArray<XmInstrument>(1);
  song->emptySample = heap.AllocateArray<XmSample>(1);
  song->playedRows = heap.AllocateArray<uint8_t>(kMaxSongLength * 256 / 8);
  if (!song->channels || !song->voices || !song->patterns || !song->instruments || !song->emptyInstrument ||
      !song->emptySample || !song->playedRows)
    return OutOfMemory();
  song->emptySample->data = heap.AllocateArray<int16_t>(kSampleGuardSlack);
  if (!song->emptySample->data) return OutOfMemory();
  for (int c = 0; c < channels; ++c) song->channels[c].voice = &song->voices[2 * c];
  return true;
}

bool Loader::ReadPatterns() {
  for (int p = 0; p < song->storedPatterns; ++p) {
    uint8_t header[kPatternHeaderBytes] = {};
    reader.Read(header, sizeof header);  // header length and packing type are not used
    XmPattern& pattern = song->patterns[p];
    pattern.rows = U16(header + 5);
    pattern.packedSize = U16(header + 7);
    if (pattern.packedSize == 0) continue;  // no cells, but it keeps its row count
    if (pattern.rows < 1 || pattern.rows > 256)
      return Fail("pattern " + std::to_string(p) + " has " + std::to_string(pattern.rows) + " rows (1..256 allowed)");
    if (!ReadPatternCells(pattern)) return false;
  }
  // Order entries beyond the stored patterns play 64 empty rows.
  for (int p = song->storedPatterns; p < song->patternCount; ++p) {
    XmPattern& pattern = song->patterns[p];
    pattern.rows = kEmptyPatternRows;
    pattern.cells = heap.AllocateArray<XmCell>(kEmptyPatternRows * song->channelCount);
    if (!pattern.cells) return OutOfMemory();
  }
  return true;
}

// A first byte with bit 7 set is a mask of the fields that follow (bit 0
// note .. bit 4 parameter); otherwise it is the note and all four others follow.
bool Loader::ReadPatternCells(XmPattern& pattern) {
  const int count = pattern.rows * song->channelCount;
  pattern.cells = heap.AllocateArray<XmCell>(count);
  if (!pattern.cells) return OutOfMemory();
  for (int i = 0; i < count; ++i) {
    XmCell& cell = pattern.cells[i];
    const uint8_t first = ReadByte(reader);
    const uint8_t mask = (first & 0x80) ? first : 0x1F;
    if (!(first & 0x80)) cell.note = first;
    else if (mask & 0x01) cell.note = ReadByte(reader);
    if (mask & 0x02) cell.instrument = ReadByte(reader);
    if (mask & 0x04) cell.volume = ReadByte(reader);
    if (mask & 0x08) cell.effect = ReadByte(reader);
    if (mask & 0x10) cell.param = ReadByte(reader);
    if (cell.instrument > song->instrumentCount) cell.instrument = 0;
  }
  return true;
}

bool Loader::ReadInstruments() {
  for (int i = 0; i < song->instrumentCount; ++i)
    if (!ReadInstrument(i)) return false;
  return true;
}

void DecodeEnvelope(const uint8_t* points, uint8_t count, uint8_t sustain, uint8_t loopStart, uint8_t loopEnd,
                    uint8_t type, XmEnvelope* out) {
  for (int k = 0; k < kEnvelopePoints; ++k) out->points[k] = {U16(points + 4 * k), U16(points + 4 * k + 2)};
  // At most 12 points exist; a larger count would step the envelope through
  // the bytes after them.
  out->count = std::min<uint8_t>(count, kEnvelopePoints);
  out->sustain = sustain;
  out->loopEnd = loopEnd;
  // A loop returns to its start point's tick, so the start must be a point.
  out->loopStart = out->count ? std::min<uint8_t>(loopStart, out->count - 1) : 0;
  out->type = out->count < 2 ? 0 : type;
}

bool Loader::ReadInstrument(int index) {
  const int64_t start = reader.Position();
  uint8_t head[kInstrumentHeadBytes] = {};
  reader.Read(head, sizeof head);
  const uint32_t headerSize = U32(head);
  const int sampleCount = U16(head + 27);
  const uint32_t sampleHeaderSize = U32(head + 29);
  XmInstrument& instrument = song->instruments[index];

  if (sampleCount == 0) {
    reader.SeekTo(start + headerSize);
    return true;
  }
  const std::string name = "instrument " + std::to_string(index + 1);
  if (sampleCount > kMaxInstrumentSamples)
    return Fail(name + " has " + std::to_string(sampleCount) + " samples (at most 16)");
  if (sampleHeaderSize > kMaxSampleHeaderSize)
    return Fail(name + " has " + std::to_string(sampleHeaderSize) + "-byte sample headers (at most 40)");

  // A header shorter than the 241 bytes that hold the fields ends early:
  // the fields it lacks stay 0 and the sample headers follow at its end.
  uint8_t block[kInstrumentBlockBytes] = {};
  const int64_t present = std::clamp<int64_t>(int64_t(headerSize) - kInstrumentHeadBytes, 0, kInstrumentBlockBytes);
  reader.Read(block, static_cast<size_t>(present));
  if (int64_t(headerSize) > kInstrumentHeadBytes + present) reader.SeekTo(start + headerSize);

  std::memcpy(instrument.noteSample, block, kNotesPerInstrument);
  DecodeEnvelope(block + 96, block[192], block[194], block[195], block[196], block[200], &instrument.volume);
  DecodeEnvelope(block + 144, block[193], block[197], block[198], block[199], block[201], &instrument.panning);
  instrument.vibratoType = block[202];
  instrument.vibratoSweep = block[203];
  instrument.vibratoDepth = block[204];
  instrument.vibratoRate = block[205];
  instrument.fadeout = 2 * U16(block + 206);
  instrument.sampleCount = sampleCount;

  for (int s = 0; s < sampleCount; ++s) {
    instrument.samples[s] = ReadSampleHeader(index, s, static_cast<int>(sampleHeaderSize));
    if (!instrument.samples[s]) return false;
  }
  for (int s = 0; s < sampleCount; ++s)
    ReadSampleData(*instrument.samples[s], (instrument.samples[s]->type & kSampleType16Bit) != 0);
  return true;
}

// A header shorter than 40 bytes leaves its missing fields 0.
XmSample* Loader::ReadSampleHeader(int instrument, int index, int headerBytes) {
  uint8_t h[kMaxSampleHeaderSize] = {};
  reader.Read(h, static_cast<size_t>(headerBytes));
  int64_t length = U32(h), loopStart = U32(h + 4), loopLength = U32(h + 8);
  const uint8_t type = h[14];
  if (type & kSampleType16Bit) {  // bytes to samples
    length /= 2;
    loopStart /= 2;
    loopLength /= 2;
  }
  if (length >= kMaxSampleLength) {
    Fail("sample " + std::to_string(index + 1) + " of instrument " + std::to_string(instrument + 1) + " has " +
         std::to_string(length) + " samples (fewer than 4194304 allowed)");
    return nullptr;
  }
  loopStart = std::min(loopStart, length);
  const int64_t loopEnd = std::min(loopStart + loopLength, length);
  loopLength = loopEnd - loopStart;
  uint8_t loopType = type & 3;
  if (loopType == 3) loopType = kLoopPingPong;  // both bits: played as ping-pong
  if (loopType == kLoopNone || loopLength == 0) {
    // The loop end then marks the end of the playable data.
    loopType = kLoopNone;
    loopStart = 0;
    loopLength = length;
  }

  XmSample* sample = heap.AllocateArray<XmSample>(1);
  int16_t* data = heap.AllocateArray<int16_t>(static_cast<size_t>(length) + kSampleGuardSlack);
  if (!sample || !data) {
    OutOfMemory();
    return nullptr;
  }
  sample->length = static_cast<int32_t>(length);
  sample->loopStart = static_cast<int32_t>(loopStart);
  sample->loopLength = static_cast<int32_t>(loopLength);
  sample->volume = h[12];
  sample->finetune = static_cast<int8_t>(h[13]);
  sample->type = type;
  sample->panning = h[15];
  sample->relativeNote = static_cast<int8_t>(h[16]);
  sample->reserved = h[17];
  sample->loopType = loopType;
  sample->data = data;
  return sample;
}

void Loader::ReadSampleData(XmSample& sample, bool sixteenBit) {
  uint8_t buffer[kDecodeChunk];
  int16_t* out = sample.data;
  const size_t length = static_cast<size_t>(sample.length);

  if (sample.reserved == kAdpcmMarker) {
    // 4-bit ADPCM: a table of 16 signed deltas, then two nibbles per byte
    // (low first) indexing it; an 8-bit running sum is the high byte.
    int8_t deltas[16] = {};
    reader.Read(deltas, sizeof deltas);
    int8_t sum = 0;
    size_t done = 0;
    for (size_t left = (length + 1) / 2; left > 0;) {
      const size_t n = std::min(left, kDecodeChunk);
      std::memset(buffer, 0, n);
      reader.Read(buffer, n);
      for (size_t i = 0; i < n; ++i) {
        for (int nibble : {buffer[i] & 0x0F, buffer[i] >> 4}) {
          sum = static_cast<int8_t>(sum + deltas[nibble]);
          if (done < length) out[done++] = static_cast<int16_t>(sum * 256);
        }
      }
      left -= n;
    }
  } else {
    // Delta coded, 8-bit values scaled to 16 bits; a 16-bit running sum.
    const size_t bytesPerValue = sixteenBit ? 2 : 1;
    const size_t perChunk = kDecodeChunk / bytesPerValue;
    uint16_t sum = 0;
    for (size_t done = 0; done < length;) {
      const size_t n = std::min(length - done, perChunk);
      std::memset(buffer, 0, n * bytesPerValue);
      reader.Read(buffer, n * bytesPerValue);
      for (size_t i = 0; i < n; ++i) {
        const uint16_t delta = sixteenBit ? U16(buffer + 2 * i) : static_cast<uint16_t>(buffer[i] << 8);
        sum = static_cast<uint16_t>(sum + delta);
        out[done + i] = static_cast<int16_t>(sum);
      }
      done += n;
    }
  }

  // The guard value after the loop end lets the interpolation read one
  // sample ahead without a check.
  const int32_t loopEnd = sample.LoopEnd();
  if (sample.loopType == kLoopForward) out[loopEnd] = out[sample.loopStart];
  else if (sample.loopType == kLoopPingPong) out[loopEnd] = out[loopEnd - 1];
}

}  // namespace

XmSong* LoadModule(ModuleReader& reader, SongHeap& heap, std::string* error) {
  Loader loader{reader, heap, error};
  if (!loader.ReadHeader() || !loader.AllocateRecords() || !loader.ReadPatterns() || !loader.ReadInstruments())
    return nullptr;
  return loader.song;
}
