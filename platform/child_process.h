// Other programs run from this one (ffmpeg for the video capture): started
// with their arguments as they are (no shell in between), their standard
// input from a pipe we write or from nothing, detached from our console's
// interrupts so that Ctrl-C reaches only us.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Full path of a program found on PATH ("ffmpeg" finds ffmpeg.exe on
// Windows), or "" when there is none.
std::string FindProgram(const char* name);

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { Kill(); }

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
  std::string name_;    // the program's file name, for messages
  intptr_t process_ = -1;  // pid, or the process handle on Windows
  intptr_t input_ = -1;    // our end of the input pipe
};
