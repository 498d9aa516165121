// The capture command end to end on tiny pictures: PNG pictures and their
// soundtrack, equality with "frame", determinism, videos read back through
// ffprobe, interruption, and the errors that must stop it before it starts.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/capture_command.h"
#include "shell/capture_plan.h"
#include "shell/command_line.h"
#include "shell/demo_loop.h"
#include "shell/frame_grid.h"
#include "shell/video_encoder.h"
#include "core/show_clock.h"
#include "music/soundtrack_span.h"
#include "platform/child_process.h"
#include "platform/image_file.h"
#include "tests/support/wav_file.h"

namespace fs = std::filesystem;

namespace {

int RunVeltrane(std::vector<std::string> words) {
  std::vector<char*> argv;
  static std::string program = "veltrane";
  argv.push_back(program.data());
  for (std::string& w : words) argv.push_back(w.data());
  return RunCommandLine(int(argv.size()), argv.data());
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Output of a shell command.
std::string ShellOutput(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Works in `folder` for its lifetime.
struct WorkingFolder {
  explicit WorkingFolder(const fs::path& folder) : previous(fs::current_path()) { fs::current_path(folder); }
  ~WorkingFolder() { fs::current_path(previous); }
  fs::path previous;
};

class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(FindProgram("ffmpeg").empty() || FindProgram("ffprobe").empty())
        << "ffmpeg and ffprobe are needed (package ffmpeg; make deps installs it)";
    dir = fs::temp_directory_path() / ("veltrane-capture-test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// 160 x 90 frames in scene 1 just before the first cut and across it.
const char* const kFrom = "18.45";
const char* const kTo = "18.52";

TEST_F(Capture, PicturesWithTheirSoundtrackAreDeterministicAndEqualFrame) {
  const fs::path a = dir / "a", b = dir / "b";
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunVeltrane({"capture", a.string() + "/", "--from", kFrom, "--to", kTo, "--size", "160x90", "--jobs", "1"}),
            0);
  ASSERT_EQ(RunVeltrane({"capture", b.string() + "/", "--from", kFrom, "--to", kTo, "--size", "160x90", "--jobs", "1"}),
            0);
  testing::internal::GetCapturedStderr();

  CaptureSpan span;
  std::string error;
  ASSERT_TRUE(PlanCaptureSpan(60, 18.45, 18.52, &span, &error)) << error;
  std::vector<std::string> expected;
  for (long i = 0; i < span.Frames(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", i);
    expected.push_back(name);
  }
  expected.push_back("soundtrack.wav");
  ASSERT_EQ(Names(a), expected);  // every frame, nothing left aside
  for (const std::string& name : expected)
    EXPECT_EQ(ReadBytes(a / name), ReadBytes(b / name)) << name << " differs between two captures";

  // The soundtrack: as long as the frames, its first sample the one heard
  // at the first frame's timer reading.
  WavData wav;
  ASSERT_TRUE(ReadWav((a / "soundtrack.wav").string(), &wav));
  EXPECT_EQ(wav.rate, 48000);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.Frames(), SoundFramesBefore(span.Frames(), 60));
  std::vector<int16_t> heard;
  ASSERT_TRUE(RenderSoundtrackSpan(int64_t(GridMillis(span.firstPass, 60)) * 48, wav.Frames(), true, &heard, &error));
  EXPECT_TRUE(heard == wav.samples) << "the soundtrack is not the span heard from the first frame on";

  // Frame k of the capture is "frame" at that grid time.
  for (long k : {0L, span.Frames() - 1}) {
    const fs::path single = dir / ("frame-" + std::to_string(k) + ".png");
    const std::string t = DemoTimeText(k == 0 ? span.firstTime : span.lastTime);
    testing::internal::CaptureStderr();
    ASSERT_EQ(RunVeltrane({"frame", t, single.string(), "--size", "160x90"}), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadBytes(single), ReadBytes(a / expected[size_t(k)])) << "capture frame " << k << " vs frame " << t;
  }
}

// Frames of the end credits: cheap to draw.
TEST_F(Capture, VideoFilesPlayWithPictureAndSoundAndAreDeterministic) {
  struct Case {
    const char* file;
    const char* video;
    const char* audio;
  } cases[] = {
      {"-a.mp4", "h264", "aac"},      // not an option to ffmpeg
      {"pipe:a.mkv", "h264", "aac"},  // not its standard output
      {"a.webm", "vp9", "opus"},
  };
  const WorkingFolder inDir(dir);  // the names as they are typed
  CaptureSpan span;
  std::string error;
  ASSERT_TRUE(PlanCaptureSpan(30, 185.0, 185.1, &span, &error)) << error;
  const std::string frames = "nb_read_frames=" + std::to_string(span.Frames()) + "\n";
  for (const Case& c : cases) {
    const fs::path out = dir / c.file;
    testing::internal::CaptureStderr();
    ASSERT_EQ(RunVeltrane({"capture", c.file, "--from", "185", "--to", "185.1", "--size", "160x90", "--fps", "30",
                           "--jobs", "1"}),
              0)
        << c.file;
    testing::internal::GetCapturedStderr();
    const std::string streams =
        ShellOutput("ffprobe -v error -count_frames -show_entries stream=codec_type,codec_name,nb_read_frames,sample_rate,"
            "width,height -of compact=p=0 '" + out.string() + "'");
    EXPECT_NE(streams.find("codec_name=" + std::string(c.video) + "|codec_type=video|width=160|height=90"),
              std::string::npos)
        << c.file << "\n" << streams;
    EXPECT_NE(streams.find(frames), std::string::npos) << c.file << "\n" << streams;
    EXPECT_NE(streams.find("codec_name=" + std::string(c.audio) + "|codec_type=audio|sample_rate=48000"),
              std::string::npos)
        << c.file << "\n" << streams;
    EXPECT_EQ(Names(dir), std::vector<std::string>{c.file}) << "no intermediate file is left";

    // The same frames give the same file.
    const fs::path again = dir / ("again-" + std::string(c.file));
    testing::internal::CaptureStderr();
    ASSERT_EQ(RunVeltrane({"capture", again.string(), "--from", "185", "--to", "185.1", "--size", "160x90", "--fps",
                           "30", "--jobs", "1"}),
              0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadBytes(out), ReadBytes(again)) << c.file << " differs between two captures";
    fs::remove(out);
    fs::remove(again);
  }
}

// Interrupts the capture once it has written `after` frames.
struct Interrupt {
  long after;
  int signal;
};
void InterruptCapture(long written, void* user) {
  const Interrupt& i = *static_cast<const Interrupt*>(user);
  if (written == i.after) raise(i.signal);
}

TEST_F(Capture, InterruptedCaptureKeepsWhatWasWritten) {
  Interrupt interrupt{3, SIGTERM};
  SetCaptureFrameObserver(InterruptCapture, &interrupt);
  const fs::path video = dir / "cut.mp4";
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunVeltrane({"capture", video.string(), "--from", "185", "--to", "186", "--size", "160x90", "--jobs", "1"}),
            128 + SIGTERM);
  interrupt.signal = SIGINT;
  const fs::path pictures = dir / "cut";
  EXPECT_EQ(RunVeltrane({"capture", pictures.string() + "/", "--from", "185", "--to", "186", "--size", "160x90",
                         "--jobs", "1"}),
            128 + SIGINT);
  const std::string messages = testing::internal::GetCapturedStderr();
  SetCaptureFrameObserver(nullptr, nullptr);
  EXPECT_NE(messages.find("interrupted after 3 frames"), std::string::npos) << messages;

  // The video is complete and decodes to the frames written.
  const std::string decoded = ShellOutput("ffmpeg -v error -i '" + video.string() + "' -f null - 2>&1 && echo decoded");
  EXPECT_EQ(decoded, "decoded\n");
  const std::string frames = ShellOutput("ffprobe -v error -count_frames -select_streams v -show_entries "
                                 "stream=nb_read_frames -of csv=p=0 '" + video.string() + "'");
  EXPECT_EQ(frames, "3\n");
  EXPECT_EQ(Names(pictures), (std::vector<std::string>{"frame-000000.png", "frame-000001.png", "frame-000002.png",
                                                        "soundtrack.wav"}));
  // The soundtrack is the start of the span's, as long as the frames.
  WavData wav;
  ASSERT_TRUE(ReadWav((pictures / "soundtrack.wav").string(), &wav));
  EXPECT_EQ(wav.Frames(), SoundFramesBefore(3, 60));
  CaptureSpan span;
  std::string error;
  ASSERT_TRUE(PlanCaptureSpan(60, 185, 186, &span, &error)) << error;
  std::vector<int16_t> heard;
  ASSERT_TRUE(RenderSoundtrackSpan(int64_t(GridMillis(span.firstPass, 60)) * 48, wav.Frames(), true, &heard, &error));
  EXPECT_TRUE(heard == wav.samples) << "the interrupted capture's soundtrack is not the start of the span's";
}

TEST_F(Capture, WorkersDrawTheSamePicturesAndStopWithTheCapture) {
  // Three workers of two frames each, across the first cut (scene 1 into
  // scene 2), against one process drawing them all.
  const fs::path one = dir / "one", three = dir / "three";
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunVeltrane({"capture", one.string() + "/", "--from", kFrom, "--to", kTo, "--size", "160x90", "--jobs",
                         "1"}),
            0);
  ASSERT_EQ(RunVeltrane({"capture", three.string() + "/", "--from", kFrom, "--to", kTo, "--size", "160x90",
                         "--jobs", "3"}),
            0);
  std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("3 worker processes drew the frames"), std::string::npos) << messages;
  ASSERT_EQ(Names(one), Names(three));
  for (const std::string& name : Names(one))
    EXPECT_EQ(ReadBytes(one / name), ReadBytes(three / name)) << name << " differs with three workers";

