// SIGINT and SIGTERM raise the flag; SIGPIPE is ignored (the write fails
// with EPIPE).
#include "platform/interrupt.h"

#include <signal.h>
#include <unistd.h>

namespace {

// The signal handler stores the number of the last signal in one flag, which InterruptSignal
// reads. The constructor saves the previous signal actions in file-level variables and the
// destructor puts them back, so the lifetimes of two catchers must not overlap.
volatile sig_atomic_t interruptSignal = 0;

void OnInterrupt(int signo) { interruptSignal = signo; }

struct sigaction oldInt = {}, oldTerm = {}, oldPipe = {};

}  // namespace

InterruptCatcher::InterruptCatcher() {
  // Cleared before the handlers go in; cleared afterwards, it could wipe out a signal that had
  // just arrived.
  interruptSignal = 0;
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &oldInt);
  sigaction(SIGTERM, &action, &oldTerm);
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &oldPipe);
}

InterruptCatcher::~InterruptCatcher() {
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);
}

int InterruptSignal() { return interruptSignal; }

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }
