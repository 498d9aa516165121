// Whether a window system is reachable, and the GTK side of it.
#pragma once

#include <string>

// True when a display server can be reached (X11 or Wayland).
bool HasWindowSystem();
// Why none can be: "DISPLAY and WAYLAND_DISPLAY are not set", or which of
// them names a display that cannot be reached; "" when one can.
std::string WindowSystemProblem();

// Initialises GTK once; false without a display. Safe to call repeatedly.
bool EnsureGtk();

// Lets GTK handle whatever it has pending (redraws of hidden windows and so on).
void PumpGtkEvents();
