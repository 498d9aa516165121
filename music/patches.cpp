// The built-in patches as stored byte strings: a 16-bit length in units of
// 512 samples, the operations with their parameters in stored order (16-bit
// fields little-endian, control indices as bytes 0..8), then the end marker.
#include "music/patches.h"

#include <vector>

#include "music/drum_hit.h"

namespace {

// A 16-bit field, little-endian.
#define W(x) static_cast<uint8_t>((x) & 0xFF), static_cast<uint8_t>(((x) >> 8) & 0xFF)

// Operation heads; the parameters follow on the same row.
constexpr uint8_t NOISE = kOpNoise, SAW = kOpSaw, SINE = kOpSine, SQUARE = kOpSquare, TRIANGLE = kOpTriangle;
constexpr uint8_t GAIN = kOpGain, LOWPASS = kOpLowpass, HIGHPASS = kOpHighpass, ECHO = kOpEcho;
constexpr uint8_t MULTITAP = kOpMultitap, DETUNE = kOpDetune, FOLD = kOpFold, PCM = kOpPcm, END = kOpEnd;
constexpr uint8_t ENV1 = kOpEnvelope + 1, ENV2 = kOpEnvelope + 2;
constexpr uint8_t C0 = 0, C1 = 1, C2 = 2;  // control buffers
constexpr uint8_t UP = 0, INVERTED = 1;    // generator polarity

// Columns. Generators: frequency, amplitude, frequency control, amplitude
// control, polarity. Envelopes: delay, attack, hold, decay, sustain, sustain
// level, release, peak level, base level. lowpass: cutoff, resonance, their
// controls. highpass: cutoff 1, resonance 1, cutoff 2, resonance 2, four
// controls. noise and gain: amount, control. echo: gain, delay. multitap:
// gain, spacing. detune: offset, drift. fold: drive, post gain.

const uint8_t kPatch1[] = {
    W(346),
    SAW,      W(220), W(16384), C0, C0, UP,
    DETUNE,   10, 100,
    LOWPASS,  W(4977), 1, C0, C0,
    MULTITAP, 7, 81,
    GAIN,     100, C0,
    END};

const uint8_t kPatch2[] = {
    W(301),
    SAW,      W(440), W(16384), C0, C0, UP,
    SAW,      W(880), W(6555),  C0, C0, INVERTED,
    DETUNE,   10, 100,
    LOWPASS,  W(415), 1, C0, C0,
    ECHO,     5, 38,
    MULTITAP, 7, 3,
    GAIN,     100, C0,
    END};

const uint8_t kPatch3[] = {
    W(39),
    ENV1,     0, 0, 0, 100, 0, 100, 0, 38, 0,
    SAW,      W(440), W(16384), C0, C1, UP,
    TRIANGLE, W(220), W(6555),  C0, C1, UP,
    FOLD,     2, 10,
    DETUNE,   10, 20,
    MULTITAP, 7, 3,
    GAIN,     100, C0,
    END};

// A drum: two sines whose pitch follows decaying envelopes, a short square
// click, filtering and a fixed boost (multitap spacing 0) into the clipper.
const uint8_t kPatch4[] = {
    W(20),
    ENV1,     0, 0, 0, 43, 0, 0, 100, 100, 0,
    ENV2,     0, 0, 0, 7, 0, 0, 100, 100, 0,
    SINE,     W(440),  W(32767), C1, C1, UP,
    SINE,     W(220),  W(16384), C2, C1, UP,
    SQUARE,   W(1600), W(32767), C2, C2, UP,
    DETUNE,   5, 6,
    LOWPASS,  W(2489), 1, C0, C0,
    HIGHPASS, W(440), 10, W(2903), 20, C0, C0, C0, C0,
    MULTITAP, 30, 0,
    GAIN,     100, C0,
    END};

const uint8_t kPatch6[] = {
    W(48),
    ENV1,     0, 0, 0, 15, 0, 0, 0, 100, 0,
    NOISE,    W(16384), C1,
    DETUNE,   90, 100,
    LOWPASS,  W(9456), 3, C0, C0,
    MULTITAP, 27, 96,
    GAIN,     100, C1,
    END};

const uint8_t kPatch7[] = {
    W(67),
    ENV1,     0, 0, 4, 53, 0, 35, 40, 100, 0,
    NOISE,    W(16384), C1,
    DETUNE,   90, 100,
    LOWPASS,  W(9540), 1, C0, C0,
    HIGHPASS, W(13546), 10, W(30000), 20, C0, C0, C0, C0,
    MULTITAP, 7, 19,
    GAIN,     100, C1,
    END};

const uint8_t kPatch8[] = {
    W(166),
    ENV1,     0, 0, 0, 27, 0, 33, 100, 40, 0,
    SQUARE,   W(220), W(16384), C0, C0, INVERTED,
    SINE,     W(110), W(32767), C0, C0, UP,
    FOLD,     100, 1,
    LOWPASS,  W(415), 8, C1, C0,
    ECHO,     100, 1,
    GAIN,     100, C0,
    END};

const uint8_t kPatch9[] = {
    W(170),
    ENV1,     0, 0, 0, 41, 0, 0, 100, 100, 0,
    ENV2,     0, 0, 0, 9, 0, 4, 100, 100, 0,
    SAW,      W(220), W(16384), C0, C1, UP,
    SAW,      W(440), W(16384), C0, C1, UP,
    SINE,     W(440), W(16384), C0, C1, UP,
    LOWPASS,  W(830), 4, C2, C0,
    ECHO,     42, 13,
    MULTITAP, 1, 44,
    GAIN,     100, C0,
    END};

const uint8_t kPatch10[] = {
    W(268),
    SAW,      W(440), W(16384), C0, C0, UP,
    SAW,      W(220), W(16384), C0, C0, UP,
    DETUNE,   39, 80,
    LOWPASS,  W(1659), 5, C0, C0,
    MULTITAP, 39, 0,
    GAIN,     100, C0,
    END};

const uint8_t kPatch11[] = {
    W(493),
    ENV1,     0, 0, 0, 14, 100, 17, 100, 100, 0,
    SAW,      W(220), W(18817), C0, C1, UP,
    SAW,      W(440), W(9831),  C0, C1, UP,
    SAW,      W(110), W(9831),  C0, C0, UP,
    DETUNE,   10, 100,
    LOWPASS,  W(830), 6, C1, C1,
    ECHO,     50, 6,
    GAIN,     100, C0,
    END};

const uint8_t kPatch12[] = {
    W(233),
    ENV1,     0, 2, 100, 0, 0, 0, 0, 100, 41,
    ENV2,     0, 0, 0, 10, 0, 20, 100, 100, 0,
    SQUARE,   W(440), W(26214), C1, C2, UP,
    SAW,      W(880), W(3894),  C1, C2, UP,
    FOLD,     2, 10,
    DETUNE,   10, 90,
    LOWPASS,  W(4977), 1, C0, C0,
    ECHO,     50, 19,
    MULTITAP, 13, 30,
    GAIN,     100, C0,
    END};

const uint8_t kPatch13[] = {
    W(268),
    SAW,      W(880), W(16384), C0, C0, UP,
    LOWPASS,  W(440), 3, C0, C0,
    GAIN,     100, C0,
    END};

const uint8_t kPatch14[] = {
    W(414),
    ENV1,     0, 0, 0, 51, 0, 100, 0, 100, 0,
    ENV2,     0, 0, 0, 36, 0, 5, 100, 100, 0,
    SAW,      W(220), W(16384), C0, C1, UP,
    SQUARE,   W(110), W(9831),  C0, C0, UP,
    FOLD,     14, 7,
    DETUNE,   70, 80,
    LOWPASS,  W(10369), 3, C2, C0,
    ECHO,     30, 16,
    MULTITAP, 15, 9,
    GAIN,     100, C0,
    END};

// Slot 5 plays the recorded drum hit: its head, the 1964 words, its tail.
constexpr uint32_t kDrumBytes = 2 * kDrumHitSamples;  // 3928
const uint8_t kPatch5Head[] = {
    W(64),
    PCM, 0, 0, W(kDrumBytes), W(kDrumBytes >> 16)};  // plain 16-bit words, no loop, size 32-bit
const uint8_t kPatch5Tail[] = {
    MULTITAP, 17, 23,
    GAIN,     100, C0,
    END};

#undef W

const std::vector<uint8_t>& Patch5() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(kPatch5Head, kPatch5Head + sizeof kPatch5Head);
    for (int16_t sample : kRecordedDrumHit) {
      const uint16_t word = static_cast<uint16_t>(sample);
      b.push_back(static_cast<uint8_t>(word & 0xFF));
      b.push_back(static_cast<uint8_t>(word >> 8));
    }
    b.insert(b.end(), kPatch5Tail, kPatch5Tail + sizeof kPatch5Tail);
    return b;
  }();
  return bytes;
}

template <size_t N>
SynthPatch Of(const uint8_t (&bytes)[N]) {
  return {bytes, N};
}

}  // namespace

SynthPatch BuiltInPatch(int slot) {
  switch (slot) {
    case 1: return Of(kPatch1);
    case 2: return Of(kPatch2);
    case 3: return Of(kPatch3);
    case 4: return Of(kPatch4);
    case 5: return {Patch5().data(), Patch5().size()};
    case 6: return Of(kPatch6);
    case 7: return Of(kPatch7);
    case 8: return Of(kPatch8);
    case 9: return Of(kPatch9);
    case 10: return Of(kPatch10);
    case 11: return Of(kPatch11);
    case 12: return Of(kPatch12);
    case 13: return Of(kPatch13);
    case 14: return Of(kPatch14);
    case 15: return Of(kPatch2);  // slot 15 is slot 2's sound for instrument 16, rendered again
    default: return {};
  }
}
