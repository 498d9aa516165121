// Filling the module template's sample slots with the synthesizer's
// instruments, putting the finished module in place of the template, and
// saving it as the soundtrack file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "music/synth.h"

constexpr const char* kSoundtrackFile = "Veltrane.xm";

// One sample slot: the data block of an instrument's first sample, and the
// patch that fills it.
struct SampleSlot {
  int slot = 0;        // 1..15; also seeds the slot's noise stream
  int instrument = 0;  // 1-based instrument in the module
  size_t offset = 0;   // byte offset of the data block in the module
  size_t bytes = 0;    // the data length the sample header declares (2 x n)
  SynthPatch patch;
};

// The instrument whose first sample slot `slot` fills: 1..14 for slots 1..14,
// 16 for slot 15 (instrument 15 has an empty sample and no slot).
int SlotInstrument(int slot);

// Walks an XM module's header, patterns and instruments and returns the slot
// table of the built-in patches in slot order. Fails, with a sentence in
// *error, when the bytes are not an XM module that holds every slot's
// instrument with a first sample that is 16-bit, stored plainly and declared
// exactly 2 x n bytes long, n being its patch's sample count.
bool DeriveSlotTable(const uint8_t* module, size_t size, std::vector<SampleSlot>* slots, std::string* error);

// The 16-bit value stored for a rendered sample: clamped to -32767..32767,
// then truncated toward zero (NaN gives 0).
int16_t ToSample16(float value);

// XM sample delta coding into little-endian words: the first sample, then
// each sample minus its predecessor, modulo 2^16.
void DeltaEncode16(const int16_t* samples, size_t count, uint8_t* out);

// Renders a slot's patch with the slot's own fixed-seed noise stream and
// converts it with ToSample16: the values before delta coding. Empty for a
// patch that does not check.
std::vector<int16_t> RenderSlotSamples(int slot, const SynthPatch& patch, SynthBuffers* buffers = nullptr);

// Renders every slot and stores it delta-coded at its offset. Slots render on
// `threads` threads (0: one per core, at most 8); each has its own noise stream, so the
// bytes do not depend on the thread count. Writes at most slot.bytes bytes.
void FillSlots(uint8_t* module, const std::vector<SampleSlot>& slots, int threads = 0);

// Copies a template and fills its slots: the finished module.
bool FinishModule(const uint8_t* moduleTemplate, size_t size, std::vector<uint8_t>* module, std::string* error);

// The finished module made from the template embedded as resource 158.
bool BuildFinishedModule(std::vector<uint8_t>* module, std::string* error);

// Precalc's last step: finishes the module, writes it over resource 158 (the
// player opens it from there) and, when the settings ask for it, saves it as
// "Veltrane.xm" in the current directory. Failures are reported on stderr and
// in a message box; the show goes on (silently without a finished module).
void BuildModule();
