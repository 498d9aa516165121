// Files the commands write appear complete or not at all: on a full disk an
// existing file keeps its contents and nothing is left beside it; outputs
// that cannot be written are refused before the work. No GL in this
// process: the full-disk cases run in child processes of their own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/output_file.h"
#include "shell/command_line.h"
#include "tests/support/xm_builder.h"
#include "tests/support/xm_run.h"

namespace fs = std::filesystem;

namespace {

int RunVeltrane(std::vector<std::string> words) {
  words.insert(words.begin(), "veltrane");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  return RunCommandLine(int(argv.size()), argv.data());
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("veltrane-output-test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
  }
  void TearDown() override { fs::remove_all(dir); }

  // What a write into a full folder left behind.
  struct FullDiskResult {
    int exitCode = -1;
    std::string errors;             // what the command said on stderr
    std::vector<std::string> names;  // the folder afterwards, the filler aside
    bool keptIntact = false;        // the file written over still holds its old bytes
    bool mounted = false;           // a real full disk, not a file size limit
  };

  // Runs `command` in a child process whose folder `out`
  // holds `keep` (old bytes) and is full: a small tmpfs of the child's own,
  // filled but for 8 KiB, where the machine lets it mount one (as root in
  // CI); otherwise the folder as it is, with a file size limit of 8 KiB for
  // the child so that longer writes fail as on a full disk.
  FullDiskResult WriteToFullDisk(const std::string& keep, const std::vector<std::string>& command) {
    const fs::path out = dir / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      dup2(report[1], STDERR_FILENO);
      dup2(report[1], STDOUT_FILENO);
      const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           mount("tmpfs", out.c_str(), "tmpfs", 0, "size=256k") == 0;
      WriteText(out / keep, std::string(20000, 'k'));
      if (mounted) {
        const int filler = open((out / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'f');
        off_t size = 0;
        while (::write(filler, block.data(), block.size()) == ssize_t(block.size())) size += off_t(block.size());
        ftruncate(filler, size - 8192);
        close(filler);
      } else {
        const rlimit limit = {8192, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
      }
      const int code = RunVeltrane(command);
      std::string names;
      for (const std::string& name : Names(out))
        if (name != "filler") names += name + "/";
      const bool intact = ReadBytes(out / keep) == std::string(20000, 'k');
      std::fflush(nullptr);
      const std::string tail =
          "\n@" + std::to_string(code) + " " + (intact ? "1" : "0") + (mounted ? "1 " : "0 ") + names;
      if (::write(STDERR_FILENO, tail.data(), tail.size()) < 0) _exit(3);
      _exit(0);
    }
    close(report[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    FullDiskResult r;
    const size_t at = text.rfind("\n@");
    if (at == std::string::npos) {
      r.errors = text;
      return r;
    }
    r.errors = text.substr(0, at);
    std::string rest = text.substr(at + 2);
    const size_t space = rest.find(' ');
    r.exitCode = std::stoi(rest.substr(0, space));
    r.keptIntact = rest[space + 1] == '1';
    r.mounted = rest[space + 2] == '1';
    rest = rest.substr(space + 4);
    for (size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1))
      r.names.push_back(rest.substr(0, slash));
    return r;
  }

  fs::path dir;
};

// A small module for render-xm: 8 rows of a square wave, about 0.5 s.
void WriteSmallModule(const fs::path& path) {
  XmTestModule m = PlainModule(1, 4, 3);
  m.orders = {0, 0};
  m.At(0, 0, 0) = {49, 1, 0, 0, 0};
  const std::vector<uint8_t> bytes = BuildXm(m);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST_F(OutputFiles, AFullDiskLeavesTheOldFileAndNothingNew) {
  WriteSmallModule(dir / "small.xm");
  const std::string out = (dir / "out").string() + "/";
  struct Case {
    const char* keep;
    std::vector<std::string> command;
  } cases[] = {
      {"keep.png", {"icon", out + "keep.png"}},                             // PNG pictures
      {"keep.wav", {"patch", "4", out + "keep.wav"}},                       // whole files in one write
      {"keep.wav", {"render-xm", (dir / "small.xm").string(), out + "keep.wav"}},  // a streamed WAV
      {"keep.xm", {"export-xm", out + "keep.xm"}},                          // the soundtrack module
  };
  for (const Case& c : cases) {
    const FullDiskResult r = WriteToFullDisk(c.keep, c.command);
    const std::string name = c.command[0] + (r.mounted ? " (tmpfs)" : " (file size limit)");
    EXPECT_EQ(r.exitCode, 1) << name << ": " << r.errors;
    EXPECT_TRUE(r.keptIntact) << name;
    EXPECT_EQ(r.names, std::vector<std::string>{c.keep}) << name << ": a work file was left behind";
    EXPECT_NE(r.errors.find(r.mounted ? "No space left on device" : "File too large"), std::string::npos)
        << name << ": " << r.errors;
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << name << ": " << r.errors;
  }
}

TEST_F(OutputFiles, ACompleteFileReplacesTheOldOneAndALinkIsFollowed) {
  const fs::path target = dir / "out" / "real.png", link = dir / "out" / "link.png";
  WriteText(target, "old");
  fs::create_symlink(target, link);
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunVeltrane({"icon", link.string(), "--size", "16"}), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(target).substr(1, 3), "PNG");
  EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"link.png", "real.png"}));
}

