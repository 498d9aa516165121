// Work files made with CREATE_NEW, moved over the target with MoveFileEx
// (the C library's rename will not replace a file on Windows). A device
// name (NUL, CON, COM1, ...) is written in place.
#include <fcntl.h>
#include <io.h>
#include <process.h>

#include <atomic>

#include "platform/output_file_system.h"
#include "platform/win32.h"

namespace {
std::atomic<unsigned> workCounter{0};
}  // namespace

// The directory test comes first because CreateFileA without backup semantics cannot open a
// folder, which would then come out as File.
TargetKind KindOf(const std::string& path, std::string* resolved) {
  *resolved = path;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return TargetKind::Folder;
  // Access 0 asks for neither reading nor writing, only enough to query the type. A path that does
  // not open, such as a target not made yet, counts as File.
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return TargetKind::File;
  const DWORD type = GetFileType(h);
  CloseHandle(h);
  return type == FILE_TYPE_DISK ? TargetKind::File : TargetKind::InPlace;
}

std::FILE* CreateWorkFile(const std::string& target, std::string* work, std::string* reason) {
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD code = 0;
  // Only a name already taken is worth another try, and each try draws a new counter value. Any
  // other error ends the loop at once.
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    *work = target + "." + std::to_string(_getpid()) + "-" + std::to_string(workCounter++) + ".part";
    h = CreateFileA(work->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    code = GetLastError();
    if (h == INVALID_HANDLE_VALUE && code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    *reason = SystemErrorText(code);
    return nullptr;
  }
  // On success the descriptor owns the handle, and then the stream owns the descriptor, so the
  // cleanup below closes just the outermost owner that exists.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  std::FILE* stream = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (!stream) {
    *reason = "no stream for the work file";
    if (fd >= 0) _close(fd); else CloseHandle(h);
    DeleteFileA(work->c_str());
  }
  return stream;
}

// The work name is the target plus a suffix, so both are in one folder and no copy between volumes
// is needed. On failure the work file stays.
bool MoveOver(const std::string& work, const std::string& target, std::string* reason) {
  if (MoveFileExA(work.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  *reason = SystemErrorText(GetLastError());
  return false;
}

bool CanWriteInPlace(const std::string&, std::string*) { return true; }  // a device takes what it is given
