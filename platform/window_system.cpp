// Display detection and GTK start-up.
#include "platform/window_system.h"

#include <gtk/gtk.h>

#include <cstdlib>

bool HasWindowSystem() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
  return EnsureGtk();
}

std::string WindowSystemProblem() {
  if (HasWindowSystem()) return "";
  std::string named;
  // An empty variable counts as unset. With only DISPLAY set, to ":5", the text is DISPLAY=":5"
  // cannot be reached.
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    if (!named.empty()) named += " and ";
    named += std::string(variable) + "=\"" + value + "\"";
  }
  return named.empty() ? "DISPLAY and WAYLAND_DISPLAY are not set" : named + " cannot be reached";
}

bool EnsureGtk() {
  // The first outcome holds for the whole process: after a failure, a display variable set later
  // is not tried, and HasWindowSystem stays false.
  static int state = 0;  // 0 untried, 1 ready, -1 failed
  if (state == 0) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
      state = -1;
    else
      state = gtk_init_check(nullptr, nullptr) ? 1 : -1;
  }
  return state == 1;
}

void PumpGtkEvents() {
  // GTK must be initialised before its event queue is touched; without a display there is nothing
  // to pump.
  if (!EnsureGtk()) return;
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}
