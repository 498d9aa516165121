// The player against two independent XM players from Debian, openmpt123
// and xmp: the same small modules rendered by all three, compared for
// duration and loudness envelope (RMS in 20 ms windows, after removing the
// players' different overall output levels).
//
// Differences the player means to have, and which the tolerances allow:
// - its output level: a centred voice at full volume gives v * 63 / 255,
//   about 0.2 dB under xmp and 2 dB over openmpt;
// - every volume change is ramped over 128 frames (2.67 ms), and a cut
//   note fades in a second voice slot: onsets and cuts are softened within
//   a window;
// - openmpt123 renders 0.1 s past the song's end (its fade-out tail), the
//   two others stop at the end of the last row;
// - after a key-off the fadeout begins on the key-off tick itself, one tick
//   before xmp's, which shows in the quiet end of a fade.
// Not compared here, because they differ by design (the sequencer's own
// traces test them): the volume-column slides 6x, 7x, Dx and Ex also act on
// a row's first tick, and vibrato (4xy, 6xy) steps on it too, where the
// other players start on the second tick; E5y sets the finetune to y itself;
// 9xx beyond the sample silences the channel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "music/module_build.h"
#include "music/player.h"
#include "tests/support/wav_file.h"
#include "tests/support/xm_test_modules.h"
#include "tests/support/xm_run.h"

namespace {

constexpr int kShortWindow = 960;  // 20 ms

std::vector<double> Loudness(const std::vector<int16_t>& frames, int window) {
  std::vector<double> db;
  for (size_t start = 0; start + 2 * window <= frames.size(); start += 2 * window) {
    double sum = 0;
    for (size_t i = start; i < start + 2 * window; ++i) sum += double(frames[i]) * frames[i];
    db.push_back(10 * std::log10(sum / (2 * window) + 1e-3));
  }
  return db;
}

std::vector<int16_t> RenderOurs(const std::vector<uint8_t>& bytes) {
  XmPlayer player;
  EXPECT_TRUE(player.Load(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), kPlayFromMemory | kPlayStopAtEnd));
  std::vector<int16_t> out;
  int16_t block[2 * kBlockFrames];
  for (int frames = kBlockFrames; frames == kBlockFrames;) {
    frames = player.RenderNextBlock(block);
    out.insert(out.end(), block, block + 2 * frames);
  }
  return out;
}

struct Reference {
  const char* name;
  std::string command;  // %s: the module file; writes %s.ref.wav
  double extraSeconds;  // rendered beyond the song's end
};

const Reference kReferences[] = {
    {"openmpt123", "openmpt123 --batch --quiet --samplerate 48000 --no-float --filter 2 --force -o '%s.ref.wav' '%s' >/dev/null 2>&1",
     0.1},
    {"xmp", "xmp -q -f 48000 -i linear -o '%s.ref.wav' '%s' >/dev/null 2>&1", 0.0},
};

