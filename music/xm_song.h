// The in-memory song of the XM player: what the loader builds from an XM
// stream, and the per-channel and per-voice state the sequencer, the
// envelopes and the mixer work on. Everything here lives in the song's heap
// (music/xm_heap.h), zero-filled on allocation, and is released as a whole.
#pragma once

#include <cstdint>

constexpr int kMixRate = 48000;              // output frames per second
constexpr int kMaxChannels = 64;
constexpr int kMaxSongLength = 256;          // order-table entries
constexpr int kMaxInstruments = 255;         // cell instrument bytes are 1..255
constexpr int kMaxInstrumentSamples = 16;
constexpr int kMaxSampleHeaderSize = 40;
constexpr int kEnvelopePoints = 12;
constexpr int kNotesPerInstrument = 96;
constexpr int32_t kMaxSampleLength = 4194304;  // samples; longer ones fail the load
constexpr int kSampleGuardSlack = 3;         // int16 slots after the data: guard + 2 spare

// Song flag bit 0: linear frequency table (else the Amiga period table).
constexpr int kLinearFrequencyTable = 1 << 0;

// Five bytes per channel per row, stored row-major (row * channels + channel).
struct XmCell {
  uint8_t note;        // 0 none, 1..96 notes, 97 key-off
  uint8_t instrument;  // 1-based; 0 none (also for numbers above the count)
  uint8_t volume;      // volume-column byte
  uint8_t effect;      // effect number (0..35 for 0..9, A..Z)
  uint8_t param;       // effect parameter
};
static_assert(sizeof(XmCell) == 5, "cells are stored as five bytes");

struct XmPattern {
  uint16_t rows;
  uint16_t packedSize;
  XmCell* cells;  // null when the packed size was 0: the pattern has no cells
};

enum XmLoopType : uint8_t { kLoopNone = 0, kLoopForward = 1, kLoopPingPong = 2 };

struct XmSample {
  int32_t length;      // samples
  int32_t loopStart;   // samples; 0 without a loop
  int32_t loopLength;  // samples; = length without a loop
  uint8_t volume;      // 0..64
  int8_t finetune;     // -128..127 (E5y rewrites it)
  uint8_t type;        // header type byte: bits 0-1 loop, bit 4 16-bit data
  uint8_t panning;     // 0..255
  int8_t relativeNote;
  uint8_t reserved;    // 0xAD: the data were 4-bit ADPCM
  uint8_t loopType;    // XmLoopType
  // length signed 16-bit values, then the guard value at the loop end
  // (loop end <= length) and two spare zero slots.
  int16_t* data;

  int32_t LoopEnd() const { return loopStart + loopLength; }
};

struct XmEnvelopePoint {
  uint16_t x;  // tick
  uint16_t y;  // value, 0..64 for volume, 0..64 (32 centre) for panning
};

enum XmEnvelopeType : uint8_t { kEnvelopeOn = 1, kEnvelopeSustain = 2, kEnvelopeLoop = 4 };

struct XmEnvelope {
  XmEnvelopePoint points[kEnvelopePoints];
  uint8_t count;  // at most kEnvelopePoints
  uint8_t sustain, loopStart, loopEnd;  // point indices
  uint8_t type;   // XmEnvelopeType bits; 0 when fewer than two points
};

struct XmInstrument {
  XmSample* samples[kMaxInstrumentSamples];
  int sampleCount;
  uint8_t noteSample[kNotesPerInstrument];  // sample number per note; 16 and above: none
  XmEnvelope volume, panning;
  uint8_t vibratoType, vibratoSweep, vibratoDepth, vibratoRate;
  int32_t fadeout;  // twice the file value: subtracted from 65536 per tick after key-off
};

// Per channel and per envelope; all of it cleared when an instrument is given.
struct XmEnvelopeState {
  int32_t tick;       // tick position
  int32_t nextPoint;  // index of the point being approached
  int32_t value;      // 16.16 fixed point
  int32_t slope;      // 16.16 fixed point per tick
  uint8_t finished;
};

struct XmVoice;

// Change flags: what UpdateVoice recomputes at the end of the pass.
enum XmChangeFlags : uint8_t {
  kChangeFrequency = 1 << 0,
  kChangeVolume = 1 << 1,
  kChangePanning = 1 << 2,
  kChangeRetrigger = 1 << 3,
};

