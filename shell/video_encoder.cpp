// ffmpeg processes for the video capture.
#include "shell/video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace {

// Arguments every ffmpeg run shares: quiet but for errors, no keyboard
// reading. Each output also gets "-fflags +bitexact" (no random segment
// ids or version tags), so that the same frames give the same file.
const std::vector<std::string> kCommonArguments = {"-hide_banner", "-loglevel", "error", "-nostdin", "-nostats", "-y"};

const char* ContainerFormat(VideoKind kind) {
  switch (kind) {
    case VideoKind::Mp4: return "mp4";
    case VideoKind::Mkv: return "matroska";
    case VideoKind::Webm: return "webm";
  }
  return "matroska";
}

// Starts ffmpeg with `arguments` in a process group of its own, its
// standard input from `inputFd` (or /dev/null when -1). The child's signals
// are back at their defaults.
bool Spawn(const std::string& ffmpeg, const std::vector<std::string>& arguments, int inputFd, int closeFd, pid_t* pid,
           std::string* error) {
  std::vector<std::string> all = {ffmpeg};
  all.insert(all.end(), kCommonArguments.begin(), kCommonArguments.end());
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (inputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    posix_spawn_file_actions_addclose(&actions, inputFd);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const int result = posix_spawn(pid, ffmpeg.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    *error = "cannot start " + ffmpeg + ": " + std::strerror(result);
    return false;
  }
  return true;
}

// Waits for the process; true when it exited with 0.
bool Wait(pid_t pid, std::string* error) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      *error = std::string("ffmpeg could not be waited for: ") + std::strerror(errno);
      return false;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *error = WIFEXITED(status) ? "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status))
                             : "ffmpeg ended by signal " + std::to_string(WTERMSIG(status));
  return false;
}

// A file as ffmpeg is given it: an absolute path behind the file:
// protocol, so that no name is taken for an option ("-x.mp4") or for
// another protocol ("pipe:x.mp4").
std::string FileArgument(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return "file:" + (absolute.empty() ? path : absolute.string());
}

std::string FpsText(double fps) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", fps);
  return text;
}

}  // namespace

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string list = path;
  size_t start = 0;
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

VideoEncoder::~VideoEncoder() {
  if (pipe_ >= 0) close(pipe_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool VideoEncoder::Start(const std::string& ffmpeg, VideoKind kind, const std::string& picturePath, int width,
                         int height, double fps, std::string* error) {
  frameBytes_ = size_t(width) * size_t(height) * 3;
  std::vector<std::string> arguments = {"-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size",
                                        std::to_string(width) + "x" + std::to_string(height), "-framerate",
                                        FpsText(fps), "-i", "pipe:0", "-an", "-flags:v", "+bitexact"};
  if (kind == VideoKind::Webm) {
    const std::vector<std::string> vp9 = {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-crf", "30", "-b:v", "0",
                                          "-row-mt", "1", "-deadline", "good", "-cpu-used", "4"};
    arguments.insert(arguments.end(), vp9.begin(), vp9.end());
  } else {
    const std::vector<std::string> h264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "medium", "-crf",
                                           "18"};
    arguments.insert(arguments.end(), h264.begin(), h264.end());
  }
  arguments.insert(arguments.end(), {"-fflags", "+bitexact", "-f", "matroska", FileArgument(picturePath)});

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *error = std::string("no pipe to ffmpeg: ") + std::strerror(errno);
    return false;
  }
  if (!Spawn(ffmpeg, arguments, fds[0], fds[1], &pid_, error)) {
    close(fds[0]);
    close(fds[1]);
    pid_ = -1;
    return false;
  }
  close(fds[0]);
  pipe_ = fds[1];
  return true;
}

bool VideoEncoder::WriteFrame(const uint8_t* rgb, std::string* error) {
  size_t done = 0;
  while (done < frameBytes_) {
    const ssize_t n = write(pipe_, rgb + done, frameBytes_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = "ffmpeg stopped taking frames (" + std::string(n < 0 ? std::strerror(errno) : "closed") + ")";
      return false;
    }
    done += size_t(n);
  }
  return true;
}

bool VideoEncoder::Finish(std::string* error) {
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  if (pid_ <= 0) return false;
  const bool ok = Wait(pid_, error);
  pid_ = -1;
  return ok;
}

bool MuxVideo(const std::string& ffmpeg, VideoKind kind, const std::string& picturePath, const std::string& wavPath,
              const std::string& outPath, std::string* error) {
  std::vector<std::string> arguments = {"-i", FileArgument(picturePath), "-i", FileArgument(wavPath),
                                        "-map", "0:v:0", "-map", "1:a:0",
                                        "-c:v", "copy", "-flags:a", "+bitexact", "-map_metadata", "-1"};
  if (kind == VideoKind::Webm)
    arguments.insert(arguments.end(), {"-c:a", "libopus", "-b:a", "160k"});
  else
    arguments.insert(arguments.end(), {"-c:a", "aac", "-b:a", "192k"});
  if (kind == VideoKind::Mp4) arguments.insert(arguments.end(), {"-movflags", "+faststart"});
  arguments.insert(arguments.end(), {"-fflags", "+bitexact", "-f", ContainerFormat(kind), FileArgument(outPath)});
  pid_t pid = -1;
  return Spawn(ffmpeg, arguments, -1, -1, &pid, error) && Wait(pid, error);
}
