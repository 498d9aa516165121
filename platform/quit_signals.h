// The signals that ask a running program to end (SIGINT, SIGTERM, SIGHUP),
// turned into a call instead of the end of the process.
#pragma once

#include <memory>

// While an object lives, each of the signals calls `onSignal` with its
// number, from the signal handler: it must only set flags. The handlers
// before it come back when it goes.
class QuitSignals {
 public:
  explicit QuitSignals(void (*onSignal)(int signal));
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// True for the signals above (a helper process ended by one was asked to
// quit with the rest of its process group).
bool IsQuitSignal(int signal);
