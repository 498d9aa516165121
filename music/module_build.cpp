// The slot table (from the template's own layout), the 16-bit conversion and
// delta coding, the parallel filling and the soundtrack export.
#include "music/module_build.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <thread>

#include "core/settings.h"
#include "music/patches.h"
#include "music/sound.h"
#include "platform/image_file.h"
#include "platform/message_box.h"
#include "platform/resources.h"

namespace {

// --- Walking the XM layout ---

constexpr char kXmSignature[] = "Extended Module: ";
constexpr size_t kHeaderSizeField = 60;  // the header size counts from here
constexpr int kXm16BitFlag = 0x10;       // sample type bit 4
constexpr uint8_t kXmAdpcmMark = 0xAD;   // reserved byte of a 4-bit ADPCM sample

// Bounds-checked little-endian reads over the module.
struct Bytes {
  const uint8_t* data;
  size_t size;
  // Compares by subtraction, so a huge `at` or `count` cannot wrap the sum and pass. U16 and U32
  // check nothing themselves; a Has that covers the field must come first.
  bool Has(size_t at, size_t count) const { return at <= size && count <= size - at; }
  uint32_t U16(size_t at) const { return data[at] | data[at + 1] << 8; }
  uint32_t U32(size_t at) const {
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
  }
};

// An instrument without samples keeps `present` false but still takes its place in the list, so
// instrument k stays at index k - 1.
struct FirstSample {
  bool present = false;
  size_t offset = 0;  // of its data block
  size_t bytes = 0;   // declared length in bytes
  int type = 0;
  int reserved = 0;
};

// Always returns false, so a caller can store the message and return in one statement. A null
// `error` drops the text.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

std::string Number(size_t value) { return std::to_string(value); }

// The first sample of every instrument, in module order.
bool WalkInstruments(const Bytes& m, std::vector<FirstSample>* instruments, std::string* error) {
  // The 80 bytes cover the fixed fields read below, the last ending at byte 74. The compare leaves
  // out the string's terminating zero.
  if (!m.Has(0, 80) || std::memcmp(m.data, kXmSignature, sizeof kXmSignature - 1) != 0)
    return Fail(error, "not an XM module (no \"Extended Module: \" signature)");
  const size_t patterns = m.U16(70), count = m.U16(72);
  // Not checked here: the next Has, in the pattern or the instrument loop, rejects a position past
  // the end before anything is read there. A header size of 276 puts the first pattern at 336.
  size_t pos = kHeaderSizeField + m.U32(kHeaderSizeField);
  for (size_t p = 0; p < patterns; ++p) {
    if (!m.Has(pos, 9)) return Fail(error, "pattern " + Number(p) + "'s header lies past the end of the module");
    // A pattern takes its header length plus the packed data size stored at byte 7. A 9-byte
    // header with 100 packed bytes moves on by 109.
    const size_t next = pos + m.U32(pos) + m.U16(pos + 7);
    if (next < pos || next > m.size) return Fail(error, "pattern " + Number(p) + " runs past the end of the module");
    pos = next;
  }
  instruments->clear();
  for (size_t k = 1; k <= count; ++k) {
    const std::string name = "instrument " + Number(k);
    if (!m.Has(pos, 29)) return Fail(error, name + "'s header lies past the end of the module");
    const size_t headerSize = m.U32(pos), samples = m.U16(pos + 27);
    FirstSample first;
    if (samples == 0) {
      pos += headerSize;
    } else {
      // The sample header size sits in bytes 29 to 32, so an instrument with samples needs at
      // least 33 header bytes before it can be read.
      if (headerSize < 33 || !m.Has(pos, headerSize)) return Fail(error, name + "'s header is cut short");
      const size_t sampleHeader = m.U32(pos + 29);
      if (samples > 16 || sampleHeader < 18 || sampleHeader > 40)
        return Fail(error, name + " has " + Number(samples) + " samples with " + Number(sampleHeader) +
                               "-byte headers (at most 16 samples of 18..40 bytes)");
      size_t header = pos + headerSize;
      // All of an instrument's sample headers come first, then the data blocks in the same order,
      // so `header` and `data` advance separately.
      size_t data = header + samples * sampleHeader;
      if (!m.Has(header, samples * sampleHeader)) return Fail(error, name + "'s sample headers are cut short");
      // Later samples are not kept, but their lengths must still be added up to find where the
      // next instrument starts.
      for (size_t s = 0; s < samples; ++s, header += sampleHeader) {
        const size_t length = m.U32(header);
        const int type = m.data[header + 14], reserved = m.data[header + 17];
        // An ADPCM block holds 16 bytes and then half the declared length, rounded up: a length of
        // 101 occupies 16 + 51 = 67 bytes.
        const size_t stored = reserved == kXmAdpcmMark ? 16 + (length + 1) / 2 : length;
        if (!m.Has(data, stored)) return Fail(error, name + "'s sample data run past the end of the module");
        if (s == 0) first = {true, data, length, type, reserved};
        data += stored;
      }
      pos = data;
    }
    instruments->push_back(first);
  }
  return true;
}

// --- Rendering and reporting ---

// A fixed seed per slot keeps every slot's noise independent of the order in
// which slots render, and of what else drew from the process-wide generator.
uint32_t SlotNoiseSeed(int slot) { return static_cast<uint32_t>(slot); }

// Beyond this many threads the longest single render bounds the time, and
// every thread holds its own buffers (up to 11 MB): two keep the peak
// memory of precalc, which ends with this, low.
constexpr int kDefaultFillThreads = 2;

void Report(const std::string& text) {
  std::fprintf(stderr, "veltrane: %s\n", text.c_str());
  ShowMessageBox(text.c_str(), "ERROR", MessageIcon::Exclamation, MessageButtons::Ok);
}

}  // namespace

