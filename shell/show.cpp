// The Start handler's sequence.
#include "shell/show.h"

#include "music/sound.h"
#include "platform/message_box.h"
#include "render/gl_caps.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/precalc.h"

int capabilityCode = 0;

int RunShow(const DemoSettings& settings) {
  demoSettings = settings;
  if (!OpenDisplay(settings)) return 1;

  capabilityCode = CheckGlCapabilities();
  if (capabilityCode == 0) {
    RunPrecalc();
    RunDemoLoop();
    PlayModule(0, 0, 0, nullptr);
  }
  CloseDisplay();

  if (capabilityCode != 0) {
    ShowMessageBox(CapabilityMessage(capabilityCode).c_str(), "ERROR", MessageIcon::Exclamation,
                   MessageButtons::Ok);
    return 1;
  }
  return 0;
}
