// A stretch of the show's soundtrack as the sound output plays it: the
// finished module from its first frame (looping at its end, as the show
// plays it), through the output's post effects when asked, cut to a span
// of 48 kHz stereo frames. For offline captures, whose pictures come from
// the clock rather than from a device.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Frames [first, first + count) of the soundtrack, interleaved 16-bit
// stereo, into *out (2 x count values). The effects run from the song's
// start, so their state at `first` is the one the live output has there.
// False with the reason in *error when the module cannot be built, or when
// *cancel (if given) became true on the way.
bool RenderSoundtrackSpan(int64_t first, int64_t count, bool postFx, std::vector<int16_t>* out,
                          std::string* error, const std::atomic<bool>* cancel = nullptr);