std::string Format(const std::string& pattern, const std::string& path) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.compare(i, 2, "%s") == 0) {
      out += path;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Renders the module with each reference player and compares. The players'
// durations must agree with ours once `shorterBy` (per reference, seconds)
// is allowed for; the loudness envelopes, in windows of `window` frames,
// within 3 dB (after the overall level) in all but one window in 20.
void CompareWithReferences(const std::string& name, const std::vector<uint8_t>& bytes, int window,
                           const double shorterBy[2], const bool compareWith[2] = nullptr) {
  const std::string path = ::testing::TempDir() + "reference_" + name + "-" + std::to_string(getpid()) + ".xm";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const std::vector<int16_t> ours = RenderOurs(bytes);
  const std::vector<double> ourLevels = Loudness(ours, window);
  const double windowMs = 1000.0 * window / 48000;

  for (int r = 0; r < 2; ++r) {
    if (compareWith && !compareWith[r]) continue;
    const Reference& ref = kReferences[r];
    const std::string wav = path + ".ref.wav";
    unlink(wav.c_str());
    const int status = std::system(Format(ref.command, path).c_str());
    ASSERT_EQ(status, 0) << ref.name << " failed (package " << ref.name << " installed?): " << Format(ref.command, path);
    WavData theirWav;
    ASSERT_TRUE(ReadWav(wav, &theirWav)) << ref.name << " wrote no WAV file " << wav;
    ASSERT_EQ(theirWav.channels, 2) << ref.name;
    const std::vector<int16_t>& theirs = theirWav.samples;
    unlink(wav.c_str());

    const double ourSeconds = ours.size() / 2 / 48000.0;
    const double theirSeconds = theirs.size() / 2 / 48000.0 - ref.extraSeconds;
    EXPECT_NEAR(ourSeconds - shorterBy[r], theirSeconds, 0.021) << name << " against " << ref.name;

    const std::vector<double> theirLevels = Loudness(theirs, window);
    const size_t n = std::min(ourLevels.size(), theirLevels.size());
    double offset = 0;
    int loud = 0;
    for (size_t i = 0; i < n; ++i) {
      if (theirLevels[i] < 40) continue;
      offset += ourLevels[i] - theirLevels[i];
      ++loud;
    }
    ASSERT_GT(loud, 0) << name << ": " << ref.name << " rendered silence";
    offset /= loud;
    EXPECT_LT(std::fabs(offset), 3.0) << name << " against " << ref.name << ": overall level";
    int off = 0;
    double worst = 0;
    std::string report;
    for (size_t i = 0; i < n; ++i) {
      if (theirLevels[i] < 40 && ourLevels[i] < 40) continue;
      const double d = ourLevels[i] - theirLevels[i] - offset;
      worst = std::max(worst, std::fabs(d));
      if (std::fabs(d) > 3.0) {
        ++off;
        report += " " + std::to_string(static_cast<int>(i * windowMs)) + "ms:" + std::to_string(static_cast<int>(d));
      }
    }
    std::printf("%-16s %-10s %7.2f s / %7.2f s, level %+5.1f dB, worst window %4.1f dB\n", name.c_str(), ref.name,
                ourSeconds, theirSeconds, offset, worst);
    EXPECT_LE(off, static_cast<int>(n / 20)) << name << " against " << ref.name << ", windows off by more than 3 dB:"
                                             << report;
  }
  unlink(path.c_str());
}

TEST(XmReference, MatchesOpenmptAndXmp) {
  const double sameLength[2] = {0, 0};
  for (const ModuleCase& c : SmallTestModules())
    CompareWithReferences(c.name, BuildXm(SmallTestModule(c)), kShortWindow, sameLength);
}

// Header speeds and BPMs outside the format's ranges. The player takes 0
// for the defaults (speed 6, 125 BPM) and clamps the rest to speed 1..31
// and BPM 32..255, as the format's own tracker does. openmpt123 agrees on 0
// and on BPMs below 32 but plays BPMs up to 1000 and speeds up to 65535;
// xmp agrees on speed 0 and refuses to load any other of these modules.
TEST(XmReference, HeaderSpeedAndBpmOutOfRange) {
  const double sameLength[2] = {0, 0};
  struct Case {
    const char* name;
    int speed, bpm;
    bool openmpt, xmp;
  } cases[] = {
      {"speed 0", 0, 125, true, true},
      {"BPM 0", 6, 0, true, false},
      {"BPM 1", 6, 1, true, false},
      {"BPM 31", 6, 31, true, false},
  };
  for (const Case& c : cases) {
    XmTestModule m = PlainModule(1, 8, c.speed);
    m.bpm = c.bpm;
    m.At(0, 0, 0) = {49, 1, 0, 0, 0};
    m.At(0, 4, 1) = {56, 1, 0, 0, 0};
    const bool compareWith[2] = {c.openmpt, c.xmp};
    CompareWithReferences(c.name, BuildXm(m), kShortWindow, sameLength, compareWith);
  }
}

// The show's soundtrack ends on an order beyond the stored patterns (its
// restart position): 64 empty rows, as the player plays them and xmp too,
// where openmpt123 ends the song (64 rows x 6 ticks x 1025 frames earlier).
TEST(XmReference, ShowSoundtrackMatchesOpenmptAndXmp) {
  std::vector<uint8_t> module;
  std::string error;
  ASSERT_TRUE(BuildFinishedModule(&module, &error)) << error;
  const double shorterBy[2] = {64 * 6 * (120000 / 117) / 48000.0, 0};
  CompareWithReferences("soundtrack", module, 4800, shorterBy);
}

}  // namespace
