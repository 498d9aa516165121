// Headless commands over the whole content build: "bench", "loading" and
// "frame".
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/arguments.h"
#include "platform/clock.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/state.h"
#include "render/targets.h"
#include "shell/capture.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/loading_screen.h"
#include "shell/precalc.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A headless window of the render size with the capability check done.
bool OpenContentDisplay(const char* command) { return OpenHeadlessCommandDisplay(command, renderWidth, renderHeight); }

// Writes the window's picture, closes the display; the command's exit code.
int WritePictureAndClose(const char* command, const std::string& path) {
  std::string error;
  const bool written = WriteWindowPng(path, &error);
  CloseDisplay();
  if (written) return 0;
  std::fprintf(stderr, "veltrane %s: %s\n", command, error.c_str());
  return 1;
}

// --- bench ---

int RunBenchCommand(int argc, char** argv);
const Command kBench = {
    "bench", "[--frames N]", "build all content headless and time each precalc stage and a few frames",
    "Prints one line per precalc stage with its wall time, the total, then the mean time of a\n"
    "loading-screen frame and of an outro frame at 1280 x 720 over N frames (default 10).",
    RunBenchCommand};
const CommandRegistration kRegisterBench{kBench};

struct StageTimer {
  Clock::time_point last = Clock::now();
  double total = 0.0;
};

void PrintStage(const PrecalcStep& step, void* user) {
  StageTimer& timer = *static_cast<StageTimer*>(user);
  const double ms = MillisecondsSince(timer.last);
  timer.total += ms;
  std::printf("%-22s %9.1f ms\n", step.name, ms);
  std::fflush(stdout);
  timer.last = Clock::now();
}

template <typename Draw>
double MeanFrameMilliseconds(int frames, Draw draw) {
  draw(0);  // the first frame pays for shader and texture set-up in the driver
  glFinish();
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    draw(i);
    glFinish();
  }
  return MillisecondsSince(start) / frames;
}

int RunBenchCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kBench, argc, argv, {}, {"--frames"}, 0, 0, &args, &exitCode)) return exitCode;
  long frames = 10;
  if (args.values.count("--frames") && (!ParseInteger(args.Value("--frames"), &frames) || frames < 1))
    return CommandLineError(kBench, "--frames needs a positive number");
  if (!OpenContentDisplay("bench")) return 1;

  StageTimer timer;
  BuildAllContent(PrintStage, &timer);
  std::printf("%-22s %9.1f ms\n", "total", timer.total);

  const double loading = MeanFrameMilliseconds(int(frames), [](int i) {
    DrawLoadingPicture(50 + i % 50);
    CrossFadeFromSnapshot(0.5f);
  });
  const double outro = MeanFrameMilliseconds(int(frames), [&](int i) { DrawLoadingOutroFrame(float(i) / frames); });
  std::printf("%-22s %9.1f ms\n%-22s %9.1f ms\n", "loading frame", loading, "outro frame", outro);
  CloseDisplay();
  return 0;
}

// --- loading ---

int RunLoadingCommand(int argc, char** argv);
const Command kLoading = {
    "loading", "P OUT.png [--fade X] [--outro]", "render the loading screen at progress P headless",
    "Builds the loading screen's content and writes the picture the window shows at progress P\n"
    "(0..100) at 1280 x 720.\n"
    "  --fade X  the cross-fade towards that picture at X (0..1) from the black first snapshot\n"
    "  --outro   P is the outro's progress instead (0..100 percent of its 1.66 s)",
    RunLoadingCommand};
const CommandRegistration kRegisterLoading{kLoading};

// Runs the precalc steps up to and including the loading object.
void BuildLoadingContent() {
  int count = 0;
  const PrecalcStep* steps = PrecalcSteps(&count);
  for (int i = 0; i < count; ++i) {
    steps[i].run();
    if (steps[i].progress > 0) break;  // the first progress point needs nothing more
  }
}

int RunLoadingCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kLoading, argc, argv, {"--outro"}, {"--fade"}, 2, 2, &args, &exitCode)) return exitCode;
  long percent = 0;
  if (!ParseInteger(args.positional[0], &percent) || percent < 0 || percent > 100)
    return CommandLineError(kLoading, "P must be a whole number 0..100");
  double fade = 1.0;
  if (args.values.count("--fade") && (!ParseNumber(args.Value("--fade"), &fade) || fade < 0 || fade > 1))
    return CommandLineError(kLoading, "--fade needs a number 0..1");
  if (!OpenContentDisplay("loading")) return 1;

  BuildLoadingContent();
  if (args.Has("--outro")) {
    DrawLoadingOutroFrame(float(percent / 100.0));
  } else {
    DrawLoadingPicture(int(percent));
    CrossFadeFromSnapshot(float(fade));
  }
  return WritePictureAndClose("loading", args.positional[1]);
}

// --- frame ---

int RunFrameCommand(int argc, char** argv);
const Command kFrame = {
    "frame", "T OUT.png [--fps F]", "render the show's frame at demo time T headless",
    "Builds all content and renders, at 1280 x 720, the frame the show draws at demo time T\n"
    "(0 < T <= 191.1065). Scene state that accumulates from frame to frame is advanced from the\n"
    "start of T's scene as at F frames per second (default 60). Before 0 the show is still\n"
    "loading: see \"veltrane loading\".",
    RunFrameCommand};
const CommandRegistration kRegisterFrame{kFrame};

int RunFrameCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kFrame, argc, argv, {}, {"--fps"}, 2, 2, &args, &exitCode)) return exitCode;
  double t = 0.0, fps = 60.0;
  if (!ParseNumber(args.positional[0], &t)) return CommandLineError(kFrame, "T must be a number");
  if (args.values.count("--fps") && (!ParseNumber(args.Value("--fps"), &fps) || fps < 1 || fps > 1000))
    return CommandLineError(kFrame, "--fps needs a number 1..1000");
  const int scene = SceneIndexAt(float(t));
  if (scene < 0)
    return CommandLineError(kFrame, "no scene runs at T = " + args.positional[0] +
                                        " (the timeline is 0 < T <= 191.1065; use \"veltrane loading\" before it)");
  if (!OpenContentDisplay("frame")) return 1;
  BuildAllContent();

  // Frames at T, T - dt, T - 2 dt, ... back to just after the scene's start,
  // drawn oldest first with the clock globals as the demo loop sets them.
  const double frameMillis = 1000.0 / fps;
  const double dt = frameMillis * double(kDemoTimePerMilli);
  const double lo = kSceneWindows[scene].lo;
  const long frames = std::max(1L, long(std::ceil((t - lo) / dt - 1e-9)));
  deltaMillis = uint32_t(std::lround(frameMillis));
  frameStep = float(frameMillis * double(kFrameStepPerMilli));
  for (long k = frames - 1; k >= 0; --k) {
    demoTime = float(t - double(k) * dt);
    if (SceneIndexAt(demoTime) != scene) continue;
    kSceneWindows[scene].run();
  }
  glFinish();

  return WritePictureAndClose("frame", args.positional[1]);
}

}  // namespace