  // Interrupted, it keeps the frames written and leaves no worker behind.
  Interrupt interrupt{3, SIGINT};
  SetCaptureFrameObserver(InterruptCapture, &interrupt);
  const fs::path cut = dir / "cut";
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunVeltrane({"capture", cut.string() + "/", "--from", "185", "--to", "186", "--size", "160x90", "--jobs",
                         "3"}),
            128 + SIGINT);
  messages = testing::internal::GetCapturedStderr();
  SetCaptureFrameObserver(nullptr, nullptr);
  EXPECT_NE(messages.find("interrupted after 3 frames"), std::string::npos) << messages;
  EXPECT_EQ(Names(cut), (std::vector<std::string>{"frame-000000.png", "frame-000001.png", "frame-000002.png",
                                                   "soundtrack.wav"}));
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD) << "a child process is left";
}

// Reads exactly `size` bytes of a child's output; false at its end.
bool ReadExactly(ChildProcess& child, void* buffer, size_t size) {
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const long n = ReadChildOutput(child, bytes, size);
    if (n <= 0) return false;
    bytes += n;
    size -= size_t(n);
  }
  return true;
}

TEST_F(Capture, AWorkerDrawsTheFramesOfOneProcessWhereverItsChunksLie) {
  // Frames of scene 3, whose floor shows the frames before: a chunk from
  // the span's start, one straight after it, a jump ahead, and one behind
  // the worker's last (the state replayed from the start again), against
  // one process drawing the span (a process of its own, as the worker is).
  const fs::path one = dir / "one";
  const std::string self = "'" + fs::read_symlink("/proc/self/exe").string() + "'";
  ASSERT_NE(ShellOutput(self + " capture '" + one.string() + "/' --from 60 --to 60.18 --size 160x90 --jobs 1 2>&1")
                .find("frames written"),
            std::string::npos);
  CaptureSpan span;
  std::string error;
  ASSERT_TRUE(PlanCaptureSpan(60, 60, 60.18, &span, &error)) << error;
  ASSERT_GE(span.Frames(), 14);

  ChildProcess worker;
  ASSERT_TRUE(StartSelfCopy({"capture-worker", "--fps", "60", "--last", std::to_string(span.lastPass), "--size",
                             "160x90"},
                            {{"LP_NUM_THREADS", "0"}}, &worker, &error))
      << error;
  const std::vector<std::pair<long, long>> chunks = {{0, 1}, {2, 2}, {13, 13}, {5, 6}};
  std::string lines;
  for (const auto& [first, last] : chunks)
    lines += std::to_string(span.firstPass + first) + " " + std::to_string(span.firstPass + last) + "\n";
  ASSERT_TRUE(WriteChildInput(worker, lines));
  CloseChildInput(worker);
  std::vector<uint8_t> header(40), picture(160 * 90 * 3);
  for (const auto& [first, last] : chunks)
    for (long k = first; k <= last; ++k) {
      ASSERT_TRUE(ReadExactly(worker, header.data(), header.size())) << "frame " << k;
      ASSERT_TRUE(ReadExactly(worker, picture.data(), picture.size())) << "frame " << k;
      uint32_t pass = 0;
      std::memcpy(&pass, header.data() + 4, 4);
      EXPECT_EQ(long(pass), span.firstPass + k);
      char name[32];
      std::snprintf(name, sizeof name, "frame-%06ld.png", k);
      int width = 0, height = 0, channels = 0;
      std::vector<uint8_t> expected;
      ASSERT_TRUE(ReadPng((one / name).string(), &width, &height, &channels, &expected, nullptr)) << name;
      EXPECT_TRUE(picture == expected) << "the worker's frame " << k << " differs from " << name;
    }
  EXPECT_EQ(ReadChildOutput(worker, header.data(), 1), 0) << "more than the frames asked for";
  EXPECT_TRUE(WaitForChild(worker, &error)) << error;
}

