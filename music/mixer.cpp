// Voices, passes and the output conversion. Positions are 32.32 fixed point
// (samples and fraction); a pass runs without per-frame checks up to the
// next loop boundary, the end of a volume ramp or the end of the block.
#include "music/mixer.h"

#include <cstring>

#include "music/envelopes.h"
#include "music/sequencer.h"

namespace {

// The step of a 40 Hz note, used in place of a step of 0.
uint64_t LowestStep() {
  uint32_t integer, fraction;
  StepForFrequency(40, &integer, &fraction);
  return uint64_t(integer) << 32 | fraction;
}
const uint64_t kLowestStep = LowestStep();

// Samples to 32.32 fixed point (a multiplication: positions can be negative
// for a moment, past the start of a ping-pong loop at 0).
int64_t Fixed(int32_t samples) { return int64_t(samples) * (int64_t(1) << 32); }

uint32_t RampKey(const XmVoice& v) {
  return static_cast<uint32_t>(v.leftTarget) << 16 | static_cast<uint32_t>(v.rightTarget);
}

// A new ramp whenever the targets moved or the last ramp has run out.
void StartRampIfNeeded(XmVoice& v) {
  if (v.rampFramesLeft != 0 && v.rampKey == RampKey(v)) return;
  v.rampKey = RampKey(v);
  v.rightRampStep = (v.rightTarget * 128 - v.currentRight) >> 7;
  v.leftRampStep = (v.leftTarget * 128 - v.currentLeft) >> 7;
  v.rampFramesLeft = (v.rightRampStep != 0 || v.leftRampStep != 0) ? kRampFrames : 0;
}

// One voice's contribution to one side: (s * volume) / 64 rounded as the
// player always has, then halved.
inline int64_t Scaled(int64_t s, int64_t volume) {
  const int64_t product = s * volume;
  return ((product >> 6) + (product < 0 ? 1 : 0)) >> 1;
}

// Reached the loop end (or start, going backward). False when the voice stopped.
bool HandleBoundary(XmVoice& v) {
  const XmSample& s = *v.sample;
  if (s.loopType == kLoopForward) {
    v.position = s.loopStart + (v.position - s.LoopEnd()) % s.loopLength;
    return true;
  }
  if (s.loopType == kLoopPingPong) {
    const int64_t loopStart = Fixed(s.loopStart), loopEnd = Fixed(s.LoopEnd());
    int64_t p = Fixed(v.position) | v.positionFraction;
    do {
      if (v.direction == 0) {
        p = 2 * loopEnd - p;
        v.direction = 1;
      } else {
        p = 2 * loopStart - p;
        v.direction = 0;
      }
    } while (v.direction ? p < loopStart : p >= loopEnd);
    v.position = static_cast<int32_t>(p >> 32);
    v.positionFraction = static_cast<uint32_t>(p);
    return true;
  }
  v.sample = nullptr;
  v.position = 0;
  v.positionFraction = 0;
  return false;
}

}  // namespace

void StartVoice(XmSong& song, XmChannel& channel, const XmSample* sample) {
  XmVoice* active = channel.voice;
  if (active->sample) {
    // The sounding note keeps playing in the other slot and ramps to silence.
    XmVoice* other = song.voices + ((active - song.voices) ^ 1);
    other->voiceVolume = active->voiceVolume;
    other->voicePanning = active->voicePanning;
    other->pendingStart = active->pendingStart;
    other->rightTarget = active->rightTarget;
    other->leftTarget = active->leftTarget;
    other->position = active->position;
    other->stepFraction = active->stepFraction;
    other->stepInteger = active->stepInteger;
    other->rampKey = active->rampKey;
    other->rightRampStep = active->rightRampStep;
    other->leftRampStep = active->leftRampStep;
    active->voiceVolume = active->rightTarget = active->leftTarget = 0;
    channel.voice = active = other;
  }
  active->sample = sample;
  active->position = active->pendingStart;
  active->pendingStart = 0;
  active->positionFraction = 0;
  active->currentRight = active->currentLeft = 0;
  active->rampFramesLeft = 0;
  active->direction = 0;
}

