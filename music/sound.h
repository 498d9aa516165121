// What the demo loop and the Start handler use of the music: the sound
// output with its optional post effects, playback of a module, and the
// position of the music being heard.
#pragma once

#include <cstdint>

// The looping output stream the player fills (platform/audio.h).
struct SoundBuffer;

constexpr int kShowModuleResource = 158;

// Opens the audio output and its stream buffer, once per run; 0, or -1 on
// failure. Without a usable audio device it says so on stderr and falls
// back to a silent buffer driven by the clock, so the show keeps its timing.
int OpenSoundOutput();
// The stream opened by OpenSoundOutput (null before).
SoundBuffer* OutputSoundBuffer();
// Makes `buffer` the output that OpenSoundOutput hands out, instead of the
// device (tests drive a silent buffer by their own clock); null forgets it.
void UseSoundOutput(SoundBuffer* buffer);
// Puts reverb, compressor and equaliser on the stream, in that order, and
// leaves it playing; 0, or -1 on failure.
int EnableSoundPostFx(SoundBuffer* buffer);

// Play-call flags: the source kind and the end-of-song behaviour.
constexpr int kPlayFromMemory = 1 << 0;  // source: pointer, instanceOrSize: byte count
constexpr int kPlayFromFile = 1 << 1;    // source: file name
constexpr int kPlayStopAtEnd = 1 << 3;   // stop at the song's end instead of looping

// Stops what plays, then (unless source is 0) starts the module: by default
// the raw resource whose id is `source`. The song is loaded and the whole
// buffer mixed on the calling thread before the buffer and the mixing
// thread start. Non-zero on success, -1 on failure (and for source 0 when
// nothing was playing).
int PlayModule(uintptr_t source, uintptr_t instanceOrSize, int flags, SoundBuffer* buffer);
// PlayModule starting startFrame frames (48 kHz) into the song, with
// everything as if it had played from its beginning until then: the
// player's state and the first frame heard.
int PlayModuleFrom(uintptr_t source, uintptr_t instanceOrSize, int flags, SoundBuffer* buffer, int64_t startFrame);
// Why the last PlayModule failed ("" after a success).
const char* LastPlayModuleError();

// (order << 16) | row of the music being heard; 0 until the first mixed
// block is heard. Safe to call from any thread without a lock.
uint32_t GetPlayPosition();
