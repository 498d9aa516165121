// The offline path and its commands: render-xm plays any XM file to its
// end (or for --loop-seconds) into a WAV file and refuses damaged files with
// a clear error; export-wav renders the show's module.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/commands.h"
#include "shell/command_line.h"
#include "music/player.h"
#include "music/player_wav.h"
#include "music/sound_output_fx.h"
#include "platform/resources.h"
#include "tests/support/wav_file.h"
#include "tests/support/xm_run.h"

namespace {

// The process id in the name keeps test processes that run side by side from overwriting or
// deleting each other's files.
std::string TempPath(const std::string& name) { return ::testing::TempDir() + "render-" + std::to_string(getpid()) + "_" + name; }

// The stream closes when the function returns, so the bytes are in the file before a command opens
// it.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct CommandResult {
  int exitCode;
  std::string errors;
};

// Runs the command inside the test process. The arguments come by value because argv needs
// writable characters, and the program name goes in before any pointer is taken, since an
// insertion can move the strings.
CommandResult RunVeltrane(std::vector<std::string> args) {
  args.insert(args.begin(), "veltrane");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStderr();
  // The exit code is stored first: fetching the captured text also ends the capture, which has to
  // last until the command has returned.
  const int code = RunCommandLine(static_cast<int>(argv.size()), argv.data());
  return {code, ::testing::internal::GetCapturedStderr()};
}

// Two orders of a 4-row pattern at speed 3: 8 rows of 2880 frames.
XmTestModule EightRows() {
  XmTestModule m = PlainModule(1, 4, 3);
  // Both orders play pattern 0, so a cell set once sounds twice: pattern row 3 is heard as rows 3
  // and 7 of the song.
  m.orders = {0, 0};
  // A cell holds note, instrument, volume, effect and effect parameter, in that order.
  m.At(0, 0, 0) = {49, 1, 0, 0, 0};
  m.At(0, 3, 1) = {61, 1, 0, 0, 0};  // the last row sounds to its end
  return m;
}

TEST(PlayerRender, RenderXmPlaysTheLastRowToItsEnd) {
  const std::string in = TempPath("eight.xm"), out = TempPath("eight.wav");
  WriteBytes(in, BuildXm(EightRows()));
  const CommandResult r = RunVeltrane({"render-xm", in, out});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  WavData wav;
  ASSERT_TRUE(ReadWav(out, &wav));
  EXPECT_EQ(wav.rate, 48000);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.bits, 16);
  // 23040 frames, or 0.48 s. A render that stopped on reaching the last row would give only 7 *
  // 2880 = 20160.
  EXPECT_EQ(wav.Frames(), 8 * 3 * 960);
  int lastRowPeak = 0;
  // Samples are interleaved, two to a frame, so row 7 starts at index 2 * 20160 = 40320 and the
  // scan runs to 46080.
  for (int64_t i = 2 * 7 * 2880; i < 2 * wav.Frames(); ++i) lastRowPeak = std::max<int>(lastRowPeak, std::abs(wav.samples[i]));
  EXPECT_GT(lastRowPeak, 4000);
  unlink(in.c_str());
  unlink(out.c_str());
}

TEST(PlayerRender, LoopSecondsAndSongsThatNeverEnd) {
  const std::string in = TempPath("loop.xm"), out = TempPath("loop.wav");
  XmTestModule m = EightRows();
  m.At(0, 3, 0) = {0, 0, 0, 0x0D, 0x01};  // every order breaks to row 1 of the next; the last back to order 0
  WriteBytes(in, BuildXm(m));

  CommandResult r = RunVeltrane({"render-xm", in, out});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  WavData wav;
  ASSERT_TRUE(ReadWav(out, &wav));
  EXPECT_EQ(wav.Frames(), 7 * 3 * 960);  // rows 0..3, 1..3, then back at order 0 row 1

  // 2.5 s at 48000 Hz is 120000 frames, well past the 20160 of a single pass. That is 41 whole
  // rows and 1920 frames, so the length asked for cuts the song inside a row instead of waiting
  // for a row or loop to finish.
  r = RunVeltrane({"render-xm", in, out, "--loop-seconds", "2.5"});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_TRUE(ReadWav(out, &wav));
  EXPECT_EQ(wav.Frames(), 120000);
  unlink(in.c_str());
  unlink(out.c_str());
}

