#include "platform/interrupt.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<int> interruptSignal{0};  // lock-free: written from a signal handler

void OnInterrupt(int signal) { interruptSignal.store(signal); }

}  // namespace

InterruptCatcher::InterruptCatcher() : signals_(OnInterrupt) {
  interruptSignal.store(0);
#ifdef SIGPIPE  // Windows has no such signal: the write fails by itself there
  previousPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
#endif
}

InterruptCatcher::~InterruptCatcher() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, previousPipeHandler_);
#endif
}

int InterruptSignal() { return interruptSignal.load(); }

void NoteInterrupt(int signal) {
  int none = 0;
  interruptSignal.compare_exchange_strong(none, signal);
}

bool StderrIsTerminal() { return isatty(fileno(stderr)) == 1; }
