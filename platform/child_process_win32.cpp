// Child processes with CreateProcess: other programs in a process group of
// their own (so that Ctrl-C in the console does not reach them), copies of
// this program with pipes on their standard input and output.
#include "platform/child_process.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/win32.h"

namespace {

// Builds a quoted command line and a set of inheritable standard handles, starts children with
// CreateProcess and waits on their process handles. ProgramProcess holds the raw handles of the
// process and of its input pipe, while a ChildProcess describes a copy of this program. The usual
// order is start, write, close the input, then wait; Wait, Kill and WaitForChild close what is
// still open. A value of -1 marks something closed or finished, so the closing functions can be
// called repeatedly.
bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// One argument as the C runtime's command-line parser reads it back:
// quoted when it holds blanks or quotes, with the backslashes that precede
// a quote doubled.
void AppendQuoted(std::string& line, const std::string& argument) {
  if (!line.empty()) line += ' ';
  // An empty argument falls through to the quotes, since without them it would vanish from the
  // line.
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
    line += argument;
    return;
  }
  line += '"';
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes escape only when a quote follows. So a"b becomes "a\"b" (2 * 0 + 1 backslashes),
    // while the one in a\b c is copied as it is.
    line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, '\\');
  line += '"';
}

HANDLE Handle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

// The program's own folder first (ffmpeg.exe put beside veltrane.exe), then
// every folder of PATH.
std::string FindProgram(const char* name) {
  std::string file = name;
  if (file.size() < 4 || _stricmp(file.c_str() + file.size() - 4, ".exe") != 0) file += ".exe";
  std::vector<std::string> folders;
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  // A path that does not fit is cut and its length reported as MAX_PATH, so that value counts as a
  // failure and the program's own folder is left out of the search.
  if (n > 0 && n < MAX_PATH) {
    std::string own(self, n);
    folders.push_back(own.substr(0, own.find_last_of("\\/")));
  }
  if (const char* path = std::getenv("PATH")) {
    std::string list = path;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      std::string folder = list.substr(start, end - start);
      // An entry may be written in quotes, which are not part of the folder's name. Empty entries
      // are dropped below and do not mean the current folder, as they do on POSIX.
      if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') folder = folder.substr(1, folder.size() - 2);
      if (!folder.empty()) folders.push_back(folder);
      start = end + 1;
    }
  }
  for (const std::string& folder : folders) {
    const std::string candidate = folder + "\\" + file;
    if (IsFile(candidate)) return candidate;
  }
  return "";
}

bool ProgramProcess::Start(const std::string& program, const std::vector<std::string>& arguments, bool pipeInput,
                         std::string* error) {
  Kill();
  name_ = program.substr(program.find_last_of("\\/") + 1);
  if (name_.size() > 4 && _stricmp(name_.c_str() + name_.size() - 4, ".exe") == 0) name_.resize(name_.size() - 4);

  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE childInput = INVALID_HANDLE_VALUE, ourEnd = INVALID_HANDLE_VALUE;
  if (pipeInput) {
    if (!CreatePipe(&childInput, &ourEnd, &inherited, 1 << 20)) {
      *error = "no pipe to " + name_ + ": " + SystemErrorText(GetLastError());
      return false;
    }
    // CreatePipe made both ends inheritable. If the child got a copy of the writing end, it would
    // never see the end of its input, as the pipe would still have a writer after CloseInput.
    SetHandleInformation(ourEnd, HANDLE_FLAG_INHERIT, 0);
  } else {
    childInput = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                             nullptr);
  }

  std::string line;
  AppendQuoted(line, program);
  for (const std::string& a : arguments) AppendQuoted(line, a);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info = {};
  const BOOL started = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
  // Read at once, as the CloseHandle calls below may overwrite it.
  const DWORD startError = GetLastError();
  // The child has its own copy by now. Ours would keep the reading side open after the child has
  // ended, and Write would not fail.
  if (childInput != INVALID_HANDLE_VALUE) CloseHandle(childInput);
  if (!started) {
    if (ourEnd != INVALID_HANDLE_VALUE) CloseHandle(ourEnd);
    *error = "cannot start " + program + ": " + SystemErrorText(startError);
    return false;
  }
  CloseHandle(info.hThread);
  process_ = reinterpret_cast<intptr_t>(info.hProcess);
  input_ = pipeInput ? reinterpret_cast<intptr_t>(ourEnd) : -1;
  return true;
}