int SlotInstrument(int slot) { return slot == kSampleSlots ? 16 : slot; }

bool DeriveSlotTable(const uint8_t* module, size_t size, std::vector<SampleSlot>* slots, std::string* error) {
  std::vector<FirstSample> instruments;
  if (!WalkInstruments({module, size}, &instruments, error)) return false;
  slots->clear();
  for (int slot = 1; slot <= kSampleSlots; ++slot) {
    const int instrument = SlotInstrument(slot);
    const std::string name = "instrument " + Number(instrument);
    if (instrument > static_cast<int>(instruments.size()))
      return Fail(error, "the module has " + Number(instruments.size()) + " instruments; slot " + Number(slot) +
                             " fills instrument " + Number(instrument));
    const FirstSample& first = instruments[instrument - 1];
    if (!first.present) return Fail(error, name + " has no sample for slot " + Number(slot));
    if (!(first.type & kXm16BitFlag) || first.reserved == kXmAdpcmMark)
      return Fail(error, name + "'s sample is not plain 16-bit data");
    const SynthPatch patch = BuiltInPatch(slot);
    const size_t bytes = 2 * static_cast<size_t>(PatchSampleCount(patch));
    // The match must be exact because the samples are written in place: a longer render would not
    // fit, a shorter one would leave template bytes behind. Slot 4's patch has a length of 20
    // units of 512 samples, which is 10240 samples or 20480 bytes.
    if (first.bytes != bytes)
      return Fail(error, name + "'s sample declares " + Number(first.bytes) + " data bytes; slot " + Number(slot) +
                             "'s patch renders " + Number(bytes / 2) + " samples (" + Number(bytes) + " bytes)");
    slots->push_back({slot, instrument, first.offset, bytes, patch});
  }
  return true;
}

int16_t ToSample16(float value) {
  double x = value;
  if (x > 32767.0)
    x = 32767.0;
  else if (x < -32767.0)
    x = -32767.0;
  else if (x != x)
    x = 0.0;
  return static_cast<int16_t>(x);  // truncates toward zero
}

void DeltaEncode16(const int16_t* samples, size_t count, uint8_t* out) {
  uint16_t previous = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t value = static_cast<uint16_t>(samples[i]);
    // Unsigned arithmetic gives the wrap a decoder's 16-bit running sum undoes. For samples 100
    // and -200 the second delta is -300, kept as 65236 (0xFED4) and stored as D4 FE.
    const uint16_t delta = static_cast<uint16_t>(value - previous);
    out[2 * i] = static_cast<uint8_t>(delta & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(delta >> 8);
    previous = value;
  }
}

