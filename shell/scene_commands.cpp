// Headless commands over the timeline: "frame" draws the show's frame at a
// demo time, "state" prints what that frame reads, and the scene lines of
// "bench". All of them replay the carried state along the frame grid
// instead of drawing the frames before the one they show.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "core/settings.h"
#include "platform/display.h"
#include "platform/memory.h"
#include "render/camera.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/targets.h"
#include "scenes/carried_state.h"
#include "shell/capture.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/frame_grid.h"
#include "shell/precalc.h"
#include "shell/scene_bench.h"

namespace {

// Brings the show's carried state to a chosen demo time and then draws the frame there, prints its
// values, or times frames on the way. "frame" and "state" share the parsing of T and the rate, and
// each makes its last step at exactly T after a replay. The bench instead walks the whole grid
// once, giving every frame inside a scene its state step but drawing just the sampled ones. Demo
// time, camera and carried state are globals, so a replay or a reset has to come before anything
// that reads them.
constexpr double kDefaultFps = 60.0;

// T and --fps of "frame" and "state"; false after reporting the error.
bool ParseTimeAndFps(const Command& command, const ParsedArguments& args, double* t, double* fps, int* exitCode) {
  *exitCode = 2;
  // The comma operator reports the error, drops that call's result and returns false; the exit
  // code stays at the 2 set above.
  if (!ParseNumber(args.positional[0], t)) return CommandLineError(command, "T must be a number"), false;
  *fps = kDefaultFps;
  // The range is tested only after the number has parsed, and without --fps the default set above
  // stands.
  if (args.values.count("--fps") && (!ParseNumber(args.Value("--fps"), fps) || *fps < 1 || *fps > 1000))
    return CommandLineError(command, "--fps needs a number 1..1000"), false;
  // A negative index means that no scene's window holds this time, which would leave the callers
  // without a scene to run.
  if (SceneIndexAt(float(*t)) < 0) {
    CommandLineError(command, "no scene runs at T = " + args.positional[0] +
                                  " (the timeline is 0 < T <= 191.1065; use \"veltrane loading\" before it)");
    return false;
  }
  return true;
}

// --- frame ---

int RunFrameCommand(int argc, char** argv);
const Command kFrame = {
    "frame", "T OUT.png [--fps F] [--size WxH]", "render the show's frame at demo time T headless",
    "Builds all content and renders the frame the show draws at demo time T (0 < T <= 191.1065)\n"
    "when it runs at F frames per second (default 60): the state carried from frame to frame is\n"
    "replayed along that frame grid from the start of the show, the few grid frames before T\n"
    "are drawn (some pictures carry into the next frames), then the frame at exactly T. Before 0\n"
    "the show is still loading: see \"veltrane loading\".\n"
    "  --size WxH  the window size (default 1280x720); the picture is letterboxed into it",
    RunFrameCommand};
const CommandRegistration kRegisterFrame{kFrame};

// All arguments, the output name included, are checked before the display opens, so a mistyped one
// fails before the long content build.
int RunFrameCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kFrame, argc, argv, {}, {"--fps", "--size"}, 2, 2, &args, &exitCode)) return exitCode;
  double t = 0.0, fps = 0.0;
  if (!ParseTimeAndFps(kFrame, args, &t, &fps, &exitCode)) return exitCode;
  int width = renderWidth, height = renderHeight;
  if (args.values.count("--size") && !ParseSize(args.Value("--size"), &width, &height))
    return CommandLineError(kFrame, "--size needs WxH, for instance 1280x720");
  if (!CheckOutputArgument(kFrame, args.positional[1], ".png", &exitCode)) return exitCode;
  if (!OpenContentDisplay("frame", width, height)) return 1;
  BuildSceneContent();

  // The replay stops short of the frame at T itself, which RunScene then steps and draws. Calling
  // the scene's step here as well would advance the carried state twice.
  const int scene = ReplayShowWithLeadIn(t, fps);
  RunScene(*kSceneWindows[scene].scene);
  // Waits until the drawing is complete before the picture is read.
  glFinish();
  return WritePictureAndClose("frame", args.positional[1]);
}

// --- state ---

int RunStateCommand(int argc, char** argv);
const Command kState = {
    "state", "T [--fps F]", "print what the show's frame at demo time T reads, without drawing",
    "Replays the carried state as \"frame\" does and runs the frame's state step at T, then\n"
    "prints one \"name value ...\" line each: t, scene, the camera's eye and target, every object\n"
    "position the frame draws from (\"object i x y z\") and every value carried from frame to\n"
    "frame by its name. Needs no GL.",
    RunStateCommand};
const CommandRegistration kRegisterState{kState};

