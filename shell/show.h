// Running the show once, as the Start handler does after the dialog ended.
#pragma once

#include "core/settings.h"

// Opens the display, checks the GL capabilities, builds the content, runs
// the demo loop, stops the music, closes the display and names a missing
// extension. SIGINT, SIGTERM and SIGHUP meanwhile end the show as a quit
// does. Returns 0 when the show ran or the user quit, 1 when it could not
// start or its window was lost (said in a message), 128 + the signal's
// number after a signal.
int RunShow(const DemoSettings& settings);
// The same starting at demo time fromTime (> 0): the carried state of the
// frames before it replayed on the 60 fps frame grid, the music started at
// the frame heard there.
int RunShowFrom(const DemoSettings& settings, double fromTime);

// Result of the last capability check: 0, or the code 1..8 of the first
// missing extension.
extern int capabilityCode;
