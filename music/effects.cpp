// Effect and volume-column commands. Each effect has a row handler (the
// row's first tick) and a tick handler (its other ticks); numbers without a
// command share the no-op. "Memory" means a non-zero parameter is stored
// first and the stored value is used.
#include "music/effects.h"

#include <algorithm>

#include "music/envelopes.h"
#include "music/sequencer.h"

namespace {

using Handler = void (*)(EffectContext&);

// Slides have no limit on the period; the ceiling only keeps hours of
// sliding from overflowing 32 bits (such periods are inaudible anyway).
constexpr int64_t kPeriodCeiling = int64_t(1) << 30;
// EDy's delayed trigger restores the envelope volume to 64 only when it is
// above this value and sets it to 0 otherwise. Deliberate: this is how the
// player has always treated a delayed note.
constexpr int32_t kDelayedEnvelopeFloor = 9;

void AddToPeriod(XmChannel& ch, int64_t amount) {
  ch.period = static_cast<int32_t>(std::clamp(int64_t(ch.period) + amount, -kPeriodCeiling, kPeriodCeiling));
}

void Remember(uint8_t& memory, uint8_t value) {
  if (value) memory = value;
}

// --- Steps shared by several commands ---

void VibratoStep(XmChannel& ch) {
  ch.periodDelta = WaveformValue(ch.waveControl & 3, ch.vibratoPos, ch.vibratoDepth) >> 1;
  ch.vibratoPos = (ch.vibratoPos + ch.vibratoSpeed) & 63;
  ch.changes |= kChangeFrequency;
}

void TremoloStep(XmChannel& ch) {
  ch.volumeDelta = WaveformValue((ch.waveControl >> 4) & 3, ch.tremoloPos, ch.tremoloDepth);
  ch.tremoloPos = (ch.tremoloPos + ch.tremoloSpeed) & 63;
  ch.changes |= kChangeVolume;
}

// Towards the target by 4 x speed per tick, never past it.
void TonePortaStep(XmChannel& ch) {
  const int32_t step = 4 * ch.tonePortaSpeed;
  if (ch.period < ch.portamentoTarget) ch.period = std::min(ch.period + step, ch.portamentoTarget);
  else if (ch.period > ch.portamentoTarget) ch.period = std::max(ch.period - step, ch.portamentoTarget);
  ch.changes |= kChangeFrequency;
}

void VolumeSlide(XmChannel& ch) {
  const int x = ch.volumeSlideMemory >> 4, y = ch.volumeSlideMemory & 0x0F;
  ch.volume += x ? x : -y;  // not clamped
  ch.changes |= kChangeVolume;
}

void TremorStep(XmChannel& ch) {
  ch.changes |= kChangeVolume;
  if (ch.tremorCounter > ch.tremorOn) ch.volumeDelta = -ch.volume;
  ch.tremorCounter = ch.tremorCounter > ch.tremorOn + ch.tremorOff ? 0 : static_cast<uint8_t>(ch.tremorCounter + 1);
}

void PrepareTonePorta(XmChannel& ch) {
  ch.portamentoTarget = ch.notePeriod;
  ch.changes &= static_cast<uint8_t>(~(kChangeFrequency | kChangeRetrigger));
}

// --- Row handlers ---

void RowNothing(EffectContext&) {}

void RowPorta(EffectContext& e) { Remember(e.channel.portaMemory, e.cell.param); }

void RowTonePorta(EffectContext& e) {
  Remember(e.channel.tonePortaSpeed, e.cell.param);
  PrepareTonePorta(e.channel);
}

void RowVibrato(EffectContext& e) {
  if (e.x()) e.channel.vibratoSpeed = static_cast<uint8_t>(e.x());
  if (e.y()) e.channel.vibratoDepth = static_cast<int8_t>(e.y());
  VibratoStep(e.channel);
}

void RowTonePortaVolumeSlide(EffectContext& e) {
  Remember(e.channel.volumeSlideMemory, e.cell.param);
  PrepareTonePorta(e.channel);
}

void RowVibratoVolumeSlide(EffectContext& e) {
  Remember(e.channel.volumeSlideMemory, e.cell.param);
  VibratoStep(e.channel);
}

void RowTremolo(EffectContext& e) {
  if (e.x()) e.channel.tremoloSpeed = static_cast<uint8_t>(e.x());
  if (e.y()) e.channel.tremoloDepth = static_cast<uint8_t>(e.y());
}

void RowPanning(EffectContext& e) {
  e.channel.panning = e.cell.param;
  e.channel.changes |= kChangePanning;
}

// An offset at or beyond the loop end would start the note past its data:
// the note is not started and the channel falls silent (its previous note
// fades out in the other slot), as trackers do for an offset past the end.
void RowSampleOffset(EffectContext& e) {
  XmChannel& ch = e.channel;
  if (e.cell.param) ch.sampleOffset = e.cell.param * 256;
  if (ch.sampleOffset < e.sample->LoopEnd()) ch.voice->pendingStart = ch.sampleOffset;
  else if (ch.changes & kChangeRetrigger) e.sample = e.song.emptySample;
}

void RowVolumeSlide(EffectContext& e) { Remember(e.channel.volumeSlideMemory, e.cell.param); }

void RowJump(EffectContext& e) {
  XmSong& song = e.song;
  song.pendingOrder = e.cell.param < song.songLength ? e.cell.param : 0;
  song.pendingRow = 0;
  song.rowJumped = 1;
}

void RowSetVolume(EffectContext& e) { e.channel.volume = e.cell.param; }

void RowBreak(EffectContext& e) {
  XmSong& song = e.song;
  song.pendingRow = 10 * e.x() + e.y();
  if (!song.rowJumped) song.pendingOrder = song.order + 1 < song.songLength ? song.order + 1 : 0;
}

void RowExtended(EffectContext& e);

void RowSpeed(EffectContext& e) {
  if (e.cell.param < 0x20) e.song.speed = e.cell.param;  // 0: every tick is a row
  else e.song.samplesPerTick = 120000 / e.cell.param;
}

void RowGlobalVolume(EffectContext& e) { e.song.globalVolume = e.cell.param; }

void RowGlobalVolumeSlide(EffectContext& e) { Remember(e.song.globalSlideMemory, e.cell.param); }

void RowEnvelopePosition(EffectContext& e) {
  const XmInstrument& instrument = InstrumentOf(e.song, e.channel);
  if (instrument.volume.type & kEnvelopeOn) SetEnvelopePosition(e.channel, instrument, e.cell.param);
}

void RowPanningSlide(EffectContext& e) {
  Remember(e.channel.panningSlideMemory, e.cell.param);
  e.channel.changes |= kChangePanning;
}

void RowRetrigger(EffectContext& e) {
  if (!e.cell.param) return;
  e.channel.retriggerType = static_cast<uint8_t>(e.x());
  e.channel.retriggerInterval = static_cast<uint8_t>(e.y());
}

void RowTremor(EffectContext& e) {
  if (e.cell.param) {
    e.channel.tremorOn = static_cast<uint8_t>(e.x());
    e.channel.tremorOff = static_cast<uint8_t>(e.y());
  }
  TremorStep(e.channel);
}

void RowExtraFine(EffectContext& e) {
  XmChannel& ch = e.channel;
  if (e.x() == 1) {
    Remember(ch.extraFineUpMemory, static_cast<uint8_t>(e.y()));
    AddToPeriod(ch, -ch.extraFineUpMemory);
  } else if (e.x() == 2) {
    Remember(ch.extraFineDownMemory, static_cast<uint8_t>(e.y()));
    AddToPeriod(ch, ch.extraFineDownMemory);
  }
}

//                    row handler                 effect
const Handler kRowHandlers[kEffectCount] = {
    RowNothing,               // 0 arpeggio
    RowPorta,                 // 1 porta up
    RowPorta,                 // 2 porta down
    RowTonePorta,             // 3 tone porta
    RowVibrato,               // 4 vibrato
    RowTonePortaVolumeSlide,  // 5 tone porta + volume slide
    RowVibratoVolumeSlide,    // 6 vibrato + volume slide
    RowTremolo,               // 7 tremolo
    RowPanning,               // 8 set panning
    RowSampleOffset,          // 9 sample offset
    RowVolumeSlide,           // A volume slide
    RowJump,                  // B position jump
    RowSetVolume,             // C set volume
    RowBreak,                 // D pattern break
    RowExtended,              // E extended
    RowSpeed,                 // F speed / BPM
    RowGlobalVolume,          // G global volume
    RowGlobalVolumeSlide,     // H global volume slide
    RowNothing,               // I
    RowNothing,               // J
    RowNothing,               // K key-off (ProcessRow)
    RowEnvelopePosition,      // L envelope position
    RowNothing,               // M
    RowNothing,               // N
    RowNothing,               // O
    RowPanningSlide,          // P panning slide
    RowNothing,               // Q
    RowRetrigger,             // R multi retrigger
    RowNothing,               // S
    RowTremor,                // T tremor
    RowNothing,               // U
    RowNothing,               // V
    RowNothing,               // W
    RowExtraFine,             // X extra-fine porta
    RowNothing,               // Y
    RowNothing,               // Z
};

// --- Extended (Exy) row commands ---

void RowPatternLoop(EffectContext& e) {
  XmChannel& ch = e.channel;
  XmSong& song = e.song;
  if (e.y() == 0) {
    ch.loopRow = song.row;
    return;
  }
  ch.loopCount = ch.loopCount == 0 ? static_cast<uint8_t>(e.y()) : static_cast<uint8_t>(ch.loopCount - 1);
  if (ch.loopCount != 0) {
    song.pendingRow = ch.loopRow;
    ForgetPlayedRows(song, ch.loopRow, song.row);
  }
}

void RowExtended(EffectContext& e) {
  XmChannel& ch = e.channel;
  const int y = e.y();
  switch (e.x()) {
    case 0x1:
      Remember(ch.finePortaUpMemory, static_cast<uint8_t>(y));
      AddToPeriod(ch, -4 * ch.finePortaUpMemory);
      break;
    case 0x2:
      Remember(ch.finePortaDownMemory, static_cast<uint8_t>(y));
      AddToPeriod(ch, 4 * ch.finePortaDownMemory);
      break;
    case 0x4: ch.waveControl = static_cast<uint8_t>((ch.waveControl & 0xF0) | y); break;
    case 0x5: e.sample->finetune = static_cast<int8_t>(y); break;  // for every later note of the sample
    case 0x6: RowPatternLoop(e); break;
    case 0x7: ch.waveControl = static_cast<uint8_t>((ch.waveControl & 0x0F) | y << 4); break;
    case 0x8:
      ch.panning = 16 * y;
      ch.changes |= kChangePanning;
      break;
    case 0xA:
    case 0xB:
      if (y) ch.fineVolumeMemory = static_cast<int8_t>(e.x() == 0xA ? -y : y);
      ch.volume -= ch.fineVolumeMemory;
      break;
    case 0xD:
      // ED0 delays nothing: the note starts on the row as written. Otherwise
      // the row's note, volume and panning are undone until tick y.
      if (y == 0) break;
      ch.period = ch.rowStartPeriod;
      ch.volume = ch.rowStartVolume;
      ch.panning = ch.rowStartPanning;
      ch.changes = 0;
      break;
    case 0xE: e.song.patternDelay = y * e.song.speed; break;
    default: break;  // E0, E3, E9 (ticks), EC (ticks), EF
  }
}

// --- Tick handlers ---

void TickNothing(EffectContext&) {}

void TickArpeggio(EffectContext& e) {
  if (!e.cell.param) return;
  XmChannel& ch = e.channel;
  const int steps[3] = {0, e.x(), e.y()};
  const int n = steps[e.song.tick % 3];
  if (e.song.flags & kLinearFrequencyTable)
    ch.periodDelta = 64 * n;
  else
    ch.periodDelta = PeriodOf(e.song, ch.realNote + n, e.sample->finetune) - PeriodOf(e.song, ch.realNote, e.sample->finetune);
  ch.changes |= kChangeFrequency;
}

void TickPortaUp(EffectContext& e) {
  XmChannel& ch = e.channel;
  ch.period = std::max(ch.period - 4 * ch.portaMemory, 1);
  ch.periodDelta = 0;
  ch.changes |= kChangeFrequency;
}

void TickPortaDown(EffectContext& e) {
  XmChannel& ch = e.channel;
  AddToPeriod(ch, 4 * ch.portaMemory);
  ch.periodDelta = 0;
  ch.changes |= kChangeFrequency;
}

void TickTonePorta(EffectContext& e) { TonePortaStep(e.channel); }
void TickVibrato(EffectContext& e) { VibratoStep(e.channel); }

void TickTonePortaVolumeSlide(EffectContext& e) {
  TonePortaStep(e.channel);
  VolumeSlide(e.channel);
}

void TickVibratoVolumeSlide(EffectContext& e) {
  VibratoStep(e.channel);
  VolumeSlide(e.channel);
}

void TickTremolo(EffectContext& e) { TremoloStep(e.channel); }
void TickVolumeSlide(EffectContext& e) { VolumeSlide(e.channel); }

void TickExtended(EffectContext& e) {
  XmChannel& ch = e.channel;
  const int y = e.y();
  const int tick = e.song.tick;
  switch (e.x()) {
    case 0x9:  // retrigger every y ticks
      if (y && tick % y == 0) ch.changes |= kChangeRetrigger | kChangeVolume | kChangeFrequency;
      break;
    case 0xC:  // cut at tick y (EC0 never cuts: tick 0 is the row)
      if (tick == y) {
        ch.volume = 0;
        ch.changes |= kChangeVolume;
      }
      break;
    case 0xD:  // delayed trigger at tick y
      if (y == 0) break;
      if (tick != y) {
        ch.changes = 0;
        break;
      }
      ch.fadeoutVolume = 65536;
      ch.volume = e.sample->volume;
      ch.envelopeVolume = ch.envelopeVolume > kDelayedEnvelopeFloor ? 64 : 0;
      ResetModulation(ch);
      ch.period = ch.notePeriod;
      ch.changes |= kChangeRetrigger | kChangeVolume | kChangeFrequency;
      RunVolumeColumnRow(e);
      break;
    default: break;
  }
}

void TickGlobalVolumeSlide(EffectContext& e) {
  const int x = e.song.globalSlideMemory >> 4, y = e.song.globalSlideMemory & 0x0F;
  e.song.globalVolume += x ? x : -y;  // not clamped
}

void TickPanningSlide(EffectContext& e) {
  XmChannel& ch = e.channel;
  const int x = ch.panningSlideMemory >> 4, y = ch.panningSlideMemory & 0x0F;
  ch.panning = x ? std::min(ch.panning + x, 255) : std::max(ch.panning - y, 0);
  ch.changes |= kChangePanning;
}

// The channel volume is stored unclamped (its uses clamp it to 0..64).
// Retriggers that keep doubling it (types E and F) would overflow after
// some 30 steps, so a retriggered volume is held within +-2^24, far beyond
// anything that could still slide back into the audible range.
constexpr int32_t kRetriggerVolumeLimit = int32_t(1) << 24;

// Volume change per retrigger, by type 1..15 (0 unused: no change).
int32_t RetriggerVolume(int type, int32_t v) {
  switch (type) {
    case 0x1: return v - 1;
    case 0x2: return v - 2;
    case 0x3: return v - 4;
    case 0x4: return v - 8;
    case 0x5: return v - 16;
    case 0x6: return v * 2 / 3;
    case 0x7: return v / 2;
    case 0x9: return v + 1;
    case 0xA: return v + 2;
    case 0xB: return v + 4;
    case 0xC: return v + 8;
    case 0xD: return v + 16;
    case 0xE: return v * 3 / 2;
    case 0xF: return v * 2;
    default: return v;  // 0 and 8
  }
}

void TickRetrigger(EffectContext& e) {
  XmChannel& ch = e.channel;
  if (!ch.retriggerInterval || e.song.tick % ch.retriggerInterval != 0) return;
  ch.changes |= kChangeRetrigger;
  if (ch.retriggerType) {
    ch.volume = std::clamp(RetriggerVolume(ch.retriggerType, ch.volume), -kRetriggerVolumeLimit,
                           kRetriggerVolumeLimit);
    ch.changes |= kChangeVolume;
  }
}

void TickTremor(EffectContext& e) { TremorStep(e.channel); }

//                    tick handler                effect
const Handler kTickHandlers[kEffectCount] = {
    TickArpeggio,              // 0 arpeggio
    TickPortaUp,               // 1 porta up
    TickPortaDown,             // 2 porta down
    TickTonePorta,             // 3 tone porta
    TickVibrato,               // 4 vibrato
    TickTonePortaVolumeSlide,  // 5 tone porta + volume slide
    TickVibratoVolumeSlide,    // 6 vibrato + volume slide
    TickTremolo,               // 7 tremolo
    TickNothing,               // 8 set panning
    TickNothing,               // 9 sample offset
    TickVolumeSlide,           // A volume slide
    TickNothing,               // B position jump
    TickNothing,               // C set volume
    TickNothing,               // D pattern break
    TickExtended,              // E extended
    TickNothing,               // F speed / BPM
    TickNothing,               // G global volume
    TickGlobalVolumeSlide,     // H global volume slide
    TickNothing,               // I
    TickNothing,               // J
    TickNothing,               // K key-off
    TickNothing,               // L envelope position
    TickNothing,               // M
    TickNothing,               // N
    TickNothing,               // O
    TickPanningSlide,          // P panning slide
    TickNothing,               // Q
    TickRetrigger,             // R multi retrigger
    TickNothing,               // S
    TickTremor,                // T tremor
    TickNothing,               // U
    TickNothing,               // V
    TickNothing,               // W
    TickNothing,               // X extra-fine porta
    TickNothing,               // Y
    TickNothing,               // Z
};

}  // namespace

