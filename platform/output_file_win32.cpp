// Work files beside their targets, made with CREATE_NEW under names no other
// writer uses (the process id and a counter), moved over the target with
// MoveFileEx (the C library's rename will not replace a file on Windows). A
// device name (NUL, CON, COM1, ...) is written in place.
#include "platform/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/win32.h"

namespace {

std::atomic<unsigned> workCounter{0};

bool CannotWrite(const std::string& path, const std::string& reason, std::string* error) {
  if (error) *error = "cannot write \"" + path + "\": " + reason;
  return false;
}

enum class TargetKind { File, Folder, InPlace };

TargetKind KindOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return TargetKind::Folder;
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return TargetKind::File;
  const DWORD type = GetFileType(h);
  CloseHandle(h);
  return type == FILE_TYPE_DISK ? TargetKind::File : TargetKind::InPlace;
}

// Creates a new, empty work file beside `target`; an invalid handle with the
// system's error code in *code.
HANDLE CreateWorkFile(const std::string& target, std::string* work, DWORD* code) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *work = target + "." + std::to_string(_getpid()) + "-" + std::to_string(workCounter++) + ".part";
    HANDLE h = CreateFileA(work->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    *code = GetLastError();
    if (*code != ERROR_FILE_EXISTS && *code != ERROR_ALREADY_EXISTS) break;
  }
  work->clear();
  return INVALID_HANDLE_VALUE;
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
  switch (KindOf(path)) {
    case TargetKind::Folder:
      return CannotWrite(path, "it is a folder", error);
    case TargetKind::InPlace:
      stream_ = std::fopen(path.c_str(), "wb");
      return stream_ || Fail("write", errno, error);
    case TargetKind::File:
      break;
  }
  DWORD code = 0;
  HANDLE h = CreateWorkFile(path, &work_, &code);
  if (h == INVALID_HANDLE_VALUE) return CannotWrite(path, SystemErrorText(code), error);
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  stream_ = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (!stream_) {
    const int failure = errno;
    if (fd >= 0) _close(fd); else CloseHandle(h);
    return Fail("write", failure, error);
  }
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
  if (!MoveFileExA(work_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const std::string reason = SystemErrorText(GetLastError());
    Discard();
    return CannotWrite(target_, reason, error);
  }
  work_.clear();
  return true;
}

void OutputFile::Discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!work_.empty()) DeleteFileA(work_.c_str());
  work_.clear();
}

bool MakeWorkFile(const std::string& target, std::string* work, std::string* error) {
  DWORD code = 0;
  HANDLE h = CreateWorkFile(target, work, &code);
  if (h != INVALID_HANDLE_VALUE) return CloseHandle(h) == TRUE;
  return CannotWrite(target, SystemErrorText(code), error);
}

bool RenameOver(const std::string& work, const std::string& target, std::string* error) {
  if (MoveFileExA(work.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  if (error) *error = "cannot rename " + work + ": " + SystemErrorText(GetLastError());
  return false;
}

bool CheckOutputPath(const std::string& path, std::string* error) {
  switch (KindOf(path)) {
    case TargetKind::Folder:
      return CannotWrite(path, "it is a folder", error);
    case TargetKind::InPlace:
      return true;
    case TargetKind::File:
      break;
  }
  std::string work;
  if (!MakeWorkFile(path, &work, error)) return false;
  DeleteFileA(work.c_str());
  return true;
}