bool ProgramProcess::Write(const void* data, size_t size, std::string* error) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    DWORD written = 0;
    // WriteFile takes a 32-bit count, and 4 GiB cast directly would become 0, so the data goes out
    // in steps of at most 1 GiB.
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    if (input_ == -1 || !WriteFile(Handle(input_), bytes, chunk, &written, nullptr) || written == 0) {
      const DWORD code = input_ == -1 ? ERROR_BROKEN_PIPE : GetLastError();
      *error = code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA ? "closed" : SystemErrorText(code);
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

void ProgramProcess::CloseInput() {
  if (input_ != -1) CloseHandle(Handle(input_));
  input_ = -1;
}

bool ProgramProcess::Wait(std::string* error) {
  // Comes before the wait, because a child that reads to the end of its input would otherwise
  // never finish.
  CloseInput();
  if (process_ == -1) {
    *error = name_ + " is not running";
    return false;
  }
  WaitForSingleObject(Handle(process_), INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(Handle(process_), &code);
  CloseHandle(Handle(process_));
  process_ = -1;
  if (code == 0) return true;
  *error = name_ + " failed with exit code " + std::to_string(code);
  return false;
}

void ProgramProcess::Kill() {
  CloseInput();
  if (process_ != -1) {
    TerminateProcess(Handle(process_), 1);
    // TerminateProcess returns before the process is gone; this wait is what makes Kill complete.
    WaitForSingleObject(Handle(process_), INFINITE);
    CloseHandle(Handle(process_));
  }
  process_ = -1;
}

// --- Copies of this program ---
//
// The ChildProcess's id holds the process handle (handles keep to 32 bits
// on every Windows), its output and input C library descriptors of the
// pipes' ends.

namespace {

// Goes through intptr_t to sign-extend the 32-bit long to pointer size, undoing the narrowing in
// StartSelfCopy.
HANDLE ProcessHandle(const ChildProcess& child) { return reinterpret_cast<HANDLE>(intptr_t(child.id)); }

// The environment of this process with `environment` set in it, as the
// block CreateProcess takes: "NAME=value" strings, each ended by a NUL, and
// one more NUL at the end.
std::string EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& environment) {
  std::string block;
  char* strings = GetEnvironmentStringsA();
  // The strings lie one after another; stepping over each NUL arrives at the empty string that
  // closes the block.
  for (const char* e = strings; e && *e; e += std::strlen(e) + 1) {
    bool replaced = false;
    // Variable names ignore case on Windows, so setting PATH drops an existing Path entry, while
    // the '=' in the comparison keeps PATHEXT.
    for (const auto& [name, value] : environment)
      replaced |= _strnicmp(e, (name + "=").c_str(), name.size() + 1) == 0;
    if (!replaced) block.append(e).push_back('\0');
  }
  if (strings) FreeEnvironmentStringsA(strings);
  for (const auto& [name, value] : environment) block.append(name + "=" + value).push_back('\0');
  block.push_back('\0');
  return block;
}

}  // namespace

bool StartSelfCopy(const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment, ChildProcess* child,
                   std::string* error) {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    *error = "cannot find the running program: " + SystemErrorText(GetLastError());
    return false;
  }
  // Only the child's ends are inherited.
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE ourEnd = INVALID_HANDLE_VALUE, childOutput = INVALID_HANDLE_VALUE;
  HANDLE childInput = INVALID_HANDLE_VALUE, ourInput = INVALID_HANDLE_VALUE;
  if (!CreatePipe(&ourEnd, &childOutput, &inherited, 1 << 20)) {
    *error = "cannot make a pipe: " + SystemErrorText(GetLastError());
    return false;
  }
  if (!CreatePipe(&childInput, &ourInput, &inherited, 0)) {
    *error = "cannot make a pipe: " + SystemErrorText(GetLastError());
    CloseHandle(ourEnd);
    CloseHandle(childOutput);
    return false;
  }
  // A child holding a copy of ourInput would keep its own input from ending, and children started
  // later would hold these pipes open as well.
  SetHandleInformation(ourEnd, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(ourInput, HANDLE_FLAG_INHERIT, 0);

  std::string line;
  AppendQuoted(line, self);
  for (const std::string& a : arguments) AppendQuoted(line, a);
  std::string block = EnvironmentBlock(environment);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info = {};
  // No new process group here, unlike in ProgramProcess::Start, so the console's Ctrl-C reaches
  // the copies too.
  const BOOL started =
      CreateProcessA(self, line.data(), nullptr, nullptr, TRUE, 0, block.data(), nullptr, &startup, &info);
  const DWORD startError = GetLastError();
  CloseHandle(childOutput);
  CloseHandle(childInput);
  if (!started) {
    CloseHandle(ourEnd);
    CloseHandle(ourInput);
    *error = std::string("cannot start ") + self + ": " + SystemErrorText(startError);
    return false;
  }
  CloseHandle(info.hThread);
  child->id = long(reinterpret_cast<intptr_t>(info.hProcess));
  // The descriptors take over the handles, so _close ends them and CloseHandle must no longer be
  // used on them. Binary mode keeps line-end translation away from the picture bytes.
  child->output = _open_osfhandle(reinterpret_cast<intptr_t>(ourEnd), _O_RDONLY | _O_BINARY);
  child->input = _open_osfhandle(reinterpret_cast<intptr_t>(ourInput), _O_WRONLY | _O_BINARY);
  return true;
}

bool WriteChildInput(ChildProcess& child, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const int n = child.input >= 0 ? _write(child.input, text.data() + done, unsigned(text.size() - done)) : -1;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

void CloseChildInput(ChildProcess& child) {
  if (child.input >= 0) _close(child.input);
  child.input = -1;
}

// Anonymous pipes cannot be waited on: each is asked, a millisecond apart,
// whether it has bytes or has ended.
std::vector<size_t> WaitForOutput(const std::vector<ChildProcess*>& children, int timeoutMillis) {
  std::vector<size_t> ready;
  const DWORD start = GetTickCount();
  for (;;) {
    bool any = false;
    for (size_t i = 0; i < children.size(); ++i) {
      if (children[i]->output < 0) continue;
      any = true;
      DWORD available = 0;
      HANDLE pipe = reinterpret_cast<HANDLE>(_get_osfhandle(children[i]->output));
      // The peek fails once the writing end is gone and nothing is left to read. That counts as
      // ready, so that the caller goes on to read the end.
      if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available > 0) ready.push_back(i);
    }
    if (!any || !ready.empty()) return ready;
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. The test follows the scan, so a time-out of 0 still looks once.
    if (timeoutMillis >= 0 && GetTickCount() - start >= DWORD(timeoutMillis)) return ready;
    Sleep(1);
  }
}

long ReadChildOutput(ChildProcess& child, void* buffer, size_t size) {
  if (child.output < 0) return -1;
  // _read refuses counts above INT_MAX, hence the cap of 1 GiB. It may return fewer bytes than
  // asked for, so the caller collects the pieces.
  const int n = _read(child.output, buffer, static_cast<unsigned>(std::min<size_t>(size, 1u << 30)));
  return n < 0 ? (errno == EPIPE ? 0 : -1) : long(n);  // a pipe whose writer has gone is at its end
}

void CloseChildOutput(ChildProcess& child) {
  if (child.output >= 0) _close(child.output);
  child.output = -1;
}

// Windows has no polite request to a process without a window: it ends.
void StopChild(ChildProcess& child) {
  // The handle stays open for WaitForChild, which then reports exit code 1. As *signal is 0 there
  // in any case, a stopped child looks like one that failed with 1.
  if (child.id != -1) TerminateProcess(ProcessHandle(child), 1);
}

bool WaitForChild(ChildProcess& child, std::string* error, int* signal) {
  if (signal) *signal = 0;
  // Both are closed before the wait, or a child that reads its input to the end, or is stuck
  // writing to a full pipe, would never finish.
  CloseChildInput(child);
  CloseChildOutput(child);
  if (child.id == -1) return true;
  WaitForSingleObject(ProcessHandle(child), INFINITE);
  // Starts as a failure, so that an exit code that cannot be fetched is not taken for success.
  DWORD code = 1;
  GetExitCodeProcess(ProcessHandle(child), &code);
  CloseHandle(ProcessHandle(child));
  child.id = -1;
  if (code == 0) return true;
  *error = "a worker failed with exit code " + std::to_string(code);
  return false;
}
