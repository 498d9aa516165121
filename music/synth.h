// The sample synthesizer: renders a byte-coded SynthPatch into float samples
// at 44100 Hz, normalised towards the signed 16-bit range.
//
// A patch is a 16-bit little-endian length (in units of 512 samples), a chain
// of operations (an opcode byte and its parameters each) and the end marker
// 0xFF. Generators render into the scratch buffer, which is then added to the
// output buffer; processors rewrite the output buffer in place, from sample 0
// upwards; envelopes write the control curves c1..c8 (c0 is 1.0 throughout).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rand.h"

constexpr int kSynthRate = 44100;                                    // samples per second
constexpr int kLengthUnit = 512;                                     // samples per unit of the length field
constexpr int kMaxLengthUnits = 1024;
constexpr int kMaxSynthSamples = kMaxLengthUnits * kLengthUnit;      // 524288
constexpr int kControlBuffers = 9;                                   // c0 (constant 1.0) .. c8

// Opcodes. Parameters follow in the order given ("w" 16-bit unsigned, "b"
// unsigned byte, "sb" signed byte, "c" control index 0..8 as a signed byte).
enum SynthOpcode : uint8_t {
  kOpNoise = 0x00,     // amplitude w, amplitude control c
  kOpSaw = 0x01,       // frequency w, amplitude w, frequency control c, amplitude control c, invert b
  kOpSine = 0x02,      // as saw
  kOpSquare = 0x03,    // as saw
  kOpTriangle = 0x04,  // as saw
  kOpGain = 0x05,      // percent sb, control c
  kOpLowpass = 0x06,   // cutoff w (Hz), resonance b, cutoff control c, resonance control c
  kOpEcho = 0x07,      // gain percent sb, delay in percent of the length sb
  kOpDetune = 0x08,    // offset in units of 10 samples sb, drift in units of 0.0001 sample per sample sb
  kOpFold = 0x09,      // drive in halves sb, post gain in halves sb
  kOpHighpass = 0x0B,  // cutoff 1 w (x 2^-15), resonance 1 b (%), cutoff 2 w, resonance 2 b, four controls c
  kOpPcm = 0x0D,       // mode b (1 sparse 8-bit key points), loop b, size 32-bit, size bytes of data
  kOpMultitap = 0x0E,  // gain percent sb, tap spacing in units of 40 samples sb
  kOpEnvelope = 0x80,  // + buffer 1..8: delay b, attack b, hold, decay, sustain, sustain level,
                       //   release, peak level, base level (sb; times in % of the length, levels in %)
  kOpEnd = 0xFF,
};

// A patch as stored; the bytes stay owned by whoever made them.
struct SynthPatch {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

// The length field times 512 (0 for a patch too short to hold it).
int PatchSampleCount(const SynthPatch& patch);

// True when the patch can be rendered: a length of at most 1024 units, known
// opcodes, control indices 0..8, every operation inside the bytes and an end
// marker. Otherwise false with a sentence naming the fault and its byte.
bool CheckPatch(const SynthPatch& patch, std::string* error);

// The buffers of one render, n samples each plus one guard sample at n that
// stays 0 (the detune processor reads there as silence).
struct SynthBuffers {
  int n = 0;
  std::vector<float> output;
  std::vector<float> scratch;
  std::array<std::vector<float>, kControlBuffers> controls;
};

// Sizes the buffers for n samples: all zero, c0 all 1.0. Keeps capacity, so
// one SynthBuffers can serve many renders.
void ResetSynthBuffers(int n, SynthBuffers* buffers);

// Runs the patch's operation chain over buffers prepared for its sample count,
// without the final normalisation. `noise` supplies the noise generator's
// draws; null means the process-wide Rand(). False (with *error) for a patch
// CheckPatch rejects or buffers of another length; nothing is changed then.
bool RunSynthChain(const SynthPatch& patch, SynthBuffers* buffers, RandomStream* noise, std::string* error);

// Scales y[0..n) so that the largest 16-bit absolute value of trunc(y[i])
// becomes 32767. Those absolute values are taken as signed 16-bit numbers
// (32768..65535 are negative and do not count, 65536 and more wrap), as the
// stored patches were tuned against. A peak of 0 leaves the samples alone.
void NormaliseSynthOutput(float* y, int n);

// Renders a patch: returns n and leaves n normalised samples in *output, or
// returns -1 (with *error) for a patch CheckPatch rejects. `buffers` may be
// given to reuse its memory across renders.
int RenderPatch(const SynthPatch& patch, std::vector<float>* output, RandomStream* noise = nullptr,
                std::string* error = nullptr, SynthBuffers* buffers = nullptr);