void MixVoice(XmVoice& v, int64_t* accumulator, int frames) {
  int done = 0;
  while (done < frames && v.sample) {
    const XmSample& s = *v.sample;
    int64_t p = Fixed(v.position) | v.positionFraction;
    uint64_t step = uint64_t(v.stepInteger) << 32 | v.stepFraction;
    if (step == 0) step = kLowestStep;

    // Distance to the boundary in the direction of travel; past the loop end
    // (a start offset beyond it) the voice runs on to the end of the data.
    int64_t distance;
    if (v.direction == 0)
      distance = Fixed(v.position >= s.LoopEnd() ? s.length : s.LoopEnd()) - p;
    else
      distance = p - Fixed(s.loopStart);
    if (distance < 0) return;
    // Rounded up, so that every frame of the pass reads inside the loop
    // (the guard value supplies the sample after its end).
    const int64_t toBoundary = static_cast<int64_t>((uint64_t(distance) + step - 1) / step);
    if (toBoundary == 0) {
      if (!HandleBoundary(v)) return;
      continue;
    }

    StartRampIfNeeded(v);
    int pass = frames - done;
    if (toBoundary < pass) pass = static_cast<int>(toBoundary);
    if (v.rampFramesLeft != 0 && v.rampFramesLeft < pass) pass = v.rampFramesLeft;
    const bool reachesBoundary = pass == toBoundary;

    const int16_t* data = s.data;
    const int64_t signedStep = v.direction ? -static_cast<int64_t>(step) : static_cast<int64_t>(step);
    const int32_t rightStep = v.rampFramesLeft ? v.rightRampStep : 0;
    const int32_t leftStep = v.rampFramesLeft ? v.leftRampStep : 0;
    int32_t right = v.currentRight, left = v.currentLeft;
    int64_t* out = accumulator + 2 * done;
    // A voice at volume 0 with no ramp adds exactly 0 to every frame (a cut
    // note that keeps looping in its slot, a channel at volume 0): it only
    // moves on.
    if (left == 0 && right == 0 && v.rampFramesLeft == 0) {
      p += pass * signedStep;
    } else {
      for (int i = 0; i < pass; ++i) {
        const int64_t index = p >> 32;
        const uint32_t fraction = static_cast<uint32_t>(p);
        const int32_t s0 = data[index], s1 = data[index + 1];
        // Linear interpolation with 6 extra bits.
        const int64_t sample = 64 * int64_t(s0) + ((int64_t(s1 - s0) * (fraction >> 1)) >> 25);
        out[0] += Scaled(sample, left);
        out[1] += Scaled(sample, right);
        out += 2;
        left += leftStep;
        right += rightStep;
        p += signedStep;
      }
    }
    v.currentRight = right;
    v.currentLeft = left;
    v.position = static_cast<int32_t>(p >> 32);
    v.positionFraction = static_cast<uint32_t>(p);
    if (v.rampFramesLeft) {
      v.rampFramesLeft = static_cast<uint16_t>(v.rampFramesLeft - pass);
      if (v.rampFramesLeft == 0) v.rightRampStep = v.leftRampStep = 0;
    }
    done += pass;
    if (reachesBoundary && !HandleBoundary(v)) return;
  }
}

void MixVoices(XmSong& song, int64_t* accumulator, int frames) {
  const int voices = 2 * song.channelCount;
  for (int i = 0; i < voices; ++i)
    if (song.voices[i].sample) MixVoice(song.voices[i], accumulator, frames);
}

int MixBlock(XmSong& song, int64_t accumulator[2 * kBlockFrames]) {
  std::memset(accumulator, 0, sizeof(int64_t) * 2 * kBlockFrames);
  int frame = 0;
  while (frame < kBlockFrames) {
    if (song.samplesLeft == 0 && !AdvanceTick(song)) return frame;
    const int n = song.samplesLeft < kBlockFrames - frame ? song.samplesLeft : kBlockFrames - frame;
    MixVoices(song, accumulator + 2 * frame, n);
    frame += n;
    song.samplesLeft -= n;
  }
  return kBlockFrames;
}

// |a| div 16320, plus 1 when the remainder is at least 8160, is the same as
// (|a| + 8160) div 16320.
int16_t ConvertAccumulator(int64_t value) {
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t m = (magnitude + kOutputDivisor / 2) / kOutputDivisor;
  if (m >= 32768) m = 32767;
  return static_cast<int16_t>(value < 0 ? -static_cast<int32_t>(m) : static_cast<int32_t>(m));
}

void ConvertBlock(const int64_t* accumulator, int16_t* out, int frames) {
  for (int i = 0; i < 2 * frames; ++i) out[i] = ConvertAccumulator(accumulator[i]);
}
