// Whether a window system is reachable, and the GTK side of it.
#pragma once

// True when a display server can be reached (X11 or Wayland).
bool HasWindowSystem();

// Initialises GTK once; false without a display. Safe to call repeatedly.
bool EnsureGtk();

// Lets GTK handle whatever it has pending (redraws of hidden windows and so on).
void PumpGtkEvents();
