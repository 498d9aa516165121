#include "platform/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

// A windows program gets no standard handles from a console it was started
// in; only redirected ones. Each missing one is opened on the caller's
// console, if there is one, and made the process's own, so that the
// programs it starts write there too.
void UseCallersConsole() {
  const auto usable = [](DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE;
  };
  const bool output = usable(STD_OUTPUT_HANDLE), error = usable(STD_ERROR_HANDLE);
  if ((output && error) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!output && std::freopen("CONOUT$", "w", stdout))
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
  if (!error && std::freopen("CONOUT$", "w", stderr))
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
}

void UseBinaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }
