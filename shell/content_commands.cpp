// Headless commands over the whole content build: "bench" and "loading".
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/arguments.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/state.h"
#include "render/targets.h"
#include "shell/capture.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/loading_object.h"
#include "shell/loading_screen.h"
#include "shell/precalc.h"
#include "shell/scene_bench.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the content build headless, either to time it or to save one loading-screen picture. Bench
// builds everything, with a callback that prints each stage, then averages loading and outro
// frames and hands over to the scene bench. Loading runs just enough build steps for the loading
// screen, draws one frame and writes it out. Both check their arguments before opening a display,
// and draw only after the build.
double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// --- bench ---

int RunBenchCommand(int argc, char** argv);
// The record needs the function's address and the function needs the record for its error
// messages, so RunBenchCommand is declared ahead.
const Command kBench = {
    "bench", "[--frames N] [--scenes]", "build all content headless and time each precalc stage and a few frames",
    "Prints one line per precalc stage with its wall time, the resident memory after it and\n"
    "the peak so far, the total, the mean time of a\n"
    "loading-screen frame and of an outro frame over N frames (default 10), the loading frame\n"
    "with its object drawn by fixed-function lighting (the cost floor), then a reference\n"
    "frame (one letterboxed copy and the present) and, per scene, the median and 90th\n"
    "percentile of N frames spread across its window (default 20), all at 1280 x 720.\n"
    "  --scenes  only the reference and scene lines",
    RunBenchCommand};
const CommandRegistration kRegisterBench{kBench};

// Reaches PrintStage through its void* user argument; the first stage is measured from the timer's
// construction.
struct StageTimer {
  Clock::time_point last = Clock::now();
  double total = 0.0;
};

// Times a stage as the gap since the previous call. The clock is read again last, so the memory
// query and the printing count towards no stage, and total is the sum of the stages, not the whole
// elapsed time.
void PrintStage(const PrecalcStep& step, void* user) {
  StageTimer& timer = *static_cast<StageTimer*>(user);
  const double ms = MillisecondsSince(timer.last);
  timer.total += ms;
  double resident, peak;
  ResidentMemoryMegabytes(&resident, &peak);
  std::printf("%-22s %9.1f ms %8.1f MB resident, peak %.1f MB\n", step.name, ms, resident, peak);
  std::fflush(stdout);
  timer.last = Clock::now();
}

// Times frames after one untimed warm-up draw. glFinish waits until the GL work is complete, so
// queued rendering is counted in the mean. Index 0 is drawn twice, and frames must be above zero
// because it is the divisor.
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
  if (!ParseArguments(kBench, argc, argv, {"--scenes"}, {"--frames"}, 0, 0, &args, &exitCode)) return exitCode;
  // Without --frames the loading and outro means use 10 frames and the scenes 20; --frames 50 sets
  // both to 50.
  long frames = 10, sceneFrames = 20;
  if (args.values.count("--frames")) {
    if (!ParseInteger(args.Value("--frames"), &frames) || frames < 1 || frames > 100000)
      return CommandLineError(kBench, "--frames needs a positive number");
    sceneFrames = frames;
  }
  if (!OpenContentDisplay("bench")) return 1;

  // This path times no stages and draws no loading frames, so the loading object is released
  // straight after the build.
  if (args.Has("--scenes")) {
    BuildAllContent();
    ReleaseLoadingObject();
    PrintSceneBench(int(sceneFrames));
    CloseDisplay();
    return 0;
  }
  StageTimer timer;
  BuildAllContent(PrintStage, &timer);
  double resident, peak;
  ResidentMemoryMegabytes(&resident, &peak);
  std::printf("%-22s %9.1f ms %8.1f MB resident, peak %.1f MB\n", "total", timer.total, resident, peak);

  // Progress runs 50..99 and starts over: frame 0 draws 50, frame 49 draws 99, frame 50 draws 50
  // again.
  const double loading = MeanFrameMilliseconds(int(frames), [](int i) {
    DrawLoadingPicture(50 + i % 50);
    CrossFadeFromSnapshot(0.5f);
  });
  // With 10 frames the outro progress goes from 0.0 in steps of 0.1 to 0.9; it never reaches 1.
  const double outro = MeanFrameMilliseconds(int(frames), [&](int i) { DrawLoadingOutroFrame(float(i) / frames); });
  // The same loading frames with the object's mesh drawn by fixed-function
  // lighting: what the object costs at least.
  SetLoadingObjectPath(LoadingObjectPath::FixedFunction);
  const double fixedFunction = MeanFrameMilliseconds(int(frames), [](int i) {
    DrawLoadingPicture(50 + i % 50);
    CrossFadeFromSnapshot(0.5f);
  });
  SetLoadingObjectPath(LoadingObjectPath::Baked);
  std::printf("%-22s %9.1f ms%s\n%-22s %9.1f ms\n%-22s %9.1f ms\n", "loading frame", loading,
              LoadingObjectBaked() ? "" : " (drawn directly: no transform feedback)", "outro frame", outro,
              "fixed-function frame", fixedFunction);
  // As after the live show's outro.
  ReleaseLoadingObject();
  ResidentMemoryMegabytes(&resident, &peak);
  std::printf("%-22s %8.1f MB resident, peak %.1f MB\n", "loader released", resident, peak);
  PrintSceneBench(int(sceneFrames));
  ResidentMemoryMegabytes(&resident, &peak);
  std::printf("%-22s %8.1f MB resident, peak %.1f MB\n", "after the scenes", resident, peak);
  CloseDisplay();
  return 0;
}

