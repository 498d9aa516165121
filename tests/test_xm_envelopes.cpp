// Envelopes, auto-vibrato and the voice parameters UpdateVoice derives:
// volume, panning and the playback step.
#include <gtest/gtest.h>

#include "music/envelopes.h"
#include "tests/support/xm_run.h"

namespace {

// Builds an otherwise zeroed instrument, so its panning envelope stays off and has no points. The
// sustain and loop arguments are point indexes, not ticks; the point list must fit the envelope's
// fixed array, since the copy does not check.
XmInstrument WithVolumeEnvelope(std::vector<XmEnvelopePoint> points, uint8_t type, uint8_t sustain = 0,
                                uint8_t loopStart = 0, uint8_t loopEnd = 0) {
  XmInstrument ins{};
  for (size_t i = 0; i < points.size(); ++i) ins.volume.points[i] = points[i];
  ins.volume.count = static_cast<uint8_t>(points.size());
  ins.volume.type = type;
  ins.volume.sustain = sustain;
  ins.volume.loopStart = loopStart;
  ins.volume.loopEnd = loopEnd;
  return ins;
}

// Records the output after each step. The position lives in the channel, so a second call on the
// same channel carries on where the first stopped.
std::vector<int> StepVolume(XmChannel& ch, const XmInstrument& ins, int ticks) {
  std::vector<int> out;
  for (int t = 0; t < ticks; ++t) {
    StepEnvelope(ch, ins, EnvelopeKind::Volume);
    out.push_back(ch.envelopeVolume);
  }
  return out;
}

TEST(XmEnvelopes, LinearSegmentThenFinished) {
  // The slope is (16 - 64) / 12 = -4 a tick. The first step yields the value at tick 0, so 16
  // appears at index 12 and is then held.
  const XmInstrument ins = WithVolumeEnvelope({{0, 64}, {12, 16}}, kEnvelopeOn);
  XmChannel ch{};
  EXPECT_EQ(StepVolume(ch, ins, 15), std::vector<int>({64, 60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 16, 16}));
  EXPECT_TRUE(ch.volumeEnvelope.finished);
  EXPECT_EQ(ch.changes & kChangeVolume, kChangeVolume);
}

TEST(XmEnvelopes, SustainHoldsUntilKeyOff) {
  // Sustain index 1 is the point at tick 2, value 40. The rise is 20 a tick and the fall after it
  // 10 a tick.
  const XmInstrument ins = WithVolumeEnvelope({{0, 0}, {2, 40}, {6, 0}}, kEnvelopeOn | kEnvelopeSustain, 1);
  XmChannel ch{};
  EXPECT_EQ(StepVolume(ch, ins, 6), std::vector<int>({0, 20, 40, 40, 40, 40}));
  EXPECT_EQ(ch.volumeEnvelope.tick, 2);  // does not advance while held
  ch.keyOff = 1;
  // The tick was held at 2, so the first step after key-off still gives 40 before the fall begins.
  EXPECT_EQ(StepVolume(ch, ins, 6), std::vector<int>({40, 30, 20, 10, 0, 0}));
}

TEST(XmEnvelopes, LoopReturnsToTheLoopStartTick) {
  // Loop points 1 and 3 lie at ticks 2 and 6, both with value 32. A pass is therefore four outputs
  // long, and the last point with its 64 is never reached.
  const XmInstrument ins = WithVolumeEnvelope({{0, 0}, {2, 32}, {4, 0}, {6, 32}, {20, 64}}, kEnvelopeOn | kEnvelopeLoop,
                                              0, 1, 3);
  XmChannel ch{};
  EXPECT_EQ(StepVolume(ch, ins, 16),
            std::vector<int>({0, 16, 32, 16, 0, 16, 32, 16, 0, 16, 32, 16, 0, 16, 32, 16}));
  EXPECT_FALSE(ch.volumeEnvelope.finished);
}

TEST(XmEnvelopes, SetEnvelopePosition) {
  // The slopes are -6.4 and +3.2 a tick, and fixed-point truncation shows: 32 * 65536 / 10 is
  // 209715, five of those are 1048575, and >> 16 leaves 15, not 16. Tick 20 gives 31 the same way;
  // the next step then lands on the point itself and gives its exact 32.
  const XmInstrument ins = WithVolumeEnvelope({{0, 64}, {10, 0}, {20, 32}}, kEnvelopeOn);
  struct Case {
    int tick;
    int output;
    bool finished;
    int next;  // the output one tick later
  } cases[] = {
      {0, 64, false, 57},  {5, 32, false, 25}, {10, 0, false, 0},
      {15, 15, false, 19}, {20, 31, false, 32}, {300, 32, true, 32},
  };
  for (const Case& c : cases) {
    XmChannel ch{};
    SetEnvelopePosition(ch, ins, c.tick);
    EXPECT_EQ(ch.envelopeVolume, c.output) << "tick " << c.tick;
    EXPECT_EQ(ch.volumeEnvelope.finished != 0, c.finished) << "tick " << c.tick;
    StepEnvelope(ch, ins, EnvelopeKind::Volume);
    EXPECT_EQ(ch.envelopeVolume, c.next) << "tick " << c.tick << " + 1";
  }
}

TEST(XmEnvelopes, OutOfRangePointsWrapWithoutOverflow) {
  // Values above 64 and ticks that go backwards come only from damaged
  // files; the arithmetic wraps as 32-bit integers and stays defined.
  const XmInstrument ins = WithVolumeEnvelope({{0, 0}, {1, 65535}, {0, 0}}, kEnvelopeOn);
  XmChannel ch{};
  // The long run carries the envelope past the point that goes backwards; just the first two
  // outputs have expected values.
  const std::vector<int> out = StepVolume(ch, ins, 5000);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], -1);  // 65535 * 65536 wrapped to 32 bits, >> 16
}

