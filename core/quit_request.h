// A request to end the show, remembered from the moment it comes until the
// show can act on it: a signal, the window closed or Escape pressed, or the
// window lost. The demo loop acts on it at its next pass; the loading screen
// at once between pictures, otherwise at the end of the current loading step.
#pragma once

enum class QuitReason {
  NotRequested,
  User,        // the window closed, or Escape
  Signal,      // SIGINT, SIGTERM or SIGHUP
  WindowLost,  // the window or its GL context went away from outside
};

// Safe to call from a signal handler. The first request is kept, except
// that the loss of the window replaces a politer reason: it needs saying.
void RequestQuit(QuitReason reason, int signal = 0);
bool QuitRequested();
QuitReason QuitRequestReason();
int QuitRequestSignal();  // the signal's number, 0 unless a signal asked
// Forgets the request (the start of a show).
void ClearQuitRequest();
