// Envelopes, auto-vibrato and the voice parameters. Envelope values are
// 16.16 fixed point carried in 32 bits; arithmetic on them wraps as 32-bit
// integers do, so that out-of-range points in a file cannot overflow.
#include "music/envelopes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "music/mixer.h"

// round(64 * sin(pi * i / 128)), i = 0..64
const uint8_t kQuarterSineTable[65] = {
    0,  2,  3,  5,  6,  8,  9,  11, 12, 14, 16, 17, 19, 20, 22, 23, 24, 26, 27, 29, 30, 32,
    33, 34, 36, 37, 38, 39, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
    56, 57, 58, 59, 59, 60, 60, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64, 64, 64, 64, 64,
};

namespace {

constexpr int64_t kMaxVolumeProduct = 64 * 255 * 64;  // volume 64 x 255 x global volume 64
constexpr uint32_t kLowestFrequency = 40;            // Hz, for a period at or below 0
constexpr int32_t kLinearBasePeriod = 4608;          // plays at 8363 Hz
constexpr double kLinearBaseFrequency = 8363.0;
constexpr int64_t kAmigaClock = 14317456;

int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// 16.16 change per tick from point i to point i + 1, toward zero; 0 for
// two points on the same tick.
int32_t SlopeAfter(const XmEnvelope& env, int i) {
  const int32_t dx = int32_t(env.points[i + 1].x) - int32_t(env.points[i].x);
  if (dx == 0) return 0;
  return Wrap32((int64_t(env.points[i + 1].y) - int64_t(env.points[i].y)) * 65536 / dx);
}

int32_t TargetFor(int32_t volume, int32_t panning) { return volume * panning / 255; }

void SetTargets(XmVoice& voice) {
  voice.rightTarget = TargetFor(voice.voiceVolume, voice.voicePanning);
  voice.leftTarget = TargetFor(voice.voiceVolume, 255 - voice.voicePanning);
}

}  // namespace

void StepEnvelope(XmChannel& channel, const XmInstrument& instrument, EnvelopeKind which) {
  const bool volume = which == EnvelopeKind::Volume;
  const XmEnvelope& env = volume ? instrument.volume : instrument.panning;
  XmEnvelopeState& state = volume ? channel.volumeEnvelope : channel.panningEnvelope;
  int32_t& output = volume ? channel.envelopeVolume : channel.envelopePanning;
  channel.changes |= volume ? kChangeVolume : kChangePanning;

  if (state.finished) return;
  if (state.nextPoint >= env.count) {
    output = state.value >> 16;
    state.tick += 1;
    return;
  }
  int i = state.nextPoint;
  if (state.tick == env.points[i].x) {  // arrived at point i
    if ((env.type & kEnvelopeLoop) && i == env.loopEnd) {
      i = env.loopStart;
      state.tick = env.points[i].x;
    }
    output = env.points[i].y;
    if (i == env.count - 1) {
      state.finished = 1;
      return;
    }
    // Held at the sustain point (the tick does not advance) until key-off.
    if ((env.type & kEnvelopeSustain) && i == env.sustain && !channel.keyOff) return;
    state.nextPoint = i + 1;
    state.value = Wrap32(int64_t(env.points[i].y) * 65536);
    state.slope = SlopeAfter(env, i);
    output = state.value >> 16;
    state.tick += 1;
    return;
  }
  state.value = Wrap32(int64_t(state.value) + state.slope);
  output = state.value >> 16;
  state.tick += 1;
}

