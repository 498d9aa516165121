// Files that appear under their name only once they are complete. Each is
// written beside its target under a work name of its own and renamed over
// the target at the end, so an existing file keeps its old contents until
// then, and a write that fails (a full disk, say) leaves it as it was and
// nothing new beside it. A target that already exists as a pipe or a
// device (/dev/stdout, a named pipe) is written in place instead; a
// symbolic link is followed, so the link stays and its file is replaced.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // a work file not committed goes
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the work file for `path`; false with a sentence naming the
  // path and the reason in *error.
  bool Open(const std::string& path, std::string* error);
  std::FILE* stream() const { return stream_; }
  // Writes `size` bytes at the current position; false with *error.
  bool Write(const void* data, size_t size, std::string* error);
  // Finishes the work file and renames it over the target; false with
  // *error, the target untouched and the work file gone.
  bool Commit(std::string* error);
  // Drops the work file; the target stays as it was.
  void Discard();

 private:
  bool Fail(const std::string& what, const std::string& reason, std::string* error);

  std::string target_, work_;  // work_ is empty when writing the target in place
  std::FILE* stream_ = nullptr;
};

// Creates a new, empty file beside `target` under a name no other writer
// uses ("TARGET.PID-N.part"), for work files another program fills; false
// with a sentence in *error.
bool MakeWorkFile(const std::string& target, std::string* work, std::string* error);

// Renames the finished work file `work` over `target` in one step, an
// existing target replaced; false with a sentence in *error.
bool RenameOver(const std::string& work, const std::string& target, std::string* error);

// Before long work: checks that `path` can be written as an OutputFile (it
// is no folder, and a file can be made beside it), leaving nothing behind.
// False with a sentence in *error.
bool CheckOutputPath(const std::string& path, std::string* error);
