// The Start handler's sequence.
#include "shell/show.h"

#include "core/quit_request.h"
#include "music/sound.h"
#include "platform/message_box.h"
#include "platform/quit_signals.h"
#include "render/gl_caps.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/frame_grid.h"
#include "shell/precalc.h"

// Runs the show from opening the display to an exit code, stopping early if a capability is
// missing or a quit arrives during the build. A late start replays the state first and hands the
// resulting clock to the demo loop. Messages are held back until the display is closed, and the
// exit code then comes from the capability check or the recorded quit reason.
int capabilityCode = 0;

namespace {

constexpr double kFromFps = 60.0;

// Only records the request; the precalc steps poll for it between their runs.
void OnQuitSignal(int signal) { RequestQuit(QuitReason::Signal, signal); }

// After the display is closed: the loss of the window is said, a signal
// gives the shell's code for it.
int QuitExitCode() {
  switch (QuitRequestReason()) {
    case QuitReason::WindowLost:
      ShowMessageBox("The show window was lost; the show ends.", "ERROR", MessageIcon::Exclamation,
                     MessageButtons::Ok);
      return 1;
    case QuitReason::Signal:
      // For example, SIGINT is signal 2 and gives 130.
      return 128 + QuitRequestSignal();
    default:
      return 0;
  }
}

}  // namespace

int RunShow(const DemoSettings& settings) { return RunShowFrom(settings, 0.0); }

int RunShowFrom(const DemoSettings& settings, double fromTime) {
  demoSettings = settings;
  // A request left from an earlier run would otherwise end this one at once.
  ClearQuitRequest();
  const QuitSignals signals(OnQuitSignal);
  if (!OpenDisplay(settings)) return 1;

  capabilityCode = CheckGlCapabilities();
  if (capabilityCode == 0) {
    if (RunPrecalc()) {
      if (fromTime > 0.0) {
        ReplayShowTo(fromTime, kFromFps);
        const DemoLoopStart start = {lastTick, clockBase};  // the grid pass that reached fromTime
        RunDemoLoop(nullptr, &start);
      } else {
        RunDemoLoop();
      }
    }
    PlayModule(0, 0, 0, nullptr);
  }
  CloseDisplay();

  if (capabilityCode != 0) {
    ShowMessageBox(CapabilityMessage(capabilityCode).c_str(), "ERROR", MessageIcon::Exclamation,
                   MessageButtons::Ok);
    return 1;
  }
  return QuitExitCode();
}
