// The "show" and "check-gl" commands.
#include <cstdio>

#include "core/arguments.h"
#include "core/show_clock.h"
#include "platform/display.h"
#include "platform/window_system.h"
#include "render/gl.h"
#include "render/gl_caps.h"
#include "shell/display.h"
#include "shell/show.h"

namespace {

// These declarations come first because the two Command constants below store the function
// pointers, while the function bodies read the same constants for parsing and error text.
int RunShowCommand(int argc, char** argv);
int RunCheckGlCommand(int argc, char** argv);

const Command kShow = {
    "show", "[--windowed] [--resolution N|WxH] [--no-vsync] [--speed-up] [--no-sound-fx] [--save-soundtrack] [--from T]",
    "run the show without the settings dialog",
    "  --windowed          a captioned window instead of fullscreen\n"
    "  --resolution N|WxH  entry 1..7 of the list (640*480 .. 1280*1024) or a size; default 1280*720\n"
    "  --no-vsync          swap interval 0\n"
    "  --speed-up          do not finish every frame with glFinish\n"
    "  --no-sound-fx       no reverb, compressor and equaliser on the sound\n"
    "  --save-soundtrack   write the finished module to Veltrane.xm\n"
    "  --from T            start at demo time T (0 < T <= 191): the state of the frames before it\n"
    "                      is replayed as at 60 frames per second, the music starts where it is\n"
    "                      heard at T\n"
    "Escape, closing the window, SIGINT, SIGTERM or SIGHUP end the show, the loading screen\n"
    "included; after a signal the exit code is 128 plus its number.",
    RunShowCommand};
const Command kCheckGl = {
    "check-gl", "[--headless]", "open a GL context and report the capability check",
    "Prints \"capability code: N\" (0 when every required extension is present), the renderer,\n"
    "the GL version and the pixel format obtained; exits 0 only for code 0.\n"
#ifdef _WIN32
    "  --headless  the context of a hidden window instead of the show window",
#else
    "  --headless  an offscreen EGL context instead of a window",
#endif
    RunCheckGlCommand};
// Objects in one source file are constructed in the order they are defined, so keeping the
// registrations below kShow and kCheckGl means they receive finished Commands.
const CommandRegistration kRegisterShow{kShow};
const CommandRegistration kRegisterCheckGl{kCheckGl};

int RunShowCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  // A false result ends the command with whatever the parser left in exitCode, which is 0 unless
  // the parser changed it.
  if (!ParseArguments(kShow, argc, argv, {"--windowed", "--no-vsync", "--speed-up", "--no-sound-fx", "--save-soundtrack"},
                      {"--resolution", "--from"}, 0, 0, &args, &exitCode))
    return exitCode;

  DemoSettings settings;
  settings.windowed = args.Has("--windowed");
  settings.vsync = !args.Has("--no-vsync");
  settings.speedUp = args.Has("--speed-up");
  settings.soundPostFx = !args.Has("--no-sound-fx");
  settings.saveSoundtrack = args.Has("--save-soundtrack");
  if (args.values.count("--resolution")) {
    const std::string text = args.Value("--resolution");
    long index = 0;
    // Text that parses as an integer is taken as a list index and not retried as a size, so "720"
    // is refused as out of range. The range check runs on the long, before the narrowing to int.
    // The 7 in the message is literal text and has to follow kResolutionCount.
    if (ParseInteger(text, &index)) {
      if (index < 1 || index > kResolutionCount)
        return CommandLineError(kShow, "resolution index must be 1..7");
      settings.resolutionIndex = static_cast<int>(index);
    } else {
      int w = 0, h = 0;
      if (!ParseSize(text, &w, &h)) return CommandLineError(kShow, "resolution \"" + text + "\" is not N or WxH");
      // A result of 0 is treated as a size outside the list, and then the typed width and height
      // carry it. For a listed size the index alone is enough and the typed fields keep their
      // defaults.
      settings.resolutionIndex = ParseResolutionText(text, &w, &h);
      if (settings.resolutionIndex == 0) {
        settings.typedWidth = w;
        settings.typedHeight = h;
      }
    }
  }

  // The initial 0.0 is what RunShowFrom receives when --from is absent; an explicit 0 is refused
  // below.
  double from = 0.0;
  // The test is written as !(from > 0.0) because comparisons with NaN are false: NaN is refused
  // here, while from <= 0.0 would let it through.
  if (args.values.count("--from") &&
      (!ParseNumber(args.Value("--from"), &from) || !(from > 0.0) || from > double(kTimelineEnd)))
    return CommandLineError(kShow, "--from needs a demo time above 0, at most 191");

  // This comes after all the argument checks, so a mistyped option is reported even on a machine
  // without a display.
  if (!HasWindowSystem()) {
    std::fprintf(stderr, "veltrane show: no display to open the show window on (%s)\n", WindowSystemProblem().c_str());
    return 1;
  }
  return RunShowFrom(settings, from);
}

int RunCheckGlCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kCheckGl, argc, argv, {"--headless"}, {}, 0, 0, &args, &exitCode)) return exitCode;

  bool opened;
  if (args.Has("--headless")) {
    opened = OpenHeadlessDisplay(renderWidth, renderHeight);
  } else {
    // The window system matters in this branch alone; --headless skips the test and so can run
    // without a display.
    if (!HasWindowSystem()) {
      std::fprintf(stderr, "veltrane check-gl: no display for a window (%s); try --headless\n",
                   WindowSystemProblem().c_str());
      return 1;
    }
    DemoSettings settings;
    settings.windowed = true;
    opened = OpenDisplay(settings);
  }
  if (!opened) return 1;

  // The capability check, the pixel format query and the glGetString calls all need the context
  // opened above, so they stay ahead of CloseDisplay.
  const int code = CheckGlCapabilities();
  const PixelFormat got = ObtainedPixelFormat();
  std::printf("capability code: %d\n", code);
  if (code != 0) std::printf("missing: %s\n", CapabilityMessage(code).c_str());
  // The renderer and version are printed for a failing code too, so the report shows which driver
  // lacks the extension.
  std::printf("renderer: %s\nversion: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  std::printf("pixel format: %d colour bits, %d depth bits, %d stencil bits, %s\n", got.colourBits, got.depthBits,
              got.stencilBits, got.doubleBuffered ? "double-buffered" : "single-buffered");
  CloseDisplay();
  // Any nonzero capability code becomes exit code 1, the same as a failed open; a caller that
  // needs the code itself has to read the printed line.
  return code == 0 ? 0 : 1;
}

}  // namespace