// Halves round down in the two ramps: type 2 gives -1 for -0.5 at position 1, and type 3 gives 0
// for 0.5. Type 2 jumps to 64 at position 128, type 3 drops to -64 one position later. Type 4 is
// expected to follow the type 3 ramp, 64 / 2 = 32.
TEST(XmEnvelopes, AutoVibratoWaveforms) {
  struct Case {
    int type, position, value;
  } cases[] = {
      {0, 0, 0},   {0, 32, 45},  {0, 64, 64},  {0, 96, 45},   {0, 128, 0},   {0, 192, -64}, {0, 255, -2},
      {1, 0, 64},  {1, 127, 64}, {1, 128, -64}, {1, 255, -64},
      {2, 0, 0},   {2, 1, -1},   {2, 127, -64}, {2, 128, 64}, {2, 255, 0},
      {3, 0, 0},   {3, 1, 0},    {3, 127, 63},  {3, 128, 64},  {3, 129, -64}, {3, 255, -1}, {4, 64, 32},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AutoVibratoValue(c.type, c.position), c.value) << "type " << c.type << " at " << c.position;
}

// A song whose channel 0 plays note 49 with the instrument, for UpdateVoice.
struct VoiceFixture {
  explicit VoiceFixture(bool linear = true) {
    XmTestModule m = PlainModule();
    m.linear = linear;
    m.At(0, 0, 0) = {49, 1, 0, 0, 0};
    run = std::make_unique<SongRun>(m);
    // One tick runs before a test overwrites channel fields, so that row 0 has already been
    // played.
    run->Tick();
  }
  XmChannel& ch() { return run->channel(0); }
  XmVoice& voice() { return *run->channel(0).voice; }
  // Assigns the change flags instead of adding to them, so flags left by the tick do not count. A
  // given instrument replaces the song's first one for this call alone.
  void Update(uint8_t changes, const XmInstrument* ins = nullptr) {
    ch().changes = changes;
    UpdateVoice(run->song(), ch(), ins ? *ins : run->song().instruments[0], *run->song().emptySample);
  }
  std::unique_ptr<SongRun> run;
};

TEST(XmEnvelopes, AutoVibratoDepthAndSweep) {
  XmInstrument ins{};
  ins.vibratoDepth = 16;
  ins.vibratoRate = 64;
  VoiceFixture f;
  std::vector<int> deltas;
  for (int i = 0; i < 5; ++i) {
    // Cleared before the call so that the recorded value is the result of this update and not a
    // running sum.
    f.ch().periodDelta = 0;
    f.Update(0, &ins);
    deltas.push_back(f.ch().periodDelta);
  }
  // The waveform values 0, 64, 0, -64 are scaled by depth / 64, here 16 / 64. The position is used
  // before it advances, and four steps of 64 wrap it to 0.
  EXPECT_EQ(deltas, std::vector<int>({0, 16, 0, -16, 0}));  // positions 0, 64, 128, 192, 0

  ins.vibratoSweep = 4;
  f.ch().vibratoPosition = 64;
  f.ch().vibratoSweepCounter = 0;
  deltas.clear();
  // Rate 0 parks the position at 64, the peak of the wave, so the growth comes from the sweep
  // alone: 16 * counter / 4, until the counter stops at 4.
  ins.vibratoRate = 0;
  for (int i = 0; i < 6; ++i) {
    f.ch().periodDelta = 0;
    f.Update(0, &ins);
    deltas.push_back(f.ch().periodDelta);
  }
  EXPECT_EQ(deltas, std::vector<int>({0, 4, 8, 12, 16, 16}));  // counter 0..4 of 4
}

