// Child processes, one backend per platform (child_process_posix.cpp:
// posix_spawn; child_process_win32.cpp: CreateProcess).
//
// Copies of this program run as helper processes, each with its standard
// input and output through pipes: the parallel capture's workers, which
// are told what to draw and send the pictures back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ChildProcess {
  long id = -1;       // process id; -1: none
  int output = -1;    // read end of its standard output; -1: closed
  int input = -1;     // write end of its standard input; -1: closed
};

// Starts the running executable with `arguments` (argv[1]... of the copy)
// and these variables added to its environment; its standard input reads
// what WriteChildInput writes, standard error is ours. SIGINT and SIGTERM
// take their default actions in the copy. False with a sentence in *error.
bool StartSelfCopy(const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment, ChildProcess* child,
                   std::string* error);

// Writes all of `text` into its standard input; false when it no longer
// reads it (it has ended).
bool WriteChildInput(ChildProcess& child, const std::string& text);

// Closes our end of its input: it reads the end of its file.
void CloseChildInput(ChildProcess& child);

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
// its input and output first. *signal (when given) becomes the number of the signal
// that ended it, 0 if none did.
bool WaitForChild(ChildProcess& child, std::string* error, int* signal = nullptr);

// Other programs run from this one (ffmpeg for the video capture): started
// with their arguments as they are (no shell in between), their standard
// input from a pipe we write or from nothing, detached from our console's
// interrupts so that Ctrl-C reaches only us.

// Full path of a program found on PATH ("ffmpeg" finds ffmpeg.exe on
// Windows), or "" when there is none.
std::string FindProgram(const char* name);

class ProgramProcess {
 public:
  ProgramProcess() = default;
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;
  ~ProgramProcess() { Kill(); }

  // Starts `program` (a path) with `arguments` (argv[1] on). False with
  // *error.
  bool Start(const std::string& program, const std::vector<std::string>& arguments, bool pipeInput,
             std::string* error);
  // Writes all of `data` into the child's standard input; false with the
  // reason in *error when the child no longer reads it.
  bool Write(const void* data, size_t size, std::string* error);
  // Ends the child's input (it sees the end of its file).
  void CloseInput();
  // Waits for the child to end; true when it exited with 0, else the reason
  // ("ffmpeg failed with exit code 1") in *error.
  bool Wait(std::string* error);
  // Ends the child at once, if it still runs, and waits for it.
  void Kill();

 private:
  std::string name_;       // the program's file name, for messages
  intptr_t process_ = -1;  // pid, or the process handle on Windows
  intptr_t input_ = -1;    // our end of the input pipe
};
