// The sequencer: walks the order table tick by tick, reads pattern rows,
// starts notes and runs the effect and volume-column commands, leaving the
// per-channel state from which UpdateVoice derives what each voice plays.
// Runs on one thread at a time (the mixing thread, or the play call's
// thread during the prefill); nothing is locked.
#pragma once

#include <cstdint>

#include "music/xm_song.h"

// round(127 * sin(pi * i / 32)): half a sine period for vibrato and tremolo.
extern const uint8_t kHalfSineTable[32];

// One tick: at tick 0 a new row (ProcessRow), else ProcessTick. Then the
// tick counter advances and samplesLeft becomes samplesPerTick. Returns
// false, and sets song.ended, when the song has played to its end and the
// play call asked to stop there (song.stopAtEnd); the song is then left
// as it was.
bool AdvanceTick(XmSong& song);

// The per-channel passes of a row's first tick and of its other ticks.
// Neither runs while the current pattern has no cells.
void ProcessRow(XmSong& song);
void ProcessTick(XmSong& song);

// Period of a real note (note index + relative note) with a finetune, in
// the song's table: linear 7680 - 64n - f/2, or the Amiga period
// interpolated by |f|/128 towards the neighbouring semitone.
int32_t PeriodOf(const XmSong& song, int32_t realNote, int32_t finetune);
// round(13.375 * 2^((132 - k) / 12)): the Amiga period of note k; 1712 at k = 48.
int32_t AmigaPeriod(int32_t k);

// Vibrato / tremolo waveform from position 0..63: shape 0 sine, 1 ramp,
// 2 and 3 square, each -127..127 before scaling by depth / 32.
int32_t WaveformValue(int shape, int position, int depth);

// The instrument of a channel (an empty one when its index is beyond the
// count) and the sample for its note (the empty sample where the note map
// names none).
const XmInstrument& InstrumentOf(const XmSong& song, const XmChannel& channel);
XmSample* SampleOf(const XmSong& song, const XmChannel& channel);

// The pattern the order table names for the current order.
const XmPattern& CurrentPattern(const XmSong& song);

// A pattern loop (E6y) going back: rows fromRow..toRow of the current order
// count as not yet played, so that the loop does not end the song.
void ForgetPlayedRows(XmSong& song, int fromRow, int toRow);
