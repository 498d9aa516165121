// The sequencer's tick, its two per-channel passes and the period tables.
#include "music/sequencer.h"

#include <algorithm>
#include <cmath>

#include "music/effects.h"
#include "music/envelopes.h"

// round(127 * sin(pi * i / 32)), i = 0..31
const uint8_t kHalfSineTable[32] = {
    0,   12,  25,  37,  49,  60,  71,  81,  90,  98,  106, 112, 117, 122, 125, 126,
    127, 126, 125, 122, 117, 112, 106, 98,  90,  81,  71,  60,  49,  37,  25,  12,
};

namespace {

constexpr int kRowsTracked = 256;  // rows a jump or break can land on

// --- Rows already played, for the stop at the song's end ---

bool TestAndMarkPlayed(XmSong& song) {
  if (song.row >= kRowsTracked) return false;  // reached only by stepping on from row 255
  const int bit = song.order * kRowsTracked + song.row;
  uint8_t& byte = song.playedRows[bit >> 3];
  const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
  const bool played = (byte & mask) != 0;
  byte |= mask;
  return played;
}

// Applies the pending position at the start of a row. False when the song
// has ended: with stopAtEnd, after its last row, or on coming back to a row
// it has already played (a jump back, Dxx on the last order).
bool StartRow(XmSong& song) {
  if (song.pendingOrder == kSongEndPending) return false;
  if (song.pendingOrder != kNoPosition) song.order = song.pendingOrder;
  if (song.pendingRow != kNoPosition) song.row = song.pendingRow;
  song.pendingOrder = song.pendingRow = kNoPosition;
  // A break row beyond the new pattern's length starts it at row 0.
  if (song.row >= CurrentPattern(song).rows) song.row = 0;
  return !(song.stopAtEnd && TestAndMarkPlayed(song));
}

// After a row that set no pending row: the next row, the next order, or
// the song's end (the restart position, unless the song stops there).
void SetNextPosition(XmSong& song) {
  if (song.row + 1 < CurrentPattern(song).rows) {
    song.pendingRow = song.row + 1;
  } else if (song.order + 1 < song.songLength) {
    song.pendingOrder = song.order + 1;
    song.pendingRow = 0;
  } else if (song.stopAtEnd) {
    song.pendingOrder = kSongEndPending;  // the last row still plays to its end
  } else {
    song.pendingOrder = song.restart < song.songLength ? song.restart : 0;
    song.pendingRow = 0;
  }
}

bool HasNote(const XmCell& cell) { return cell.note >= 1 && cell.note <= 96; }

void StepEnvelopes(XmChannel& channel, const XmInstrument& instrument) {
  if (instrument.volume.type & kEnvelopeOn) StepEnvelope(channel, instrument, EnvelopeKind::Volume);
  if (instrument.panning.type & kEnvelopeOn) StepEnvelope(channel, instrument, EnvelopeKind::Panning);
}

void FadeOut(XmChannel& channel, const XmInstrument& instrument) {
  channel.fadeoutVolume = std::max(0, channel.fadeoutVolume - instrument.fadeout);
}

}  // namespace

const XmPattern& CurrentPattern(const XmSong& song) { return song.patterns[song.orders[song.order]]; }

const XmInstrument& InstrumentOf(const XmSong& song, const XmChannel& channel) {
  return channel.instrumentIndex < song.instrumentCount ? song.instruments[channel.instrumentIndex]
                                                        : *song.emptyInstrument;
}

XmSample* SampleOf(const XmSong& song, const XmChannel& channel) {
  const XmInstrument& instrument = InstrumentOf(song, channel);
  const int number = instrument.noteSample[channel.noteIndex];
  if (number >= kMaxInstrumentSamples || number >= instrument.sampleCount) return song.emptySample;
  return instrument.samples[number];
}

int32_t AmigaPeriod(int32_t k) {
  // Real notes lie within -129..238; the clamp keeps the value in range for any input.
  k = std::clamp(k, -160, 400);
  return static_cast<int32_t>(std::lround(13.375 * std::exp2((132 - k) / 12.0)));
}

int32_t PeriodOf(const XmSong& song, int32_t realNote, int32_t finetune) {
  if (song.flags & kLinearFrequencyTable) return 7680 - 64 * realNote - finetune / 2;
  const int32_t s = finetune >= 0 ? 1 : -1;
  const int32_t base = AmigaPeriod(realNote);
  return base + finetune * (AmigaPeriod(realNote + s) - base) * s / 128;
}

int32_t WaveformValue(int shape, int position, int depth) {
  int32_t value;
  switch (shape & 3) {
    case 0:  // sine
      value = kHalfSineTable[position & 31];
      if (position >= 32) value = -value;
      break;
    case 1:  // ramp: 0, 4 .. 124 over the first half, then -127 .. -3
      value = 4 * (position & 31) - (position >= 32 ? 127 : 0);
      break;
    default:  // square
      value = position < 32 ? 127 : -127;
      break;
  }
  return (value * depth) >> 5;
}