// --- loading ---

int RunLoadingCommand(int argc, char** argv);
const Command kLoading = {
    "loading", "P OUT.png [--fade X] [--outro] [--direct] [--size WxH]",
    "render the loading screen at progress P headless",
    "Builds the loading screen's content and writes the picture the window shows at progress P\n"
    "(0..100).\n"
    "  --fade X    the cross-fade towards that picture at X (0..1) from the black first snapshot\n"
    "  --outro     P is the outro's progress instead (0..100 percent of its 1.66 s)\n"
    "  --direct    draw the loading object with its program's texture fetches per vertex, not\n"
    "              from the per-vertex values computed at precalc\n"
    "  --size WxH  the window size (default 1280x720); the picture is letterboxed into it",
    RunLoadingCommand};
const CommandRegistration kRegisterLoading{kLoading};

// Runs the precalc steps up to and including the loading object.
void BuildLoadingContent() {
  int count = 0;
  const PrecalcStep* steps = PrecalcSteps(&count);
  for (int i = 0; i < count; ++i) {
    steps[i].run();
    // Tested after the step has run, so the first step with a progress above 0 is itself built and
    // is the last one.
    if (steps[i].progress > 0) break;  // the first progress point needs nothing more
  }
}

int RunLoadingCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kLoading, argc, argv, {"--outro", "--direct"}, {"--fade", "--size"}, 2, 2, &args, &exitCode))
    return exitCode;
  long percent = 0;
  if (!ParseInteger(args.positional[0], &percent) || percent < 0 || percent > 100)
    return CommandLineError(kLoading, "P must be a whole number 0..100");
  double fade = 1.0;
  if (args.values.count("--fade") && (!ParseNumber(args.Value("--fade"), &fade) || fade < 0 || fade > 1))
    return CommandLineError(kLoading, "--fade needs a number 0..1");
  int width = renderWidth, height = renderHeight;
  if (args.values.count("--size") && !ParseSize(args.Value("--size"), &width, &height))
    return CommandLineError(kLoading, "--size needs WxH, for instance 1280x720");
  // The output name is checked before the display opens, so a bad one costs no build and leaves
  // nothing to close.
  if (!CheckOutputArgument(kLoading, args.positional[1], ".png", &exitCode)) return exitCode;
  if (!OpenContentDisplay("loading", width, height)) return 1;

  // With --direct the source is asked for before the build and the drawing path is switched after
  // it, so the two calls stay on either side of BuildLoadingContent.
  KeepLoadingObjectSource(args.Has("--direct"));
  BuildLoadingContent();
  if (args.Has("--direct")) SetLoadingObjectPath(LoadingObjectPath::Direct);
  if (args.Has("--outro")) {
    // P is scaled to a fraction here: 50 becomes outro progress 0.5, and --fade has no effect.
    DrawLoadingOutroFrame(float(percent / 100.0));
  } else {
    DrawLoadingPicture(int(percent));
    CrossFadeFromSnapshot(float(fade));
  }
  return WritePictureAndClose("loading", args.positional[1]);
}

}  // namespace
