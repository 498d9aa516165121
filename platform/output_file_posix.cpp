// Work files made with O_EXCL, keeping the mode of the file they replace;
// links followed to their file; rename over the target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/output_file_system.h"

namespace {
// Sorts targets by kind, creates work files and renames them into place. Work names join the
// target, the process id and this counter, which all threads share: process 812 makes
// out.png.812-0.part, then out.png.812-1.part. The work file lies in the target's own folder
// because rename cannot cross file systems.
std::atomic<unsigned> workCounter{0};
}  // namespace

TargetKind KindOf(const std::string& path, std::string* resolved) {
  *resolved = path;
  struct stat st;
  // A path that cannot be examined counts as a file; creating the work file then reports the real
  // trouble.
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

std::FILE* CreateWorkFile(const std::string& target, std::string* work, std::string* reason) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    *work = target + "." + std::to_string(getpid()) + "-" + std::to_string(workCounter++) + ".part";
    fd = open(work->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try with the next number.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *reason = std::strerror(errno);
    return nullptr;
  }
  struct stat old;
  // The mode given to open is cut by the umask, so the old permissions are set explicitly.
  if (stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);  // a file replaced keeps its mode
  std::FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    *reason = std::strerror(errno);
    close(fd);
    unlink(work->c_str());
  }
  return stream;
}

bool MoveOver(const std::string& work, const std::string& target, std::string* reason) {
  if (std::rename(work.c_str(), target.c_str()) == 0) return true;
  *reason = std::strerror(errno);
  return false;
}

bool CanWriteInPlace(const std::string& path, std::string* reason) {
  if (access(path.c_str(), W_OK) == 0) return true;
  *reason = std::strerror(errno);
  return false;
}