// Opens no display and builds no content, since the replay and the scene's step work on state
// alone.
int RunStateCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kState, argc, argv, {}, {"--fps"}, 1, 1, &args, &exitCode)) return exitCode;
  double t = 0.0, fps = 0.0;
  if (!ParseTimeAndFps(kState, args, &t, &fps, &exitCode)) return exitCode;

  const int index = ReplayShowTo(t, fps);
  const Scene& scene = *kSceneWindows[index].scene;
  // The step has to run before the report, because the camera, object positions and carried values
  // printed below are those it leaves behind.
  scene.step();
  StateReport report;
  report.Line("t", {demoTime});
  // Scenes are indexed from 0 but shown from 1, here and in the bench lines.
  report.Line("scene", std::to_string(index + 1) + " " + scene.name);
  report.Line("eye", {cameraEye.x, cameraEye.y, cameraEye.z});
  report.Line("target", {cameraTarget.x, cameraTarget.y, cameraTarget.z});
  scene.report(report);
  ReportCarriedState(report);
  std::fputs(report.Text().c_str(), stdout);
  return 0;
}

}  // namespace

// --- bench ---

namespace {

using Clock = std::chrono::steady_clock;

// A steady clock cannot jump when the system time is adjusted, and the result keeps fractions of a
// millisecond.
double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Median and 90th percentile of a non-empty list.
void PrintTimes(const char* label, std::vector<double> ms) {
  // The list came by value, so sorting leaves the caller's samples in their order.
  std::sort(ms.begin(), ms.end());
  const size_t n = ms.size();
  // An even count takes the mean of the middle two: with 4 times, entries 1 and 2.
  const double median = n % 2 ? ms[n / 2] : 0.5 * (ms[n / 2 - 1] + ms[n / 2]);
  // Nearest rank, rounded up: 10 times give (90 + 9) / 10 = 9, so entry 8; a single time gives
  // rank 1, entry 0. An empty list would wrap below zero, hence the non-empty rule.
  const double p90 = ms[std::min(n - 1, size_t((n * 9 + 9) / 10) - 1)];
  std::printf("%-26s median %7.1f ms  p90 %7.1f ms\n", label, median, p90);
  std::fflush(stdout);
}

}  // namespace

// Needs framesPerScene of at least 1, since the reference list is indexed and the sample spacing
// divided by it.
void PrintSceneBench(int framesPerScene) {
  // The window's own cost: one letterboxed copy of a screen-sized target.
  std::vector<double> reference;
  for (int i = 0; i <= framesPerScene; ++i) {
    // Drains earlier work so that it is not charged to this frame; the second glFinish makes the
    // time include the GPU's share and not just the queuing of commands.
    glFinish();
    const Clock::time_point start = Clock::now();
    DrawLetterboxed(kSceneSlot);
    SwapWindowBuffers();
    glFinish();
    if (i > 0) reference.push_back(MillisecondsSince(start));  // the first pays for driver set-up
  }
  std::sort(reference.begin(), reference.end());
  // With an even count this is the upper of the two middle values.
  std::printf("%-26s %9.1f ms\n", "reference frame", reference[reference.size() / 2]);

  // One walk along the 60 fps grid: every frame's state step, and the
  // frames nearest the sample times also drawn and timed.
  std::vector<std::vector<double>> times(kSceneCount);
  // The walk starts at the beginning of the show, so values left by an earlier replay must not
  // leak into it.
  ResetCarriedState();
  FrameGrid grid(kDefaultFps);
  int lastIndex = -1;
  for (;;) {
    grid.Advance();
    const int index = SceneIndexAt(demoTime);
    if (index < 0) {
      if (demoTime > 0.0f) break;  // past the last scene
      continue;                    // the start hold
    }
    if (index != lastIndex) ReturnFreedMemory();  // as the live show does when a scene starts
    lastIndex = index;
    const SceneWindow& window = kSceneWindows[index];
    // The number of samples already taken is also the index of the next one wanted.
    const int next = int(times[index].size());
    // Samples sit in the middle of equal slices: a window from 10 to 20 with 4 frames gives 11.25,
    // 13.75, 16.25 and 18.75.
    const double sample = window.lo + (double(window.hi) - window.lo) * (next + 0.5) / framesPerScene;
    // Frames that are not timed still take their state step, or the later timed ones would draw
    // from stale state. A frame serves one sample at most, so a window with fewer grid frames than
    // samples ends up with a shorter list.
    if (next >= framesPerScene || demoTime < sample) {
      window.scene->step();
      continue;
    }
    glFinish();
    const Clock::time_point start = Clock::now();
    RunScene(*window.scene);
    SwapWindowBuffers();
    glFinish();
    times[index].push_back(MillisecondsSince(start));
  }
  for (int index = 0; index < kSceneCount; ++index) {
    const std::string label = "scene " + std::to_string(index + 1) + " " + kSceneWindows[index].scene->name;
    // A scene that got no sample is listed with 0.0, because PrintTimes cannot take an empty list.
    if (times[index].empty()) times[index].push_back(0.0);
    PrintTimes(label.c_str(), times[index]);
  }
}