// Before the first frame: no file, and no folder the capture made.
TEST_F(Capture, InterruptedBeforeTheFirstFrameLeavesNothing) {
  Interrupt interrupt{0, SIGHUP};
  SetCaptureFrameObserver(InterruptCapture, &interrupt);
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunVeltrane({"capture", (dir / "new" / "shots").string() + "/", "--from", "185", "--to", "186", "--size",
                         "160x90"}),
            128 + SIGHUP);
  EXPECT_EQ(RunVeltrane({"capture", (dir / "cut.mkv").string(), "--from", "185", "--to", "186", "--size", "160x90"}),
            128 + SIGHUP);
  const std::string messages = testing::internal::GetCapturedStderr();
  SetCaptureFrameObserver(nullptr, nullptr);
  EXPECT_NE(messages.find("interrupted before the first frame; nothing was written"), std::string::npos) << messages;
  EXPECT_TRUE(Names(dir).empty()) << Names(dir).front();
}

TEST_F(Capture, ErrorsBeforeAnyWorkGiveOneLineAndLeaveNothing) {
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  const fs::path blocker = dir / "file";
  std::ofstream(blocker) << "x";
  struct Case {
    const char* name;
    std::string out;
    bool noFfmpeg;
    const char* says;
  } cases[] = {
      {"missing ffmpeg", (dir / "a.mp4").string(), true, "ffmpeg is not installed"},
      {"unwritable video", (blocker / "a.mp4").string(), false, "cannot write"},
      {"unwritable pictures", (blocker / "pictures").string() + "/", false, "cannot write"},
      {"unknown extension", (dir / "a.avi").string(), false, "not a video file"},
  };
  for (const Case& c : cases) {
    if (c.noFfmpeg) setenv("PATH", (dir / "nothing").c_str(), 1);
    testing::internal::CaptureStderr();
    const int code = RunVeltrane({"capture", c.out, "--from", "10", "--to", "10.1", "--size", "160x90"});
    const std::string message = testing::internal::GetCapturedStderr();
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_NE(code, 0) << c.name;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << c.name << ": " << message;
    EXPECT_EQ(Names(dir), std::vector<std::string>{"file"}) << c.name;
  }

  // A folder with the frames of an earlier capture is refused as it is.
  const fs::path earlier = dir / "earlier";
  fs::create_directories(earlier);
  for (const char* name : {"frame-000000.png", "frame-000026.png", "soundtrack.wav", "notes.txt"})
    std::ofstream(earlier / name) << name;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunVeltrane({"capture", earlier.string(), "--from", "10", "--to", "10.1", "--size", "160x90"}), 1);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("already holds 2 frames (frame-*.png) of an earlier capture"), std::string::npos) << message;
  EXPECT_EQ(Names(earlier),
            (std::vector<std::string>{"frame-000000.png", "frame-000026.png", "notes.txt", "soundtrack.wav"}));
  EXPECT_EQ(ReadBytes(earlier / "soundtrack.wav"), "soundtrack.wav");
}