// Full scale is 127, and half of it, 63.5, becomes 63 whichever factor is halved. Inputs above 64
// give no more than 127, and a negative sum or global volume gives 0 instead of wrapping.
TEST(XmEnvelopes, VoiceVolume) {
  struct Case {
    int volume, delta, global, envelope, fadeout, expected;
  } cases[] = {
      {64, 0, 64, 64, 65536, 127}, {32, 0, 64, 64, 65536, 63},  {64, 0, 32, 64, 65536, 63},
      {64, 0, 64, 32, 65536, 63},  {64, 0, 64, 64, 32768, 63},  {80, 0, 64, 64, 65536, 127},
      {64, 0, 200, 64, 65536, 127}, {10, -20, 64, 64, 65536, 0}, {0, 0, 64, 64, 65536, 0},
      {64, -32, 64, 64, 65536, 63}, {64, 0, -5, 64, 65536, 0},   {1, 0, 64, 64, 65536, 1},
  };
  for (const Case& c : cases) {
    VoiceFixture f;
    f.ch().volume = c.volume;
    f.ch().volumeDelta = c.delta;
    f.run->song().globalVolume = c.global;
    f.ch().envelopeVolume = c.envelope;
    f.ch().fadeoutVolume = c.fadeout;
    f.Update(kChangeVolume);
    EXPECT_EQ(f.voice().voiceVolume, c.expected) << c.volume << "+" << c.delta << " global " << c.global << " envelope "
                                                 << c.envelope << " fadeout " << c.fadeout;
  }
}

// The envelope moves the panning by (envelope - 32) / 32 of its distance to the nearer edge: 192
// with 48 is 192 + 16 * 64 / 32 = 224. The targets then split the volume, 127 * 224 / 255 = 111
// right and 127 * 31 / 255 = 15 left.
TEST(XmEnvelopes, PanningAndTargets) {
  struct Case {
    int panning, envelopePanning, voicePanning, right, left;
  } cases[] = {
      {128, 32, 128, 63, 63}, {255, 32, 255, 127, 0}, {0, 32, 0, 0, 127},   {300, 32, 255, 127, 0},
      {-20, 32, 0, 0, 127},   {128, 64, 255, 127, 0}, {128, 0, 0, 0, 127},  {64, 64, 128, 63, 63},
      {192, 48, 224, 111, 15},
  };
  for (const Case& c : cases) {
    VoiceFixture f;
    // Set by hand because the update below asks for panning and not for volume, and the targets
    // are shares of this value.
    f.voice().voiceVolume = 127;
    f.ch().panning = c.panning;
    f.ch().envelopePanning = c.envelopePanning;
    f.Update(kChangePanning);
    EXPECT_EQ(f.voice().voicePanning, c.voicePanning) << c.panning << " envelope " << c.envelopePanning;
    EXPECT_EQ(f.voice().rightTarget, c.right) << c.panning << " envelope " << c.envelopePanning;
    EXPECT_EQ(f.voice().leftTarget, c.left) << c.panning << " envelope " << c.envelopePanning;
  }
}

// Linear periods halve the frequency for 768 more, so 5376 gives 4181.5, expected as 4182. Amiga
// periods divide 14317456 (8363 * 1712) by the period and truncate, so 3424 gives 4181. A linear
// period of -5 and an Amiga period of 0 both expect 40.
TEST(XmEnvelopes, StepFromPeriod) {
  struct Case {
    bool linear;
    int period, delta;
    uint32_t frequency;
  } cases[] = {
      {true, 4608, 0, 8363},   {true, 3840, 0, 16726},  {true, 5376, 0, 4182}, {true, 4608, 768, 16726},
      {true, 4608, -4608, 40}, {true, -5, 0, 40},       {false, 1712, 0, 8363}, {false, 856, 0, 16726},
      {false, 1712, 1712, 4181}, {false, 0, 0, 40},     {false, 1, 0, 14317456},
  };
  for (const Case& c : cases) {
    VoiceFixture f(c.linear);
    f.ch().period = c.period;
    f.ch().periodDelta = c.delta;
    f.Update(0);  // auto-vibrato always asks for the frequency
    // Joins the two halves of the step into one 32.32 number, to be compared with frequency /
    // 48000 in the same form.
    const uint64_t step = uint64_t(f.voice().stepInteger) << 32 | f.voice().stepFraction;
    const uint64_t expected = uint64_t(c.frequency / 48000) << 32 | ((uint64_t(c.frequency % 48000) << 32) / 48000);
    EXPECT_EQ(step, expected) << (c.linear ? "linear " : "Amiga ") << c.period << "+" << c.delta;
  }
  // Checks against literal numbers, independent of the formula the table above uses for its
  // expected step.
  VoiceFixture f;
  f.ch().period = 4608;
  f.Update(0);
  EXPECT_EQ(f.voice().stepInteger, 0u);
  EXPECT_EQ(f.voice().stepFraction, 748308572u);  // 8363 * 2^32 div 48000, about 0.1742
}

}  // namespace
