#include "platform/console.h"

#include <windows.h>

#include <cstdio>

// A windows program gets no standard handles from a console it was started
// in; only redirected ones. Each missing one is opened on the caller's
// console, if there is one.
void UseCallersConsole() {
  const auto usable = [](DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE;
  };
  const bool output = usable(STD_OUTPUT_HANDLE), error = usable(STD_ERROR_HANDLE);
  if ((output && error) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!output) std::freopen("CONOUT$", "w", stdout);
  if (!error) std::freopen("CONOUT$", "w", stderr);
}
