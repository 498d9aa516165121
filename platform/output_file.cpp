// Work files beside their targets, renamed into place; what each system
// does for it is in output_file_posix.cpp and output_file_win32.cpp.
#include "platform/output_file.h"

#include <cerrno>
#include <cstring>

#include "platform/output_file_system.h"

namespace {

// Fills *error with "cannot write "PATH": REASON"; false.
bool CannotWrite(const std::string& path, const std::string& reason, std::string* error) {
  if (error) *error = "cannot write \"" + path + "\": " + reason;
  return false;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

// Composes the message before discarding, and always returns false so that callers can return its
// result directly. Callers pass the reason as finished text, because the closing and removing in
// Discard may change errno.
bool OutputFile::Fail(const std::string& what, const std::string& reason, std::string* error) {
  if (error) *error = "cannot " + what + " \"" + target_ + "\": " + reason;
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
      // work_ stays empty here, which tells Commit to skip the rename and Discard to delete
      // nothing.
      stream_ = std::fopen(path.c_str(), "wb");
      return stream_ || Fail("write", std::strerror(errno), error);
    case TargetKind::File:
      break;
  }
  std::string reason;
  stream_ = CreateWorkFile(resolved, &work_, &reason);
  if (!stream_) {
    // A failed creation may leave the last name tried in work_; without clearing it, Discard would
    // remove a file of that name that belongs to another writer.
    work_.clear();
    return Fail("write", reason, error);
  }
  // Set only now, so that the errors above name the path as the caller gave it. From here on it is
  // the file behind a link, so the rename replaces that file and not the link.
  target_ = resolved;
  return true;
}

bool OutputFile::Write(const void* data, size_t size, std::string* error) {
  if (!stream_) return false;
  if (size == 0 || std::fwrite(data, 1, size, stream_) == size) return true;
  return Fail("write", std::strerror(errno), error);
}

bool OutputFile::Commit(std::string* error) {
  if (!stream_) return false;
  std::FILE* stream = stream_;
  // Cleared before closing, so that Discard, reached through Fail, cannot close the stream a
  // second time.
  stream_ = nullptr;
  // ferror also catches earlier failed writes, including those made directly through stream().
  const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
  // Kept because fclose may overwrite errno; the close's own code is used only if the flush went
  // well.
  int code = errno;
  const bool closed = std::fclose(stream) == 0;
  if (flushed && !closed) code = errno;
  if (!flushed || !closed) return Fail("write", std::strerror(code ? code : EIO), error);
  if (work_.empty()) return true;
  std::string reason;
  if (!MoveOver(work_, target_, &reason)) return Fail("replace", reason, error);
  // The work name no longer exists after the rename; forgetting it keeps the destructor from
  // trying to remove it.
  work_.clear();
  return true;
}

void OutputFile::Discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!work_.empty()) std::remove(work_.c_str());
  work_.clear();
}

bool MakeWorkFile(const std::string& target, std::string* work, std::string* error) {
  std::string reason;
  std::FILE* file = CreateWorkFile(target, work, &reason);
  if (file) return std::fclose(file) == 0;
  work->clear();
  return CannotWrite(target, reason, error);
}

bool RenameOver(const std::string& work, const std::string& target, std::string* error) {
  std::string reason;
  if (MoveOver(work, target, &reason)) return true;
  if (error) *error = "cannot rename " + work + ": " + reason;
  return false;
}

bool CheckOutputPath(const std::string& path, std::string* error) {
  std::string resolved, reason;
  switch (KindOf(path, &resolved)) {
    case TargetKind::Folder:
      return CannotWrite(path, "it is a folder", error);
    case TargetKind::InPlace:
      // Opening a pipe to look would hand its reader an end of file.
      return CanWriteInPlace(path, &reason) || CannotWrite(path, reason, error);
    case TargetKind::File:
      break;
  }
  std::string work;
  // Making a real file tests the folder's permissions and the length of the name, just as Open
  // will meet them.
  if (!MakeWorkFile(resolved, &work, error)) return false;
  std::remove(work.c_str());
  return true;
}