void SetEnvelopePosition(XmChannel& channel, const XmInstrument& instrument, int tick) {
  const XmEnvelope& env = instrument.volume;
  XmEnvelopeState& state = channel.volumeEnvelope;
  const int count = env.count;  // 2..12 while the envelope is enabled
  const uint16_t p = static_cast<uint16_t>(tick);

  // The segment holding p; at or beyond the last point the envelope is finished.
  int i = 0;
  if (p > env.points[1].x) {
    i = 1;
    while (i < count - 1 && p > env.points[i + 1].x) ++i;
  }
  state.finished = i >= count - 1;
  if (state.finished) {
    channel.envelopeVolume = env.points[count - 1].y;
    return;
  }
  state.tick = p;
  state.slope = SlopeAfter(env, i);
  state.value = Wrap32(int64_t(env.points[i].y) * 65536 + int64_t(p - env.points[i].x) * state.slope);
  channel.envelopeVolume = state.value >> 16;
  state.nextPoint = i + 1;
}

int32_t AutoVibratoValue(int type, int p) {
  switch (type) {
    case 0: {  // sine
      const int q = p & 127;
      const int32_t v = kQuarterSineTable[std::min(q, 128 - q)];
      return p >= 128 ? -v : v;
    }
    case 1:  // square
      return p < 128 ? 64 : -64;
    case 2:  // ramp down; >> 1 is the floor of half
      return (128 - ((p + 128) & 255)) >> 1;
    default:  // ramp up
      return (128 - ((128 - p) & 255)) >> 1;
  }
}

void StepForFrequency(uint32_t frequency, uint32_t* integer, uint32_t* fraction) {
  *integer = frequency / kMixRate;
  *fraction = static_cast<uint32_t>((uint64_t(frequency % kMixRate) << 32) / kMixRate);
}

void UpdateVoice(XmSong& song, XmChannel& channel, const XmInstrument& instrument, const XmSample& sample) {
  // Auto-vibrato runs on every call, whether or not the voice sounds.
  int32_t vibrato = AutoVibratoValue(instrument.vibratoType, channel.vibratoPosition) * instrument.vibratoDepth;
  if (instrument.vibratoSweep) vibrato = vibrato * channel.vibratoSweepCounter / instrument.vibratoSweep;
  channel.periodDelta += vibrato >> 6;
  channel.vibratoSweepCounter = std::min<int32_t>(channel.vibratoSweepCounter + 1, instrument.vibratoSweep);
  channel.vibratoPosition = (channel.vibratoPosition + instrument.vibratoRate) & 255;
  channel.changes |= kChangeFrequency;

  if (channel.changes & kChangeRetrigger) StartVoice(song, channel, &sample);
  XmVoice& voice = *channel.voice;

  if (channel.changes & kChangeVolume) {
    const int64_t v = int64_t(channel.volume) + channel.volumeDelta;
    const int64_t m = std::clamp<int64_t>(v * 255 * song.globalVolume, 0, kMaxVolumeProduct);
    voice.voiceVolume = static_cast<int32_t>((m * channel.envelopeVolume * channel.fadeoutVolume) >> 35);
    SetTargets(voice);
  }
  if (channel.changes & kChangePanning) {
    const int64_t pan = channel.panning;
    const int64_t finalPan = pan + int64_t(channel.envelopePanning - 32) * ((128 - std::llabs(pan - 128)) >> 5);
    voice.voicePanning = static_cast<int32_t>(std::clamp<int64_t>(finalPan, 0, 255));
    SetTargets(voice);
  }
  if (channel.changes & kChangeFrequency) {
    const int64_t q = int64_t(channel.period) + channel.periodDelta;
    uint32_t frequency;
    if (q <= 0) {
      frequency = kLowestFrequency;
    } else if (song.flags & kLinearFrequencyTable) {
      // A positive period delta raises the pitch with the linear table.
      const double octaves = (kLinearBasePeriod - double(channel.period) + channel.periodDelta) / 768.0;
      frequency = static_cast<uint32_t>(std::lround(kLinearBaseFrequency * std::exp2(octaves)));
    } else {
      frequency = static_cast<uint32_t>(kAmigaClock / q);
    }
    StepForFrequency(frequency, &voice.stepInteger, &voice.stepFraction);
  }
}
