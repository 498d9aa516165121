// Child processes on POSIX systems: posix_spawn of /proc/self/exe with
// pipes on its standard input and output, poll over the output pipes; other programs by
// posix_spawn in a process group of their own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/child_process.h"

// Starts children with posix_spawn, moves bytes through pipes and reaps the children with waitpid.
// The free functions keep their state in the caller's ChildProcess: start, write, wait for output,
// read until 0, and last WaitForChild, which closes both pipes and collects the exit status.
// ProgramProcess keeps its own pid and input descriptor, is fed by Write and ended by Wait or
// Kill. In both, -1 marks a closed descriptor or a reaped child, so closing twice does nothing.
extern char** environ;

namespace {

// The running executable's path.
std::string SelfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = '\0';
  return path;
}

// The child's SIGINT, SIGTERM and SIGPIPE back at their defaults and
// nothing blocked; in a process group of its own when asked.
void InitSpawnAttributes(posix_spawnattr_t* attributes, bool ownGroup) {
  posix_spawnattr_init(attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  // An ignored signal stays ignored across exec, so without this a child would inherit the ignored
  // SIGPIPE of the capture.
  posix_spawnattr_setsigdefault(attributes, &defaults);
  posix_spawnattr_setsigmask(attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (ownGroup) {
    // Group 0 means a new group whose id is the child's own pid; the terminal sends the SIGINT of
    // Ctrl-C to the foreground group only.
    posix_spawnattr_setpgroup(attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(attributes, flags);
}

// A megabyte of pipe, where the system allows it, as on Windows: with the
// default 64 KB the two ends took turns 43 times for each 1280 x 720
// picture, each turn a wake-up on cores busy drawing.
void WidenPipe(int fd) {
#ifdef F_SETPIPE_SZ
  // Either end will do, as the capacity belongs to the pipe. A refusal is ignored and leaves the
  // size as it was.
  fcntl(fd, F_SETPIPE_SZ, 1 << 20);
#else
  (void)fd;
#endif
}

}  // namespace

bool StartSelfCopy(const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment, ChildProcess* child,
                   std::string* error) {
  const std::string program = SelfPath();
  if (program.empty()) {
    *error = std::string("cannot find the running program: ") + std::strerror(errno);
    return false;
  }
  // Both pipes close on exec, so that no other child keeps them open.
  int ends[2], inputs[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(inputs, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  WidenPipe(ends[0]);

  std::vector<std::string> all = {program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `all`, which must not grow or change until posix_spawn
  // has returned.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    // The '=' is part of the comparison, so that setting RATE replaces RATE=1 but leaves
    // RATE_MAX=2 alone.
    for (const auto& [name, value] : environment) replaced |= std::strncmp(*e, (name + "=").c_str(), name.size() + 1) == 0;
    if (!replaced) variables.push_back(*e);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputs[0], 0);  // dup2 clears close-on-exec
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawnattr_t attributes;
  InitSpawnAttributes(&attributes, false);
  pid_t pid = -1;
  const int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The child's ends must be closed here: while we hold a writing end of its output, reading never
  // reaches the end, and while we hold a reading end of its input, writing to an ended child does
  // not fail.
  close(ends[1]);
  close(inputs[0]);
  if (result != 0) {
    close(ends[0]);
    close(inputs[1]);
    *error = "cannot start " + program + ": " + std::strerror(result);
    return false;
  }
  child->id = pid;
  child->output = ends[0];
  child->input = inputs[1];
  return true;
}

// A child that has ended makes the write fail with EPIPE: the capture
// ignores SIGPIPE while it runs (platform/interrupt.h).
bool WriteChildInput(ChildProcess& child, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = child.input >= 0 ? write(child.input, text.data() + done, text.size() - done) : -1;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

void CloseChildInput(ChildProcess& child) {
  if (child.input >= 0) close(child.input);
  child.input = -1;
}

std::vector<size_t> WaitForOutput(const std::vector<ChildProcess*>& children, int timeoutMillis) {
  std::vector<pollfd> fds;
  std::vector<size_t> which;
  // `which` leads from a poll slot back to the caller's index: with outputs 5, -1 and 7, slots 0
  // and 1 are polled, and a ready slot 1 is reported as child 2.
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i]->output < 0) continue;
    fds.push_back({children[i]->output, POLLIN, 0});
    which.push_back(i);
  }
  std::vector<size_t> ready;
  // With no open output this returns at once, whatever the time-out, so a caller that loops must
  // notice for itself that all outputs are closed.
  if (fds.empty() || poll(fds.data(), fds.size(), timeoutMillis) <= 0) return ready;
  // A hang-up counts as ready too, since the caller learns of the end from a read that returns 0.
  for (size_t k = 0; k < fds.size(); ++k)
    if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) ready.push_back(which[k]);
  return ready;
}

long ReadChildOutput(ChildProcess& child, void* buffer, size_t size) {
  if (child.output < 0) return -1;
  const ssize_t n = read(child.output, buffer, size);
  return n < 0 ? -1 : long(n);
}

void CloseChildOutput(ChildProcess& child) {
  if (child.output >= 0) close(child.output);
  child.output = -1;
}

void StopChild(ChildProcess& child) {
  // kill with -1 would signal every process we have permission for, and with 0 our own group, so
  // an empty ChildProcess is skipped. The id stays, because WaitForChild still has to reap the
  // child.
  if (child.id > 0) kill(pid_t(child.id), SIGTERM);
}

bool WaitForChild(ChildProcess& child, std::string* error, int* signal) {
  if (signal) *signal = 0;
  // Both pipes are closed before the wait: a child reading its input then sees the end, and one
  // blocked on a full output pipe gets an error instead of waiting for us forever.
  CloseChildInput(child);
  CloseChildOutput(child);
  if (child.id <= 0) return true;
  int status = 0;
  while (waitpid(pid_t(child.id), &status, 0) < 0) {
    if (errno != EINTR) {
      *error = std::string("a worker could not be waited for: ") + std::strerror(errno);
      child.id = -1;
      return false;
    }
  }
  // Once reaped, the pid may be given to another process, so it is forgotten before the status is
  // judged.
  child.id = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (signal && WIFSIGNALED(status)) *signal = WTERMSIG(status);
  *error = WIFEXITED(status) ? "a worker failed with exit code " + std::to_string(WEXITSTATUS(status))
                             : "a worker ended by signal " + std::to_string(WTERMSIG(status));
  return false;
}

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string list = path;
  size_t start = 0;
  // The `<=` lets a trailing empty entry count: "/bin:" yields "/bin" and then, at start 5, an
  // empty entry, which in PATH means the current folder.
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
bool ProgramProcess::Start(const std::string& program, const std::vector<std::string>& arguments, bool pipeInput,
                         std::string* error) {
  // The object can be reused: a child left from an earlier Start is killed first, which also
  // leaves process_ and input_ at -1 should this start fail.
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
  if (pipeInput) WidenPipe(fds[1]);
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
  InitSpawnAttributes(&attributes, true);
  pid_t pid = -1;
  const int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Our copy of the reading end would keep Write from failing once the child has ended.
  if (pipeInput) close(fds[0]);
  if (result != 0) {
    if (pipeInput) close(fds[1]);
    *error = "cannot start " + program + ": " + std::strerror(result);
    return false;
  }
  process_ = pid;
  // Still -1 without pipeInput, so that a later Write reports "closed".
  input_ = fds[1];
  return true;
}

bool ProgramProcess::Write(const void* data, size_t size, std::string* error) {
  const char* bytes = static_cast<const char*>(data);
  // write may take only part of the data, so the loop resumes at `done`, blocking while the pipe
  // is full. SIGPIPE has to be ignored by now, since its default action would end this process
  // before write could return EPIPE.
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

void ProgramProcess::CloseInput() {
  if (input_ >= 0) close(int(input_));
  input_ = -1;
}

bool ProgramProcess::Wait(std::string* error) {
  // A child that reads to the end of its input would otherwise never finish, nor would the wait.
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

void ProgramProcess::Kill() {
  CloseInput();
  if (process_ > 0) {
    kill(pid_t(process_), SIGKILL);
    // Collects the killed child's status, without which it would remain as a zombie.
    waitpid(pid_t(process_), nullptr, 0);
  }
  process_ = -1;
}