// A pipe is written in place, and checking it first does not end it.
TEST_F(OutputFiles, APipeIsWrittenInPlace) {
  const fs::path fifo = dir / "out" / "pipe.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = ReadBytes(fifo); });
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunVeltrane({"icon", fifo.string(), "--size", "16"}), 0);
  testing::internal::GetCapturedStderr();
  reader.join();
  EXPECT_EQ(read.substr(1, 3), "PNG");
  EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"pipe.png"});
}

// Two writers of one target (two captures to the same video, say) never
// share a work file.
TEST_F(OutputFiles, WorkFilesHaveNamesOfTheirOwn) {
  const std::string target = (dir / "out" / "video.mp4").string();
  std::string first, second, error;
  ASSERT_TRUE(MakeWorkFile(target, &first, &error)) << error;
  ASSERT_TRUE(MakeWorkFile(target, &second, &error)) << error;
  EXPECT_NE(first, second);
  EXPECT_EQ(Names(dir / "out").size(), 2u);
  EXPECT_EQ(fs::path(first).parent_path(), dir / "out");
}

// Refused before any work, with one line and nothing written.
TEST_F(OutputFiles, OutputsThatCannotBeWrittenAreRefusedFirst) {
  const std::string out = (dir / "out").string();
  WriteText(dir / "file", "x");
  WriteSmallModule(dir / "small.xm");
  struct Case {
    std::vector<std::string> command;
    int exitCode;
    const char* says;
  } cases[] = {
      {{"frame", "30", out + "/a.jpg"}, 2, "is not a .png file name"},
      {{"loading", "50", out + "/a.PNG.txt"}, 2, "is not a .png file name"},
      {{"sheet", out + "/sheet"}, 2, "is not a .png file name"},
      {{"frame", "30", out + "/missing/a.png"}, 1, "No such file or directory"},
      {{"frame", "30", (dir / "file").string() + "/a.png"}, 1, "Not a directory"},
      {{"icon", out + "/folder.png"}, 1, "it is a folder"},
      {{"export-wav", out + "/missing/a.wav"}, 1, "No such file or directory"},
      {{"render-xm", (dir / "small.xm").string(), out + "/missing/a.wav"}, 1, "No such file or directory"},
      {{"textures", (dir / "file").string()}, 1, "cannot create the directory"},
  };
  fs::create_directories(dir / "out" / "folder.png");
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const int code = RunVeltrane(c.command);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.exitCode) << c.command[0] << " " << c.command.back() << ": " << errors;
    EXPECT_NE(errors.find(c.says), std::string::npos) << c.command.back() << ": " << errors;
    EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"folder.png"}) << c.command.back();
  }
}

}  // namespace