bool AdvanceTick(XmSong& song) {
  if (song.ended) return false;
  if (song.tick == 0) {
    if (!StartRow(song)) {
      song.ended = 1;
      return false;
    }
    ProcessRow(song);
    if (song.pendingRow == kNoPosition) SetNextPosition(song);
  } else {
    ProcessTick(song);
  }
  song.tick += 1;
  if (song.tick >= song.speed + song.patternDelay) song.tick = song.patternDelay = 0;
  song.samplesLeft = song.samplesPerTick;
  return true;
}

void ProcessRow(XmSong& song) {
  const XmPattern& pattern = CurrentPattern(song);
  song.rowJumped = 0;
  if (!pattern.cells) return;
  const XmCell* row = pattern.cells + song.row * song.channelCount;

  for (int c = 0; c < song.channelCount; ++c) {
    const XmCell& cell = row[c];
    XmChannel& channel = song.channels[c];
    const bool tonePorta = cell.effect == kEffectTonePorta || cell.effect == kEffectTonePortaVolumeSlide ||
                           (cell.volume >> 4) == 0xF;
    if (!tonePorta) {
      if (cell.instrument) channel.instrumentIndex = static_cast<uint8_t>(cell.instrument - 1);
      if (HasNote(cell)) channel.noteIndex = static_cast<uint8_t>(cell.note - 1);
    }
    EffectContext e{song, channel, cell, SampleOf(song, channel)};
    const XmInstrument& instrument = InstrumentOf(song, channel);
    channel.rowStartPeriod = channel.period;
    channel.rowStartVolume = channel.volume;
    channel.rowStartPanning = channel.panning;

    // The last tremolo offset stays in the volume when the tremolo ends.
    if (cell.effect != kEffectTremolo && channel.lastEffect == kEffectTremolo) channel.volume += channel.volumeDelta;
    channel.lastEffect = cell.effect;
    channel.volumeDelta = channel.periodDelta = 0;
    channel.changes = kChangeFrequency | kChangeVolume;

    if (HasNote(cell)) {
      channel.realNote = static_cast<int16_t>(cell.note - 1 + e.sample->relativeNote);
      channel.notePeriod = PeriodOf(song, channel.realNote, e.sample->finetune);
      if (!tonePorta) channel.period = channel.notePeriod;
      channel.changes |= kChangeRetrigger;
    }
    if (cell.instrument) {
      channel.volume = e.sample->volume;
      channel.panning = e.sample->panning;
      channel.envelopeVolume = 64;
      channel.envelopePanning = 32;
      channel.fadeoutVolume = 65536;
      ResetModulation(channel);
      channel.changes |= kChangeVolume | kChangePanning;
    }
    RunVolumeColumnRow(e);
    if (cell.note >= 97 || cell.effect == kEffectKeyOff) channel.keyOff = 1;

    if (instrument.volume.type & kEnvelopeOn) StepEnvelope(channel, instrument, EnvelopeKind::Volume);
    else if (channel.keyOff) channel.envelopeVolume = 0;
    if (instrument.panning.type & kEnvelopeOn) StepEnvelope(channel, instrument, EnvelopeKind::Panning);
    if (channel.keyOff) FadeOut(channel, instrument);

    RunRowEffect(e);
    UpdateVoice(song, channel, instrument, *e.sample);
  }
}

void ProcessTick(XmSong& song) {
  const XmPattern& pattern = CurrentPattern(song);
  if (!pattern.cells) return;
  const XmCell* row = pattern.cells + song.row * song.channelCount;

  for (int c = 0; c < song.channelCount; ++c) {
    XmChannel& channel = song.channels[c];
    EffectContext e{song, channel, row[c], SampleOf(song, channel)};
    const XmInstrument& instrument = InstrumentOf(song, channel);
    channel.volumeDelta = channel.periodDelta = 0;
    channel.changes = 0;
    StepEnvelopes(channel, instrument);
    if (channel.keyOff) {
      FadeOut(channel, instrument);
      channel.changes |= kChangeVolume;
    }
    RunVolumeColumnTick(e);
    RunTickEffect(e);
    UpdateVoice(song, channel, instrument, *e.sample);
  }
}

void ForgetPlayedRows(XmSong& song, int fromRow, int toRow) {
  for (int r = std::max(fromRow, 0); r <= toRow && r < kRowsTracked; ++r) {
    const int bit = song.order * kRowsTracked + r;
    song.playedRows[bit >> 3] &= static_cast<uint8_t>(~(1u << (bit & 7)));
  }
}
