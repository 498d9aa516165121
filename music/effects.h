// The effect and volume-column commands of the sequencer: row handlers
// (the row's first tick) and tick handlers (its other ticks), dispatched
// through tables on the effect number, and the steps several share.
#pragma once

#include "music/xm_song.h"

// What a handler works on: one channel of the row being played.
struct EffectContext {
  XmSong& song;
  XmChannel& channel;
  const XmCell& cell;
  XmSample* sample;  // the channel's current sample
  int x() const { return cell.param >> 4; }
  int y() const { return cell.param & 0x0F; }
};

// Effect numbers as stored in cells: 0..9, then A = 10 .. Z = 35.
enum XmEffect : uint8_t {
  kEffectArpeggio = 0x00,
  kEffectTonePorta = 0x03,
  kEffectTonePortaVolumeSlide = 0x05,
  kEffectTremolo = 0x07,
  kEffectExtended = 0x0E,  // Exy
  kEffectKeyOff = 20,      // K
  kEffectExtraFine = 33,   // X1y / X2y
  kEffectCount = 36,
};

void RunRowEffect(EffectContext& e);
void RunTickEffect(EffectContext& e);
void RunVolumeColumnRow(EffectContext& e);
void RunVolumeColumnTick(EffectContext& e);

// What a new instrument (and EDy's delayed trigger) clears: envelope and
// auto-vibrato state and key-off, and the vibrato and tremolo positions
// unless their waveform asks to keep them.
void ResetModulation(XmChannel& channel);
