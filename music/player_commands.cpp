// The "render-xm" and "export-wav" commands: XM playback into WAV files
// through the offline path.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "core/arguments.h"
#include "music/module_build.h"
#include "music/player.h"
#include "music/player_wav.h"
#include "music/sound.h"
#include "music/sound_output_fx.h"

namespace {

// Provides two commands that play a module offline into a WAV file. Each handler parses its
// arguments, checks the output path and obtains a module, one from a file and the other built in
// memory. Both end in Render, which loads a player, writes the file and turns the outcome into an
// exit code. The handlers are declared ahead because the command records point at them, while the
// handlers in turn use those records for parsing and for error messages.
int RunRenderXm(int argc, char** argv);
int RunExportWav(int argc, char** argv);

// A song that never ends (a pattern loop that keeps going back) stops here.
constexpr double kLongestSongSeconds = 3600.0;
constexpr double kLongestLoopSeconds = 24 * 3600.0;
constexpr char kXmId[] = "Extended Module: ";
// With the post effects the reverb rings out after the song's end.
constexpr double kReverbTailSeconds = 3.0;

const Command kRenderXm = {
    "render-xm", "IN.xm OUT.wav [--loop-seconds S]", "play an XM module into a 48 kHz 16-bit stereo WAV file",
    "Plays the module to its end: after its last row, or when it comes back to a row it has\n"
    "already played (a jump back); at most an hour.\n"
    "  --loop-seconds S  keep playing (the song loops at its end) for S seconds",
    RunRenderXm};
const Command kExportWav = {
    "export-wav", "OUT.wav [--post-fx]", "render the show's soundtrack into a WAV file",
    "Builds the show's module (the template of resource 158 with its samples synthesized)\n"
    "and plays it to its end.\n"
    "  --post-fx  through the reverb, compressor and equaliser of the sound output,\n"
    "             with 3 s more for the reverb to ring out",
    RunExportWav};
// Objects in one file are initialised from top to bottom, so the command records above are
// complete when these are constructed from them.
const CommandRegistration kRegisterRenderXm{kRenderXm};
const CommandRegistration kRegisterExportWav{kExportWav};

bool HasXmId(const char* path) {
  // The size of kXmId counts its terminating zero, hence the minus 1: 17 bytes are read and
  // compared. A shorter file fails on the count alone.
  char head[sizeof kXmId - 1] = {};
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return true;  // the player reports why it cannot be opened
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  return got == sizeof head && strncasecmp(head, kXmId, sizeof head) == 0;
}

// A module that ends before its last sample does is refused: the player
// would read the missing bytes as zeros.
bool Truncated(const char* path, const XmPlayer& player, std::string* error) {
  struct stat st;
  // Ending exactly at the file's size is fine; a load that ended at 5000 in a file of 4800 bytes
  // is refused. When the size cannot be read, the file passes as complete.
  if (stat(path, &st) != 0 || player.LoadEnd() <= st.st_size) return false;
  *error = "the file is truncated: the module needs " + std::to_string(player.LoadEnd()) + " bytes, the file has " +
           std::to_string(st.st_size);
  return true;
}

// Returns the exit code, 0 or 1. For a file, `what` is both the name in the messages and the path
// whose size is checked; for a module in memory it is only a name. A null `fx` means no effects
// and no tail.
int Render(const char* name, uintptr_t source, uintptr_t size, int flags, double seconds, const std::string& out,
           SoundPostFx* fx, const char* what) {
  XmPlayer player;
  std::string error;
  // The order matters: the load end means something here only after a successful load, and only a
  // file has a size on disk to compare it with.
  if (!player.Load(source, size, flags, &error) || ((flags & kPlayFromFile) && Truncated(what, player, &error))) {
    std::fprintf(stderr, "veltrane %s: cannot play %s: %s\n", name, what, error.c_str());
    return 1;
  }
  RenderReport report;
  // 3600 s become 172800000 frames at 48 kHz.
  const auto maxFrames = static_cast<int64_t>(std::llround(seconds * kMixRate));
  const auto tailFrames = static_cast<int64_t>(kReverbTailSeconds * kMixRate);
  if (!RenderToWav(player, out, maxFrames, fx, tailFrames, &report, &error)) {
    std::fprintf(stderr, "veltrane %s: %s\n", name, error.c_str());
    return 1;
  }
  std::printf("%s: %.3f s (%lld frames) of 48 kHz 16-bit stereo\n", out.c_str(), double(report.frames) / kMixRate,
              static_cast<long long>(report.frames));
  // With --loop-seconds the stop flag is cleared, and reaching the limit is then the expected
  // result, so nothing is said.
  if ((flags & kPlayStopAtEnd) && !report.songEnded)
    std::printf("the song did not come to an end within %.0f s and was stopped there\n", seconds);
  return 0;
}

// The module must be a file of its own: a pipe or a device would be read
// without an end (or not at all), and OUT must not replace it.
bool CheckModuleInput(const std::string& in, const std::string& out, int* exitCode) {
  struct stat st;
  if (stat(in.c_str(), &st) != 0) {
    *exitCode = CommandFailure(kRenderXm, "cannot open \"" + in + "\": " + std::strerror(errno));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *exitCode = CommandFailure(kRenderXm, "\"" + in + "\" is not a regular file (" +
                                              (S_ISDIR(st.st_mode) ? "a folder" : "a pipe or a device") +
                                              "); save the module to a file first");
    return false;
  }
  struct stat target;
  // Device and inode are compared rather than names, so another spelling of the path, a hard link
  // or a symbolic link to the module is caught too. If stat fails, usually because OUT does not
  // exist yet, there is nothing to compare.
  if (stat(out.c_str(), &target) == 0 && target.st_dev == st.st_dev && target.st_ino == st.st_ino) {
    *exitCode = CommandLineError(kRenderXm, "OUT is the module itself; name another file");
    return false;
  }
  return true;
}

int RunRenderXm(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kRenderXm, argc, argv, {}, {"--loop-seconds"}, 2, 2, &args, &exitCode)) return exitCode;
  const std::string& in = args.positional[0];
  int flags = kPlayFromFile | kPlayStopAtEnd;
  double seconds = kLongestSongSeconds;
  if (args.values.count("--loop-seconds")) {
    // Written as !(seconds > 0) so that a NaN, for which every comparison is false, is refused
    // along with zero and negative numbers.
    if (!ParseNumber(args.Value("--loop-seconds"), &seconds) || !(seconds > 0) || seconds > kLongestLoopSeconds)
      return CommandLineError(kRenderXm, "--loop-seconds needs a number of seconds above 0 (at most 86400)");
    // Without the stop flag the song goes back to its restart position, so S may be longer than
    // the song.
    flags &= ~kPlayStopAtEnd;
  }
  // Has to precede HasXmId, which opens and reads the file: on a pipe that could block or use up
  // the data.
  if (!CheckModuleInput(in, args.positional[1], &exitCode)) return exitCode;
  if (!CheckOutputArgument(kRenderXm, args.positional[1], nullptr, &exitCode)) return exitCode;
  if (!HasXmId(in.c_str())) {
    std::fprintf(stderr, "veltrane render-xm: %s is not an XM module (it does not begin with \"%s\")\n", in.c_str(),
                 kXmId);
    return 1;
  }
  // The file name travels as an integer holding its address; `args` keeps the string alive until
  // Render returns.
  return Render("render-xm", reinterpret_cast<uintptr_t>(in.c_str()), 0, flags, seconds, args.positional[1], nullptr,
                in.c_str());
}

int RunExportWav(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kExportWav, argc, argv, {"--post-fx"}, {}, 1, 1, &args, &exitCode)) return exitCode;
  if (!CheckOutputArgument(kExportWav, args.positional[0], nullptr, &exitCode)) return exitCode;
  // The module as precalc finishes it: the template with every sample slot
  // filled by the synthesizer.
  std::vector<uint8_t> module;
  std::string error;
  if (!BuildFinishedModule(&module, &error)) {
    std::fprintf(stderr, "veltrane export-wav: cannot build the show's module: %s\n", error.c_str());
    return 1;
  }
  SoundPostFx fx;
  if (args.Has("--post-fx")) fx.Configure(kMixRate);
  // The player gets the address of the vector's bytes, so `module` must stay alive and unchanged
  // during the call.
  return Render("export-wav", reinterpret_cast<uintptr_t>(module.data()), module.size(),
                kPlayFromMemory | kPlayStopAtEnd, kLongestSongSeconds, args.positional[0],
                args.Has("--post-fx") ? &fx : nullptr, "the show's module");
}

}  // namespace
