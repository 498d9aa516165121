// Interrupts of a long command (Ctrl-C, a termination request: the quit
// signals): while an InterruptCatcher lives they only raise a flag that the
// command polls, so that it can finish what it has written; and a write
// into a pipe whose reader has gone fails instead of ending the process.
#pragma once

#include "platform/quit_signals.h"

class InterruptCatcher {
 public:
  InterruptCatcher();  // clears the flag
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

 private:
  QuitSignals signals_;
  void (*previousPipeHandler_)(int) = nullptr;
};

// 0, or the number of the signal caught (SIGINT 2, SIGTERM 15, SIGHUP 1);
// the command exits with 128 plus it, as a shell reports such an ending.
int InterruptSignal();
// Takes `signal` as caught, unless one already was (a helper process that a
// signal ended passes it on).
void NoteInterrupt(int signal);

// True when standard error is a terminal (progress drawn in place).
bool StderrIsTerminal();
