// The quit signals through sigaction. One set of handlers at a time.
#include "platform/quit_signals.h"

#include <signal.h>

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kQuitSignals / sizeof kQuitSignals[0];

void (*volatile handler)(int) = nullptr;

void OnQuitSignal(int signal) {
  if (handler) handler(signal);
}

}  // namespace

struct QuitSignals::Saved {
  struct sigaction previous[kSignalCount];
  void (*previousHandler)(int);
};

QuitSignals::QuitSignals(void (*onSignal)(int signal)) : saved_(new Saved) {
  saved_->previousHandler = handler;
  // Set before the handlers are installed, so that a signal arriving during the loop already finds
  // its callback.
  handler = onSignal;
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // System calls that can be restarted resume after the handler instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kQuitSignals[i], &action, &saved_->previous[i]);
}

// Nested objects must go in reverse order of construction, since each puts back the handlers and
// callback it found.
QuitSignals::~QuitSignals() {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kQuitSignals[i], &saved_->previous[i], nullptr);
  handler = saved_->previousHandler;
}

bool IsQuitSignal(int signal) {
  for (int s : kQuitSignals)
    if (s == signal) return true;
  return false;
}
