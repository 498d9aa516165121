// Child processes with posix_spawn, in a process group of their own.
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string list = path;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return "";
}

// The child's standard input is the pipe's reading end (or /dev/null), its
// signals are back at their defaults, and it leads its own process group.
bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments, bool pipeInput,
                         std::string* error) {
  Kill();
  name_ = program.substr(program.find_last_of('/') + 1);
  std::vector<std::string> all = {program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2] = {-1, -1};
  if (pipeInput && pipe2(fds, O_CLOEXEC) != 0) {
    *error = "no pipe to " + name_ + ": " + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (pipeInput) {
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (pipeInput) close(fds[0]);
  if (result != 0) {
    if (pipeInput) close(fds[1]);
    *error = "cannot start " + program + ": " + std::strerror(result);
    return false;
  }
  process_ = pid;
  input_ = fds[1];
  return true;
}

bool ChildProcess::Write(const void* data, size_t size, std::string* error) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = input_ >= 0 ? write(int(input_), bytes + done, size - done) : 0;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? std::strerror(errno) : "closed";
      return false;
    }
    done += size_t(n);
  }
  return true;
}

void ChildProcess::CloseInput() {
  if (input_ >= 0) close(int(input_));
  input_ = -1;
}

bool ChildProcess::Wait(std::string* error) {
  CloseInput();
  if (process_ <= 0) {
    *error = name_ + " is not running";
    return false;
  }
  int status = 0;
  while (waitpid(pid_t(process_), &status, 0) < 0) {
    if (errno != EINTR) {
      *error = name_ + " could not be waited for: " + std::strerror(errno);
      process_ = -1;
      return false;
    }
  }
  process_ = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *error = WIFEXITED(status) ? name_ + " failed with exit code " + std::to_string(WEXITSTATUS(status))
                             : name_ + " ended by signal " + std::to_string(WTERMSIG(status));
  return false;
}

void ChildProcess::Kill() {
  CloseInput();
  if (process_ > 0) {
    kill(pid_t(process_), SIGKILL);
    waitpid(pid_t(process_), nullptr, 0);
  }
  process_ = -1;
}
