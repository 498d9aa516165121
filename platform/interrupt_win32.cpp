// Ctrl-C and Ctrl-Break in the console raise the flag as SIGINT; closing
// the console or logging off as SIGTERM. A write into a pipe whose reader
// has gone fails by itself on Windows.
#include "platform/interrupt.h"

#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdio>

namespace {

volatile LONG interruptSignal = 0;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  InterlockedExchange(&interruptSignal, event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
  return TRUE;
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
  InterlockedExchange(&interruptSignal, 0);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

InterruptCatcher::~InterruptCatcher() { SetConsoleCtrlHandler(OnConsoleEvent, FALSE); }

int InterruptSignal() { return static_cast<int>(InterlockedCompareExchange(&interruptSignal, 0, 0)); }

bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