std::vector<int16_t> RenderSlotSamples(int slot, const SynthPatch& patch, SynthBuffers* buffers) {
  RandomStream noise(SlotNoiseSeed(slot));
  std::vector<float> output;
  const int n = RenderPatch(patch, &output, &noise, nullptr, buffers);
  // A count of zero or less yields an empty vector, and the loop below does not run.
  std::vector<int16_t> samples(std::max(n, 0));
  for (int i = 0; i < n; ++i) samples[i] = ToSample16(output[i]);
  return samples;
}

void FillSlots(uint8_t* module, const std::vector<SampleSlot>& slots, int threads) {
  // Longest renders first, so the last one to start is short.
  std::vector<size_t> order(slots.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorts indices, not slots, so the caller's table keeps its order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return slots[a].bytes > slots[b].bytes; });

  // The shared counter hands each index to exactly one worker; a worker stops when it draws a
  // number past the end. Slots from DeriveSlotTable have separate data blocks, so the workers
  // write to the module without a lock.
  std::atomic<size_t> next{0};
  auto work = [&] {
    // One set per worker, reused from slot to slot and never shared between threads.
    SynthBuffers buffers;
    for (size_t k; (k = next.fetch_add(1)) < order.size();) {
      const SampleSlot& slot = slots[order[k]];
      const std::vector<int16_t> samples = RenderSlotSamples(slot.slot, slot.patch, &buffers);
      // If a render comes out shorter than the slot, the remaining bytes keep what the template
      // held.
      DeltaEncode16(samples.data(), std::min(samples.size(), slot.bytes / 2), module + slot.offset);
    }
  };

  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  int count = threads > 0 ? threads : std::min(kDefaultFillThreads, cores);
  // hardware_concurrency may return 0, which the lower bound turns into 1. With `threads` at 0, a
  // 16-core machine gets 2 and a single core 1.
  count = std::max(1, std::min(count, static_cast<int>(slots.size())));
  std::vector<std::thread> helpers;
  // Starts at 1 because the calling thread is a worker too.
  for (int t = 1; t < count; ++t) helpers.emplace_back(work);
  work();
  // The workers hold references to this function's locals, so all must finish before it returns.
  for (std::thread& helper : helpers) helper.join();
}

bool FinishModule(const uint8_t* moduleTemplate, size_t size, std::vector<uint8_t>* module, std::string* error) {
  std::vector<SampleSlot> slots;
  // The template is checked before the copy, so a failure leaves *module as it was.
  // `moduleTemplate` must not point into *module, which assign overwrites.
  if (!DeriveSlotTable(moduleTemplate, size, &slots, error)) return false;
  module->assign(moduleTemplate, moduleTemplate + size);
  FillSlots(module->data(), slots);
  return true;
}

bool BuildFinishedModule(std::vector<uint8_t>* module, std::string* error) {
  ResourceBytes bytes;
  if (!FindResource(ResourceType::Raw, kShowModuleResource, &bytes))
    return Fail(error, "the program holds no module template (resource " + Number(kShowModuleResource) + ")");
  if (!FinishModule(bytes.data, bytes.size, module, error)) {
    if (error) *error = "the module template does not fit the instruments: " + *error;
    return false;
  }
  return true;
}

void BuildModule() {
  std::vector<uint8_t> module;
  std::string error;
  if (!BuildFinishedModule(&module, &error)) {
    Report("The soundtrack could not be built: " + error + ".");
    return;
  }
  size_t size = 0;
  unsigned char* resource = WritableRawResource(kShowModuleResource, &size);  // the template just copied
  // Filling changes bytes but never the length, so the finished module is as long as the template
  // it was copied from.
  std::memcpy(resource, module.data(), std::min(size, module.size()));
  // Saving comes after the resource is replaced, so a failed write costs only the file. With the
  // setting off, WriteFileBytes is not called.
  if (demoSettings.saveSoundtrack && !WriteFileBytes(kSoundtrackFile, module.data(), module.size(), &error))
    Report("The soundtrack could not be saved: " + error + ". The show goes on without the file.");
}