TEST(PlayerRender, DamagedFilesGiveAClearError) {
  XmTestLayout layout;
  const std::vector<uint8_t> good = BuildXm(EightRows(), &layout);
  std::vector<uint8_t> hostile = good;
  // The sample count follows the instrument header's 4-byte size, 22-byte name and type byte,
  // hence offset 27. The format allows at most 16 samples.
  PatchU16(hostile, layout.instrumentHeaders[0] + 27, 17);
  std::vector<uint8_t> noChannels = good;
  // Offset 68 is the channel count in the XM file header.
  PatchU16(noChannels, 68, 0);
  // The headers stay intact and only the end is cut off, so the file is still recognised as a
  // module and has to fail later, for its length.
  const std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
  const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  // Exit code 1 stands for a file that can't be used, 2 for a command line that is wrong in
  // itself; the loop cases pair a good module with a bad option to tell them apart.
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;  // null: no input file
    std::vector<std::string> extra;
    int exitCode;
    const char* message;
  } cases[] = {
      {"missing file", nullptr, {}, 1, "cannot open"},
      {"not a module", &text, {}, 1, "is not an XM module"},
      {"17 samples", &hostile, {}, 1, "instrument 1 has 17 samples"},
      {"no channels", &noChannels, {}, 1, "channel count 0"},
      {"truncated", &truncated, {}, 1, "truncated"},
      {"negative loop", &good, {"--loop-seconds", "-3"}, 2, "--loop-seconds"},
      {"loop of words", &good, {"--loop-seconds", "x"}, 2, "--loop-seconds"},
  };
  for (const Case& c : cases) {
    const std::string in = TempPath(std::string("damaged.xm")), out = TempPath("damaged.wav");
    // Leftovers must go first: an old input would spoil the missing-file case, and an old output
    // would look as if the failed command had written it.
    unlink(in.c_str());
    unlink(out.c_str());
    if (c.bytes) WriteBytes(in, *c.bytes);
    std::vector<std::string> args = {"render-xm", in, out};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CommandResult r = RunVeltrane(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.name << ": " << r.errors;
    // access returns 0 when the file exists, so any other result means that no output was left
    // behind.
    EXPECT_NE(access(out.c_str(), F_OK), 0) << c.name << ": no output on failure";
    unlink(in.c_str());
  }
  EXPECT_EQ(RunVeltrane({"render-xm", "only-one"}).exitCode, 2);
  // With a sound module as input, the only thing left to fail is opening the output in a folder
  // that doesn't exist.
  const std::string in = TempPath("good.xm");
  WriteBytes(in, good);
  const CommandResult r = RunVeltrane({"render-xm", in, "/nonexistent-dir/out.wav"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("cannot write \"/nonexistent-dir/out.wav\""), std::string::npos) << r.errors;
  unlink(in.c_str());
}

// Only a regular file is read (a pipe would never end, a device reads as
// a module of zeros), and OUT may not be the module, whatever its name.
TEST(PlayerRender, TheModuleMustBeARegularFileOtherThanOut) {
  const std::string in = TempPath("input.xm"), fifo = TempPath("input.fifo"), link = TempPath("input-link.wav");
  WriteBytes(in, BuildXm(EightRows()));
  // mkfifo and symlink both fail if the name is taken, so remains of an earlier run are removed
  // before each.
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  unlink(link.c_str());
  // The link has a different name and extension from the module, so comparing the two paths as
  // text would not show that they lead to the same file.
  ASSERT_EQ(symlink(in.c_str(), link.c_str()), 0);
  struct Case {
    std::string in, out;
    int exitCode;
    const char* says;
  } cases[] = {
      {fifo, TempPath("out.wav"), 1, "is not a regular file (a pipe or a device)"},
      {"/dev/zero", TempPath("out.wav"), 1, "is not a regular file (a pipe or a device)"},
      {::testing::TempDir(), TempPath("out.wav"), 1, "is not a regular file (a folder)"},
      {in, in, 2, "OUT is the module itself"},
      {in, link, 2, "OUT is the module itself"},
  };
  for (const Case& c : cases) {
    const CommandResult r = RunVeltrane({"render-xm", c.in, c.out});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.in << " -> " << c.out << ": " << r.errors;
    EXPECT_NE(r.errors.find(c.says), std::string::npos) << c.in << " -> " << c.out << ": " << r.errors;
  }
  // Read back after all the cases, two of which name the module as OUT. The extra parentheses
  // around the first iterator keep the next statement from being parsed as a function declaration.
  std::ifstream kept(in, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  const std::vector<uint8_t> expected = BuildXm(EightRows());
  EXPECT_EQ(bytes, std::string(expected.begin(), expected.end())) << "the module was overwritten";
  EXPECT_NE(access(TempPath("out.wav").c_str(), F_OK), 0);
  unlink(in.c_str());
  unlink(fifo.c_str());
  unlink(link.c_str());
}

TEST(PlayerRender, ExportWavRendersTheShowModule) {
  const std::string out = TempPath("show.wav");
  const uint8_t nothing[1] = {0};
  // A size of 0 makes the resource present but empty; the array has one element only because C++
  // has no arrays of length zero.
  OverrideResource(ResourceType::Raw, kShowModuleResource, nothing, 0);
  CommandResult r = RunVeltrane({"export-wav", out});
  ClearResourceOverrides();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("cannot build the show's module"), std::string::npos) << r.errors;

  // Runs with the override cleared, so this time the module is built from the program's own
  // resource.
  r = RunVeltrane({"export-wav", out});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  WavData wav;
  ASSERT_TRUE(ReadWav(out, &wav));
  // 46 orders at 117 BPM (1025 frames a tick), the last one the restart
  // position's 64 empty rows.
  EXPECT_NEAR(wav.Frames() / 48000.0, 262.4, 0.1);
  double energy = 0;
  // Sums the squares of the first minute, 5,760,000 values over both channels. The mean is
  // compared with 1000 squared, which saves taking a root.
  for (int64_t i = 0; i < 2 * 48000 * 60; ++i) energy += double(wav.samples[i]) * wav.samples[i];
  EXPECT_GT(energy / (2 * 48000 * 60), 1000.0 * 1000.0);  // about -30 dB full scale or louder
  unlink(out.c_str());
}

TEST(PlayerRender, PostEffectsRingOutAfterTheSong) {
  const std::vector<uint8_t> bytes = BuildXm(EightRows());
  const std::string plain = TempPath("dry.wav"), withFx = TempPath("wet.wav");
  SoundPostFx fx;
  fx.Configure(48000);
  // The first pass has a null effects pointer and gives the dry reference. The cast gives both
  // pairs the same type, which the braced list needs.
  for (const auto& [path, effects] : {std::make_pair(plain, static_cast<SoundPostFx*>(nullptr)), std::make_pair(withFx, &fx)}) {
    // A new player for each pass starts both renders from the first row.
    XmPlayer player;
    ASSERT_TRUE(player.Load(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), kPlayFromMemory | kPlayStopAtEnd));
    std::string error;
    RenderReport report;
    // The 60 s limit is far above the song's 0.48 s, so the song's own end stops the render. Both
    // passes ask for the 3 s tail, but only the one with effects gets it.
    ASSERT_TRUE(RenderToWav(player, path, 48000 * 60, effects, 3 * 48000, &report, &error)) << error;
    EXPECT_TRUE(report.songEnded);
  }
  WavData dry, wet;
  ASSERT_TRUE(ReadWav(plain, &dry));
  ASSERT_TRUE(ReadWav(withFx, &wet));
  EXPECT_EQ(dry.Frames(), 8 * 3 * 960);
  // 23040 + 144000 = 167040 frames.
  EXPECT_EQ(wet.Frames(), dry.Frames() + 3 * 48000);  // the reverb rings out for 3 s
  double dryEnergy = 0, wetEnergy = 0, tailEnergy = 0;
  for (int16_t v : dry.samples) dryEnergy += double(v) * v;
  // Covers just the dry file's length, so the gain is judged over the same stretch of song; the
  // loop below takes what follows the song's end.
  for (size_t i = 0; i < dry.samples.size(); ++i) wetEnergy += double(wet.samples[i]) * wet.samples[i];
  for (size_t i = dry.samples.size(); i < wet.samples.size(); ++i) tailEnergy += double(wet.samples[i]) * wet.samples[i];
  EXPECT_GT(wetEnergy, dryEnergy);  // 8 dB of make-up gain after the compressor
  EXPECT_GT(tailEnergy, 0.0);
  unlink(plain.c_str());
  unlink(withFx.c_str());
}

}  // namespace