void ResetModulation(XmChannel& ch) {
  ch.volumeEnvelope = {};
  ch.panningEnvelope = {};
  ch.vibratoSweepCounter = 0;
  ch.vibratoPosition = 0;
  ch.keyOff = 0;
  if (!(ch.waveControl & 0x0C)) ch.vibratoPos = 0;
  if (!(ch.waveControl & 0xC0)) ch.tremoloPos = 0;
}

void RunRowEffect(EffectContext& e) {
  if (e.cell.effect < kEffectCount) kRowHandlers[e.cell.effect](e);
}

void RunTickEffect(EffectContext& e) {
  if (e.cell.effect < kEffectCount) kTickHandlers[e.cell.effect](e);
}

// Volume column: 10..50 set, 6x/7x slide on every tick (the row's first
// included), 8x/9x fine slide, Ax/Bx vibrato, Cx/Dx/Ex panning, Fx tone porta.
void RunVolumeColumnRow(EffectContext& e) {
  XmChannel& ch = e.channel;
  const int v = e.cell.volume, y = v & 0x0F;
  if (v >= 0x10 && v <= 0x50) {
    ch.volume = v - 0x10;
    return;
  }
  switch (v >> 4) {
    case 0x6: ch.volume -= y; break;
    case 0x7: ch.volume += y; break;
    case 0x8: ch.volume -= y; break;
    case 0x9: ch.volume += y; break;
    case 0xA: ch.vibratoSpeed = static_cast<uint8_t>(y); break;
    case 0xB: ch.vibratoDepth = static_cast<int8_t>(y); break;
    case 0xC:
      ch.panning = 16 * y;
      ch.changes |= kChangePanning;
      break;
    case 0xD:
      ch.panning -= y;
      ch.changes |= kChangePanning;
      break;
    case 0xE:
      ch.panning += y;
      ch.changes |= kChangePanning;
      break;
    case 0xF:
      if (y) ch.tonePortaSpeed = static_cast<uint8_t>(16 * y);
      ch.portamentoTarget = ch.notePeriod;
      ch.changes &= static_cast<uint8_t>(~kChangeRetrigger);
      break;
    default: break;
  }
}

void RunVolumeColumnTick(EffectContext& e) {
  XmChannel& ch = e.channel;
  const int v = e.cell.volume, y = v & 0x0F;
  switch (v >> 4) {
    case 0x6:
      ch.volume -= y;
      ch.changes |= kChangeVolume;
      break;
    case 0x7:
      ch.volume += y;
      ch.changes |= kChangeVolume;
      break;
    case 0xB:
      ch.vibratoDepth = static_cast<int8_t>(y);
      VibratoStep(ch);
      break;
    case 0xD:
      ch.panning -= y;
      ch.changes |= kChangePanning;
      break;
    case 0xE:
      ch.panning += y;
      ch.changes |= kChangePanning;
      break;
    case 0xF: TonePortaStep(ch); break;
    default: break;
  }
}
