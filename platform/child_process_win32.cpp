// Child processes with CreateProcess, in a process group of their own (so
// that Ctrl-C in the console does not reach them).
#include "platform/child_process.h"

#include <cstdlib>
#include <cstring>

#include "platform/win32.h"

namespace {

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// One argument as the C runtime's command-line parser reads it back:
// quoted when it holds blanks or quotes, with the backslashes that precede
// a quote doubled.
void AppendQuoted(std::string& line, const std::string& argument) {
  if (!line.empty()) line += ' ';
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

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments, bool pipeInput,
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
  const DWORD startError = GetLastError();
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

bool ChildProcess::Write(const void* data, size_t size, std::string* error) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    DWORD written = 0;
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

void ChildProcess::CloseInput() {
  if (input_ != -1) CloseHandle(Handle(input_));
  input_ = -1;
}

bool ChildProcess::Wait(std::string* error) {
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

void ChildProcess::Kill() {
  CloseInput();
  if (process_ != -1) {
    TerminateProcess(Handle(process_), 1);
    WaitForSingleObject(Handle(process_), INFINITE);
    CloseHandle(Handle(process_));
  }
  process_ = -1;
}