struct XmChannel {
  uint8_t noteIndex;   // last note played, 0..95
  uint8_t spare;
  uint8_t changes;     // XmChangeFlags
  uint8_t instrumentIndex;  // 0-based
  XmVoice* voice;      // the active one of the channel's two voice slots
  int32_t period;
  int32_t volume;      // normally 0..64; stored unclamped
  int32_t volumeDelta;  // tremolo / tremor offset for this tick
  int32_t periodDelta;  // vibrato / arpeggio / auto-vibrato offset for this tick
  int32_t panning;     // 0..255 (128 centre); stored unclamped
  XmEnvelopeState volumeEnvelope, panningEnvelope;
  int32_t vibratoSweepCounter;  // auto-vibrato
  int32_t vibratoPosition;      // auto-vibrato, 0..255
  uint8_t keyOff;      // non-zero once the note has been released
  int32_t envelopeVolume;   // 0..64
  int32_t fadeoutVolume;    // 0..65536
  int32_t envelopePanning;  // 0..64, 32 neutral
  int32_t notePeriod;       // period of the last note given (tone-portamento target source)
  int32_t sampleOffset;     // last 9xx offset * 256
  int32_t portamentoTarget;
  uint8_t loopCount;        // E6x
  int32_t loopRow;          // E6x
  int16_t realNote;         // note index + the sample's relative note
  uint8_t lastEffect;       // effect number of the previous row
  uint8_t portaMemory;      // 1xx / 2xx (shared)
  uint8_t extraFineDownMemory;  // X2y
  uint8_t extraFineUpMemory;    // X1y
  uint8_t volumeSlideMemory;    // Axy, also used by 5xy and 6xy
  uint8_t panningSlideMemory;   // Pxy
  uint8_t retriggerType, retriggerInterval;  // Rxy
  uint8_t tonePortaSpeed;
  uint8_t vibratoPos, vibratoSpeed;
  int8_t vibratoDepth;
  uint8_t tremoloPos, tremoloSpeed, tremoloDepth;
  uint8_t tremorCounter, tremorOn, tremorOff;
  uint8_t waveControl;      // low nibble vibrato, high nibble tremolo (bits 0-1 shape, 2-3 no reset)
  int8_t fineVolumeMemory;  // -y for EAy, +y for EBy (shared)
  uint8_t finePortaUpMemory, finePortaDownMemory;  // E1y, E2y

  // Remembered by ProcessRow before the note is applied, for EDx.
  int32_t rowStartPeriod, rowStartVolume, rowStartPanning;
};

// Two slots per channel: the active one and one that may still be fading
// out the previous note. The fields from voiceVolume through leftRampStep
// are the channel's settings and move with the channel on a new note; the
// rest is the slot's own playback state.
struct XmVoice {
  int32_t voiceVolume;   // 0..127
  int32_t voicePanning;  // 0..255
  int32_t pendingStart;  // start offset for the next note, samples
  int32_t rightTarget;   // volume * panning / 255
  int32_t leftTarget;    // volume * (255 - panning) / 255
  int32_t position;      // samples
  uint32_t stepFraction;  // step: 32.32 fixed point source samples per frame
  uint32_t stepInteger;
  uint32_t rampKey;       // left target << 16 | right target when the ramp started
  int32_t rightRampStep, leftRampStep;  // per-frame change of the current volumes
  const XmSample* sample;  // null when idle
  uint32_t positionFraction;
  int32_t currentRight;   // target * 128 when settled
  int32_t currentLeft;
  uint16_t rampFramesLeft;
  uint8_t direction;      // 0 forward, 1 backward (ping-pong)
};

constexpr int32_t kNoPosition = -1;  // pending order / row: none
constexpr int32_t kSongEndPending = -2;  // pending order: the song has played to its end

struct XmSong {
  // --- Header ---
  int32_t songLength;     // 1..256
  int32_t restart;
  int32_t channelCount;   // 1..64
  int32_t patternCount;   // pattern slots (stored patterns and empty ones for orders beyond)
  int32_t storedPatterns;
  int32_t instrumentCount;  // 0..255
  int32_t flags;          // kLinearFrequencyTable
  int32_t initialSpeed, initialBpm;  // 1..31 and 32..255 (0 in the header: 6 and 125)
  uint8_t orders[kMaxSongLength];

  // --- Playback counters ---
  int32_t order, row, tick;
  int32_t speed;          // ticks per row
  int32_t patternDelay;   // extra ticks of the current row (EEy)
  int32_t pendingOrder, pendingRow;  // kNoPosition = none
  int32_t samplesPerTick;
  int32_t samplesLeft;    // frames left in the current tick
  int32_t globalVolume;   // stored unclamped
  uint8_t globalSlideMemory;  // Hxy, song-wide
  uint8_t rowJumped;      // a Bxx on the row being processed

  // --- Ending ---
  uint8_t stopAtEnd;      // the play call asked to stop at the song's end
  uint8_t ended;          // AdvanceTick reached the end with stopAtEnd
  uint8_t* playedRows;    // 256 orders x 256 rows, one bit each, for stopAtEnd

  // --- Records ---
  XmPattern* patterns;
  XmInstrument* instruments;
  XmInstrument* emptyInstrument;  // stands in for an instrument index beyond the count
  XmSample* emptySample;          // stands in wherever an instrument has no sample for a note
  XmChannel* channels;
  XmVoice* voices;                // two per channel: 2c and 2c + 1
};
