// Copies of this program run as helper processes, each with its standard
// output coming back through a pipe: the parallel capture's workers. One
// backend per platform (POSIX: posix_spawn of the running executable).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct ChildProcess {
  long id = -1;       // process id; -1: none
  int output = -1;    // read end of its standard output; -1: closed
};

// Starts the running executable with `arguments` (argv[1]... of the copy)
// and these variables added to its environment; its standard input reads
// nothing, standard error is ours. SIGINT and SIGTERM take their default
// actions in the copy. False with a sentence in *error.
bool StartSelfCopy(const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment, ChildProcess* child,
                   std::string* error);

// Waits until one of the children's outputs has something to read (or has
// ended), for at most timeoutMillis (negative: no limit); the indices of
// the ready ones, empty after the time-out or when interrupted by a signal.
// Children whose output is closed are skipped.
std::vector<size_t> WaitForOutput(const std::vector<ChildProcess*>& children, int timeoutMillis);

// Reads what is there, at most `size` bytes: the count, 0 at the end of the
// output, -1 on failure (or an interrupting signal with nothing read).
long ReadChildOutput(ChildProcess& child, void* buffer, size_t size);

// Closes our end of its output.
void CloseChildOutput(ChildProcess& child);

// Asks it to end (SIGTERM) without waiting.
void StopChild(ChildProcess& child);

// Waits for it to end and forgets it; true when it exited with 0. Closes
// its output first. *signal (when given) becomes the number of the signal
// that ended it, 0 if none did.
bool WaitForChild(ChildProcess& child, std::string* error, int* signal = nullptr);