// "frame", "sheet", "capture" and its workers build the scenes' content
// without the loading object and the music module: their frames are still
// the show's, within the reference pictures' bounds (at most 0.5 % of
// channel values more than a level off, 0.05 % more than 24). The times
// draw a cube capture, the car's baked paint and the glass.
TEST_F(Capture, FramesFromTheScenesContentAloneAreTheShows) {
  const std::string here = __FILE__;
  const std::string references = here.substr(0, here.rfind("/tests/")) + "/tests/reference_frames";
  const std::string self = "'" + fs::read_symlink("/proc/self/exe").string() + "'";
  for (const char* time : {"6.2", "116.5", "139.0"}) {
    const fs::path out = dir / (std::string("frame-") + time + ".png");
    const std::string t = DemoTimeText(float(GridTimeAtOrBefore(std::strtod(time, nullptr), 60)));
    ShellOutput(self + " frame " + t + " '" + out.string() + "' --fps 60 2>&1");
    int width = 0, height = 0, channels = 0, refWidth = 0, refHeight = 0, refChannels = 0;
    std::vector<uint8_t> got, want;
    ASSERT_TRUE(ReadPng(out.string(), &width, &height, &channels, &got, nullptr)) << time;
    ASSERT_TRUE(ReadPng(references + "/frame-" + time + ".png", &refWidth, &refHeight, &refChannels, &want, nullptr));
    ASSERT_EQ(std::vector<int>({width, height, channels}), std::vector<int>({refWidth, refHeight, refChannels}));
    long near = 0, far = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      const int off = std::abs(int(got[i]) - int(want[i]));
      near += off > 1;
      far += off > 24;
    }
    EXPECT_LE(double(near), 0.005 * double(got.size())) << "t = " << time;
    EXPECT_LE(double(far), 0.0005 * double(got.size())) << "t = " << time;
  }
}

