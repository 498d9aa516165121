// The quit signals on Windows: SIGINT and SIGTERM through the C library
// (Ctrl-C in the console, raise), and the console's own events: Ctrl-Break
// as SIGINT; closing the console, logging off and shutting down as
// SIGTERM. The console's handler runs on a thread of the system's.
#include "platform/quit_signals.h"

#include <windows.h>

#include <csignal>

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
constexpr int kSignalCount = sizeof kQuitSignals / sizeof kQuitSignals[0];

void (*volatile handler)(int) = nullptr;

// The C library puts a signal back to its default before calling the
// handler: it is set again first.
void OnQuitSignal(int signal) {
  std::signal(signal, OnQuitSignal);
  if (handler) handler(signal);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  void (*call)(int) = handler;
  if (!call || event == CTRL_C_EVENT) return FALSE;  // Ctrl-C comes as SIGINT
  call(event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
  return TRUE;
}

}  // namespace

struct QuitSignals::Saved {
  void (*previous[kSignalCount])(int);
  void (*previousHandler)(int);
};

QuitSignals::QuitSignals(void (*onSignal)(int signal)) : saved_(new Saved) {
  saved_->previousHandler = handler;
  handler = onSignal;
  for (int i = 0; i < kSignalCount; ++i) saved_->previous[i] = std::signal(kQuitSignals[i], OnQuitSignal);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

QuitSignals::~QuitSignals() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  for (int i = 0; i < kSignalCount; ++i) std::signal(kQuitSignals[i], saved_->previous[i]);
  handler = saved_->previousHandler;
}

bool IsQuitSignal(int signal) {
  for (int s : kQuitSignals)
    if (s == signal) return true;
  return false;
}
