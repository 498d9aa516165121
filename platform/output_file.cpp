// Work files beside their targets, made with O_EXCL under names no other
// writer uses (the process id and a counter), renamed into place.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<unsigned> workCounter{0};

// Fills *error with "cannot write "PATH": REASON"; false.
bool CannotWrite(const std::string& path, const std::string& reason, std::string* error) {
  if (error) *error = "cannot write \"" + path + "\": " + reason;
  return false;
}

// What the name stands for: a regular file (or nothing yet), a folder, or
// something written in place. `resolved` is the file a link leads to.
enum class TargetKind { File, Folder, InPlace };

TargetKind KindOf(const std::string& path, std::string* resolved) {
  *resolved = path;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return TargetKind::File;
  if (S_ISDIR(st.st_mode)) return TargetKind::Folder;
  if (!S_ISREG(st.st_mode)) return TargetKind::InPlace;
  struct stat link;
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char full[PATH_MAX];
    if (realpath(path.c_str(), full)) *resolved = full;
  }
  return TargetKind::File;
}

// Creates a new, empty work file beside `target`; -1 with errno set.
int CreateWorkFile(const std::string& target, std::string* work) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *work = target + "." + std::to_string(getpid()) + "-" + std::to_string(workCounter++) + ".part";
    const int fd = open(work->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Fail(const std::string& what, int code, std::string* error) {
  if (error) *error = "cannot " + what + " \"" + target_ + "\": " + std::strerror(code);
  Discard();
  return false;
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  Discard();
  target_ = path;
  std::string resolved;
  switch (KindOf(path, &resolved)) {
    case TargetKind::Folder:
      return CannotWrite(path, "it is a folder", error);
    case TargetKind::InPlace:
      stream_ = std::fopen(path.c_str(), "wb");
      return stream_ || Fail("write", errno, error);
    case TargetKind::File:
      break;
  }
  const int fd = CreateWorkFile(resolved, &work_);
  if (fd < 0) {
    work_.clear();
    return Fail("write", errno, error);
  }
  struct stat old;
  if (stat(resolved.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);  // a file replaced keeps its mode
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    const int code = errno;
    close(fd);
    return Fail("write", code, error);
  }
  target_ = resolved;
  return true;
}

bool OutputFile::Write(const void* data, size_t size, std::string* error) {
  if (!stream_) return false;
  if (size == 0 || std::fwrite(data, 1, size, stream_) == size) return true;
  return Fail("write", errno, error);
}

bool OutputFile::Commit(std::string* error) {
  if (!stream_) return false;
  std::FILE* stream = stream_;
  stream_ = nullptr;
  const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
  int code = errno;
  const bool closed = std::fclose(stream) == 0;
  if (flushed && !closed) code = errno;
  if (!flushed || !closed) return Fail("write", code ? code : EIO, error);
  if (work_.empty()) return true;
  if (std::rename(work_.c_str(), target_.c_str()) != 0) return Fail("replace", errno, error);
  work_.clear();
  return true;
}

void OutputFile::Discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!work_.empty()) unlink(work_.c_str());
  work_.clear();
}

bool MakeWorkFile(const std::string& target, std::string* work, std::string* error) {
  const int fd = CreateWorkFile(target, work);
  if (fd >= 0) return close(fd) == 0;
  work->clear();
  return CannotWrite(target, std::strerror(errno), error);
}

bool CheckOutputPath(const std::string& path, std::string* error) {
  std::string resolved;
  switch (KindOf(path, &resolved)) {
    case TargetKind::Folder:
      return CannotWrite(path, "it is a folder", error);
    case TargetKind::InPlace:
      // Opening a pipe to look would hand its reader an end of file.
      return access(path.c_str(), W_OK) == 0 || CannotWrite(path, std::strerror(errno), error);
    case TargetKind::File:
      break;
  }
  std::string work;
  if (!MakeWorkFile(resolved, &work, error)) return false;
  unlink(work.c_str());
  return true;
}