// The contact sheet: a row per scene, a column per frame, a caption strip
// under each frame; each frame is the one "frame" draws at its time, lead-in
// included (scene 3's floor shows the frames before it).
TEST_F(Capture, SheetHasARowPerSceneAndAColumnPerFrame) {
  // Both commands as processes of their own, the way they are run: after
  // other commands in this test's process the glass of scenes 3 and 6 came
  // out a few hundred channel values different, which a program run on its
  // own does not show.
  const fs::path out = dir / "sheet.png";
  const std::string self = "'" + fs::read_symlink("/proc/self/exe").string() + "'";
  ASSERT_NE(ShellOutput(self + " sheet '" + out.string() + "' --per-scene 2").find("2 frames per scene"),
            std::string::npos);
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> sheet;
  ASSERT_TRUE(ReadPng(out.string(), &width, &height, &channels, &sheet, nullptr));
  EXPECT_EQ(width, 8 + 2 * (320 + 8));    // margin, then a 320 x 180 frame and a margin per column
  EXPECT_EQ(height, 8 + 10 * (180 + 20 + 8));  // ten scenes, each frame with its caption strip
  ASSERT_EQ(channels, 3);

  // Scene 3's first frame: the first pass of the 60 fps grid at a quarter
  // of its window (the grid's start hold is known once the music is built).
  constexpr int kScene = 2;
  const SceneWindow& window = kSceneWindows[kScene];
  const double sample = window.lo + (double(window.hi) - window.lo) * 0.25;
  FrameGrid grid(60.0);
  do grid.Advance();
  while (demoTime < sample);
  const std::string t = DemoTimeText(demoTime);
  const fs::path single = dir / "frame.png";
  ShellOutput(self + " frame " + t + " '" + single.string() + "' --size 320x180 2>&1");
  std::vector<uint8_t> frame;
  ASSERT_TRUE(ReadPng(single.string(), &width, &height, &channels, &frame, nullptr));
  const int left = 8, top = 8 + kScene * (180 + 20 + 8), sheetWidth = 8 + 2 * (320 + 8);
  long differing = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320 * 3; ++x)
      differing += sheet[(size_t(top + y) * sheetWidth + left) * 3 + x] != frame[size_t(y) * 320 * 3 + x];
  EXPECT_EQ(differing, 0) << "scene 3's tile differs from frame " << t;
}

}  // namespace

// The capture's workers are copies of the running program: started as one,
// this test program runs the worker command (and the sheet, a frame and a
// capture for the tests that compare with them).
int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "capture-worker" || command == "capture" || command == "sheet" || command == "frame")
    return RunCommandLine(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
