// The "capture" command: the show rendered offline, frame by frame on the
// frame grid, into a video file with its soundtrack or into PNG pictures
// with a WAV. The clock is the grid's, never the wall clock, so a capture
// is the same every time, and its frame k is what "frame" draws at that
// grid time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "core/settings.h"
#include "music/player_wav.h"
#include "music/soundtrack_span.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/image_file.h"
#include "platform/interrupt.h"
#include "platform/machine.h"
#include "platform/output_file.h"
#include "render/gl.h"
#include "scenes/carried_state.h"
#include "shell/capture.h"
#include "shell/capture_command.h"
#include "shell/capture_plan.h"
#include "shell/capture_workers.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/frame_grid.h"
#include "shell/precalc.h"
#include "shell/video_encoder.h"

namespace {

constexpr double kDefaultFps = 60.0;
constexpr double kLineIntervalSeconds = 5.0;  // progress lines when stderr is not a terminal
constexpr uint32_t kSkipMillis = 1000000;     // ends the loading screen's timing loops at once

#ifdef _WIN32
constexpr const char* kFfmpegMissing =
    "capture needs ffmpeg to encode the video: put ffmpeg.exe on the PATH or beside veltrane.exe (or capture PNG "
    "pictures into a directory instead)";
#else
constexpr const char* kFfmpegMissing =
    "ffmpeg is not installed; it encodes the video (install the package ffmpeg, or capture PNG pictures into a "
    "directory instead)";
#endif

CaptureFrameObserver frameObserver = nullptr;

// Threads compressing a picture capture's PNG files, each picture 70-90 ms
// at 1280 x 720: enough for the workers' rate on every core.
int PictureWriters() { return std::clamp(UsableCores() / 4, 1, 4); }
void* frameObserverUser = nullptr;

// --- Progress on stderr ---

class Progress {
 public:
  void Begin(const char* what, long total) {
    what_ = what;
    total_ = total;
    done_ = 0;
    printed_ = -1;
    start_ = lastLine_ = Clock::now();
    terminal_ = StderrIsTerminal();
  }
  void Frame() {
    ++done_;
    const Clock::time_point now = Clock::now();
    const double sinceLine = std::chrono::duration<double>(now - lastLine_).count();
    if (terminal_ ? sinceLine < 0.2 && done_ != total_ : sinceLine < kLineIntervalSeconds) return;
    lastLine_ = now;
    Print(false);
  }
  void End() {
    if (done_ > 0 && (printed_ != done_ || terminal_)) {
      if (printed_ == done_)
        std::fputc('\n', stderr);  // the bar already shows the last frame
      else
        Print(true);
    }
  }

 private:
  using Clock = std::chrono::steady_clock;

  void Print(bool last) {
    printed_ = done_;
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    const double fps = seconds > 0 ? done_ / seconds : 0.0;
    char left[32] = "";
    if (total_ > 0 && fps > 0) {
      const long s = long((total_ - done_) / fps + 0.5);
      std::snprintf(left, sizeof left, "%ld:%02ld left", s / 60, s % 60);
    }
    // The loading screen's length is known only once it has played.
    char count[48];
    if (total_ > 0)
      std::snprintf(count, sizeof count, "%ld/%ld frames", done_, total_);
    else
      std::snprintf(count, sizeof count, "%ld frames", done_);
    if (terminal_) {
      constexpr int kWidth = 30;
      std::string bar;
      if (total_ > 0) {
        bar.assign(size_t(kWidth * done_ / total_), '#');
        bar.resize(kWidth, '.');
        bar = "[" + bar + "] ";
      }
      std::fprintf(stderr, "\r%s %s%s  %.1f fps  %s   ", what_, bar.c_str(), count, fps, left);
      if (last) std::fputc('\n', stderr);
    } else {
      std::fprintf(stderr, "%s: %s, %.1f fps%s%s\n", what_, count, fps, *left ? ", " : "", left);
    }
    std::fflush(stderr);
  }

  const char* what_ = "";
  long total_ = 0, done_ = 0, printed_ = -1;
  Clock::time_point start_, lastLine_;
  bool terminal_ = false;
};

// --- Output ---

enum class OutputKind { Video, Pictures };

struct Output {
  OutputKind kind = OutputKind::Pictures;
  VideoKind video = VideoKind::Mp4;
  std::string path;  // the video file, or the picture directory
};

bool EndsWith(const std::string& s, const char* suffix) {
  const std::string end = suffix;
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool ClassifyOutput(const std::string& out, Output* output, std::string* error) {
  output->path = out;
  std::error_code ignored;
  if (EndsWith(out, "/") || std::filesystem::is_directory(out, ignored)) {
    output->kind = OutputKind::Pictures;
    return true;
  }
  output->kind = OutputKind::Video;
  const struct {
    const char* extension;
    VideoKind kind;
  } kVideoFiles[] = {{".mp4", VideoKind::Mp4}, {".mkv", VideoKind::Mkv}, {".webm", VideoKind::Webm}};
  for (const auto& file : kVideoFiles)
    if (EndsWith(out, file.extension)) {
      output->video = file.kind;
      return true;
    }
  *error = out + ": not a video file (.mp4, .mkv or .webm) or a directory for PNG pictures (end it with /)";
  return false;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The soundtrack of the whole span, mixed on a thread of its own while the
// frames are drawn, so that the capture's end does not wait for it. A
// capture that stops early keeps the start of it: a sample is the same
// however far the mix goes on.
class SoundtrackAhead {
 public:
  ~SoundtrackAhead() {
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
  }
  void Start(int64_t first, int64_t count, bool postFx) {
    count_ = count;
    thread_ = std::thread([this, first, count, postFx] {
      ok_ = RenderSoundtrackSpan(first, count, postFx, &music_, &error_, &cancel_);
    });
  }
  // The first `count` frames (at most those started with), once mixed.
  bool Take(int64_t count, std::vector<int16_t>* music, std::string* error) {
    if (thread_.joinable()) thread_.join();
    if (!ok_) {
      *error = error_;
      return false;
    }
    music_.resize(size_t(2 * std::clamp<int64_t>(count, 0, count_)));
    music->swap(music_);
    return true;
  }

 private:
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  int64_t count_ = 0;
  bool ok_ = false;
  std::vector<int16_t> music_;
  std::string error_;
};

// The frames and everything that is written along the way.
struct Capture {
  CaptureSpan span;
  int width = 0, height = 0;
  bool loading = false;
  bool soundFx = true;
  int jobs = 1;  // worker processes drawing the show's frames; 1: this process draws them
  Output output;
  std::string ffmpeg;
  // Video: the picture-only file ffmpeg fills, the soundtrack for the mux
  // and the finished file before it takes the final name, each under a
  // name of this capture's own.
  std::string picturePart, wavPart, outPart;
  // Pictures: the first folder of the output's path that the capture made,
  // removed again (when empty) if no frame is written.
  std::filesystem::path madeFolder;

  VideoEncoder encoder;
  SoundtrackAhead soundtrack;  // started once the loading screen (if any) has been drawn
  Progress progress;
  std::vector<unsigned char> scratch, picture;
  long written = 0;         // frames handed to the writer, loading screen included
  long loadingFrames = 0;   // of which the loading screen
  uint32_t skipMillis = 0;  // added to the loading clock once nothing more is wanted

  // Where the time goes, in seconds: drawing (up to glFinish), reading the
  // window back, and waiting for the writer to take the picture; per scene,
  // drawing frames and seconds. The writer threads compress and write
  // (or one feeds the encoder) while the next frames draw; writerSeconds
  // adds up their time.
  double drawSeconds = 0, readSeconds = 0, waitSeconds = 0, writerSeconds = 0;
  double workerWaitSeconds = 0;  // waiting for the workers' frames
  double sendSeconds = 0;        // the workers' waiting until their frames were taken
  // The workers' time between chunks: waiting for one, replaying the state
  // up to its lead-in, drawing the lead-in frames.
  double idleSeconds = 0, replaySeconds = 0, leadInSeconds = 0;
  long jumps = 0;         // stretches begun after lead-in frames
  long leadInFrames = 0;
  long sceneFrames[kSceneCount] = {};
  double sceneSeconds[kSceneCount] = {};

  ~Capture() { StopWriter(); }

  bool Failed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
  }
  bool Stopped() { return Failed() || InterruptSignal() != 0; }
  void Fail(const std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failed_) return;
    failed_ = true;
    error_ = error;
  }
  std::string Error() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
  }

  std::string PicturePath(long index) const {
    char name[40];
    std::snprintf(name, sizeof name, "frame-%06ld.png", index);
    return (std::filesystem::path(output.path) / name).string();
  }

  // Reads the window back and hands it to the writer as the next frame.
  void WriteFrame() {
    const Clock::time_point start = Clock::now();
    ReadWindowPicture(scratch, picture);
    readSeconds += Seconds(start, Clock::now());
    HandOver();
  }

  // Whether the writer has yet to take the frame handed over before.
  bool WriterBusy() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_ && !failed_;
  }

  // Hands `picture` to the writer as the next frame (swapping it out).
  void HandOver() {
    if (writers_.empty()) {
      // PNG compression takes longer than the workers take to draw a
      // frame, so pictures are compressed by several writers at once; the
      // encoder's pipe takes the frames in order, from one.
      const int count = output.kind == OutputKind::Pictures ? PictureWriters() : 1;
      for (int i = 0; i < count; ++i) writers_.emplace_back(&Capture::Writer, this);
    }
    const Clock::time_point read = Clock::now();
    {
      std::unique_lock<std::mutex> lock(mutex_);
      taken_.wait(lock, [this] { return !pending_ || failed_; });
      if (failed_) return;
      std::swap(picture, pendingPicture_);
      pendingIndex_ = written;
      pending_ = true;
    }
    given_.notify_one();
    waitSeconds += Seconds(read, Clock::now());
    ++written;
    progress.Frame();
    if (frameObserver) frameObserver(written, frameObserverUser);
  }

  // Waits until every frame handed over is written, and ends the writer.
  void StopWriter() {
    if (writers_.empty()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    given_.notify_all();
    for (std::thread& writer : writers_) writer.join();
    writers_.clear();
  }

 private:
  void Writer() {
    std::vector<unsigned char> frame;
    for (;;) {
      long index = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        given_.wait(lock, [this] { return pending_ || quit_; });
        if (!pending_) return;
        std::swap(frame, pendingPicture_);
        index = pendingIndex_;
        pending_ = false;
      }
      taken_.notify_one();
      const Clock::time_point start = Clock::now();
      std::string error;
      const bool ok = WritePicture(frame, index, &error);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        writerSeconds += Seconds(start, Clock::now());
        if (!ok && !failed_) {
          failed_ = true;
          error_ = error;
        }
      }
      if (!ok) {
        taken_.notify_one();
        return;
      }
    }
  }

  // A picture on disk is always complete (platform/output_file.h).
  bool WritePicture(const std::vector<unsigned char>& frame, long index, std::string* error) {
    if (output.kind == OutputKind::Video) return encoder.WriteFrame(frame.data(), error);
    return WritePng(PicturePath(index), width, height, 3, frame.data(), error);
  }

  std::vector<std::thread> writers_;
  std::mutex mutex_;
  std::condition_variable given_, taken_;
  std::vector<unsigned char> pendingPicture_;
  long pendingIndex_ = 0;
  bool pending_ = false, quit_ = false, failed_ = false;
  std::string error_;
};

// The loading screen's timer: one frame interval per presented picture.
uint32_t LoadingTimer(void* user) {
  Capture& c = *static_cast<Capture*>(user);
  if (c.Stopped()) c.skipMillis += kSkipMillis;
  return GridMillis(c.loadingFrames, c.span.fps) + c.skipMillis;
}

void LoadingSwap(void* user) {
  Capture& c = *static_cast<Capture*>(user);
  if (c.Stopped()) return;
  c.WriteFrame();
  ++c.loadingFrames;
}

// Builds everything; with --loading through the loading screen, each of
// its pictures a frame.
void BuildContent(Capture& c) {
  if (!c.loading) {
    BuildSceneContent();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);  // the window before the first scene
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  c.progress.Begin("loading screen", 0);
  SetTimerSource(LoadingTimer, &c);
  SetSwapObserver(LoadingSwap, &c);
  RunPrecalc();
  SetSwapObserver(nullptr, nullptr);
  SetTimerSource(nullptr, nullptr);
  c.progress.End();
}

// The show's frames of the span: every grid pass from the start replays
// its state step, the passes of the span also draw and are written. The
// lead-in passes before the span draw too, unwritten, since some passes
// read what the frames before left behind. Passes in the start hold draw
// nothing, as in the show: the window keeps what it showed (black, or the
// loading screen's last picture).
void CaptureShow(Capture& c) {
  c.progress.Begin("capture", c.span.Frames());
  ResetCarriedState();
  FrameGrid grid(c.span.fps);
  while (!c.Stopped()) {
    grid.Advance();
    const int scene = SceneIndexAt(demoTime);
    if (grid.Pass() < c.span.firstPass) {
      if (scene < 0) continue;
      if (grid.Pass() >= c.span.firstPass - LeadInFrames(c.span.firstTime))
        RunScene(*kSceneWindows[scene].scene);
      else
        kSceneWindows[scene].scene->step();
      continue;
    }
    const Clock::time_point start = Clock::now();
    if (scene >= 0) RunScene(*kSceneWindows[scene].scene);
    glFinish();
    const double seconds = Seconds(start, Clock::now());
    c.drawSeconds += seconds;
    if (scene >= 0) {
      ++c.sceneFrames[scene];
      c.sceneSeconds[scene] += seconds;
    }
    c.WriteFrame();
    if (grid.Pass() >= c.span.lastPass) break;
  }
  c.progress.End();
}

// The same frames drawn by worker processes, taken in order. The start
// hold's frames show what the window showed before the first scene: the
// loading screen's last picture after --loading.
void CaptureShowInParallel(Capture& c, CaptureWorkers& workers, const std::vector<unsigned char>& hold) {
  c.progress.Begin("capture", c.span.Frames());
  WorkerFrame frame;
  std::string error;
  const auto failed = [&c, &workers, &error] {
    if (workers.EndedBySignal() != 0) NoteInterrupt(workers.EndedBySignal());
    if (!error.empty()) c.Fail(error);
  };
  for (long k = 0; k < c.span.Frames() && !c.Stopped(); ++k) {
    const Clock::time_point start = Clock::now();
    if (!workers.Next(&c.picture, &frame, [&c] { return c.Stopped(); }, &error)) {
      failed();
      break;
    }
    c.workerWaitSeconds += Seconds(start, Clock::now());
    c.drawSeconds += frame.drawSeconds;
    c.readSeconds += frame.readSeconds;
    c.sendSeconds += frame.sendSeconds;
    c.jumps += frame.leadInFrames > 0;
    c.idleSeconds += frame.idleSeconds;
    c.replaySeconds += frame.replaySeconds;
    c.leadInSeconds += frame.leadInSeconds;
    c.leadInFrames += frame.leadInFrames;
    if (frame.scene >= 0) {
      ++c.sceneFrames[frame.scene];
      c.sceneSeconds[frame.scene] += frame.drawSeconds;
    } else if (!hold.empty()) {
      c.picture = hold;
    }
    // While the writer takes the frame before (the encoder can take a
    // while, and frames come in bursts after an expensive one), the
    // workers' frames are read on: they would wait to send them otherwise.
    const Clock::time_point pumped = Clock::now();
    bool ok = true;
    while (ok && c.WriterBusy() && workers.Sending() && !c.Stopped()) ok = workers.Pump(2, &error);
    c.waitSeconds += Seconds(pumped, Clock::now());
    if (!ok) {
      failed();
      break;
    }
    c.HandOver();
  }
  workers.Stop();
  c.progress.End();
}

// The soundtrack of the frames written: silence under the loading screen,
// then the music from the sample heard at the first frame.
bool WriteSoundtrack(Capture& c, const std::string& path, std::string* error) {
  const int64_t lead = SoundFramesBefore(c.loadingFrames, c.span.fps);
  const int64_t total = SoundFramesBefore(c.written, c.span.fps);
  std::vector<int16_t> music;
  if (!c.soundtrack.Take(total - lead, &music, error)) return false;
  std::vector<int16_t> all(size_t(2 * lead), 0);
  all.insert(all.end(), music.begin(), music.end());
  return WriteWavFile(path, all.data(), total, error);
}

void RemoveFile(const std::string& path) {
  if (!path.empty()) std::remove(path.c_str());
}

// The folder `path` names, without a trailing separator.
std::filesystem::path FolderPath(const std::string& path) {
  std::filesystem::path folder = std::filesystem::absolute(path).lexically_normal();
  return folder.has_filename() ? folder : folder.parent_path();
}

// Frames of an earlier capture in the folder: frame-*.png.
long EarlierFrames(const std::string& folder) {
  long frames = 0;
  std::error_code code;
  for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
    const std::string name = entry.path().filename().string();
    frames += name.compare(0, 6, "frame-") == 0 && HasExtension(name, ".png");
  }
  return frames;
}

// The folders a picture capture made, when it wrote nothing into them.
void RemoveMadeFolders(const Capture& c) {
  if (c.madeFolder.empty()) return;
  std::error_code ignored;
  for (std::filesystem::path folder = FolderPath(c.output.path);; folder = folder.parent_path()) {
    if (!std::filesystem::remove(folder, ignored) || folder == c.madeFolder) break;  // only an empty one goes
  }
}

// Checks up front that the output can be written, so that a capture does
// not fail after minutes of rendering. Leaves nothing behind but the
// folder for the pictures. A folder that holds frames from before is
// refused rather than mixed: frames beyond the new ones would stay beside
// a soundtrack they do not belong to.
bool PrepareOutput(Capture& c, std::string* error) {
  if (c.output.kind == OutputKind::Pictures) {
    if (const long earlier = EarlierFrames(c.output.path)) {
      *error = c.output.path + " already holds " + std::to_string(earlier) + (earlier == 1 ? " frame" : " frames") +
               " (frame-*.png) of an earlier capture; remove them or choose another folder";
      return false;
    }
    std::error_code code;
    for (std::filesystem::path folder = FolderPath(c.output.path);
         !folder.empty() && !std::filesystem::exists(folder, code) && folder != folder.parent_path();
         folder = folder.parent_path())
      c.madeFolder = folder;
    std::filesystem::create_directories(c.output.path, code);
    if (code || !std::filesystem::is_directory(c.output.path)) {
      c.madeFolder.clear();
      *error = "cannot write " + c.output.path + ": " + (code ? code.message() : "a file of that name is in the way");
      return false;
    }
    if (CheckOutputPath(c.PicturePath(0), error)) return true;
    RemoveMadeFolders(c);
    return false;
  }
  if (!MakeWorkFile(c.output.path, &c.outPart, error)) return false;
  if (MakeWorkFile(c.output.path, &c.picturePart, error) && MakeWorkFile(c.output.path, &c.wavPart, error)) return true;
  RemoveFile(c.outPart);
  RemoveFile(c.picturePart);
  return false;
}

// Writes what the frames need after them: the soundtrack, and for a video
// the mux into the final file. Temporary files go either way.
bool FinishOutput(Capture& c, std::string* error) {
  if (c.output.kind == OutputKind::Pictures)
    return WriteSoundtrack(c, (std::filesystem::path(c.output.path) / "soundtrack.wav").string(), error);
  bool ok = c.encoder.Finish(error);
  ok = ok && WriteSoundtrack(c, c.wavPart, error);
  ok = ok && MuxVideo(c.ffmpeg, c.output.video, c.picturePart, c.wavPart, c.outPart, error);
  ok = ok && RenameOver(c.outPart, c.output.path, error);
  RemoveFile(c.picturePart);
  RemoveFile(c.wavPart);
  if (!ok) RemoveFile(c.outPart);
  return ok;
}

void PrintTimes(Capture& c) {
  if (c.written == 0) return;
  const double perFrame = 1000.0 / double(c.written);
  if (c.jobs > 1)
    std::fprintf(stderr,
                 "%d worker processes drew the frames (drawing and read-back below are a worker's); waiting for "
                 "them %.1f ms per frame; a worker waited %.1f ms per frame until its frame was taken\n",
                 c.jobs, c.workerWaitSeconds * perFrame, c.sendSeconds * perFrame);
  if (c.jobs > 1)
    std::fprintf(stderr,
                 "%ld stretches begun after %ld lead-in frames: in all, the workers drew lead-in frames %.1f s, "
                 "replayed the state up to them %.1f s and waited for frames to draw %.1f s, beside %.1f s drawing "
                 "the frames written\n",
                 c.jumps, c.leadInFrames, c.leadInSeconds, c.replaySeconds, c.idleSeconds, c.drawSeconds);
  char writer[64] = "into the encoder's pipe";
  if (c.output.kind == OutputKind::Pictures)
    std::snprintf(writer, sizeof writer, "PNG compression and file, %d at once", PictureWriters());
  std::fprintf(stderr,
               "time per frame: drawing %.1f ms, read-back %.1f ms, waiting for the writer %.1f ms; the writer "
               "(%s, beside the drawing) %.1f ms\n",
               c.drawSeconds * perFrame, c.readSeconds * perFrame, c.waitSeconds * perFrame, writer,
               c.writerSeconds * perFrame);
  for (int i = 0; i < kSceneCount; ++i)
    if (c.sceneFrames[i] > 0)
      std::fprintf(stderr, "scene %d %s: %ld frames, drawing %.1f ms each (%.1f fps)\n", i + 1,
                   kSceneWindows[i].scene->name, c.sceneFrames[i], 1000.0 * c.sceneSeconds[i] / c.sceneFrames[i],
                   c.sceneSeconds[i] > 0 ? c.sceneFrames[i] / c.sceneSeconds[i] : 0.0);
}

int RunCaptureCommand(int argc, char** argv);
const Command kCapture = {
    "capture", "OUT [--fps F] [--from T0] [--to T1] [--size WxH] [--loading] [--no-sound-fx] [--jobs N]",
    "render the show offline into a video with its soundtrack, or into PNG pictures",
    "Renders the show frame by frame headless, as it plays at F frames per second (default 60):\n"
    "frame k is the show k/F seconds after it starts, start hold on the music's first rows\n"
    "included, with every frame's state exactly as the live show computes it.\n"
    "  OUT            a .mp4 or .mkv file (H.264 and AAC) or a .webm file (VP9 and Opus), made\n"
    "                 by ffmpeg; or a directory (or a name ending in /) that receives\n"
    "                 frame-000000.png ... and soundtrack.wav, whose first sample is heard\n"
    "                 at the first frame\n"
    "  --from T0, --to T1  only the frames whose demo time lies in [T0, T1] (0 .. 191)\n"
    "  --size WxH     the window size (default 1280x720); the picture is letterboxed into it\n"
    "  --loading      the loading screen first, timed by the capture's clock, silent\n"
    "  --no-sound-fx  the soundtrack without reverb, compressor and equaliser\n"
    "  --jobs N       N worker processes draw the frames, each its own chunks of consecutive\n"
    "                 frames (default: one per usable core, fewer where the free memory would\n"
    "                 not hold them); the pictures are the same whatever N\n"
    "Progress goes to stderr. Ctrl-C, SIGTERM or SIGHUP stops the capture: the video so far is\n"
    "finished and playable, the pictures on disk are complete; the exit code is 128 plus\n"
    "the signal's number. Two captures with the same arguments give the same pictures.",
    RunCaptureCommand};
const CommandRegistration kRegisterCapture{kCapture};

// One line on stderr, exit code 1.
int Fail(const std::string& message) {
  std::fprintf(stderr, "veltrane capture: %s\n", message.c_str());
  return 1;
}

int RunCaptureCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kCapture, argc, argv, {"--loading", "--no-sound-fx"},
                      {"--fps", "--from", "--to", "--size", "--jobs"}, 1, 1, &args, &exitCode))
    return exitCode;
  Capture c;
  double fps = kDefaultFps, t0 = 0.0, t1 = kCaptureEnd;
  if (args.values.count("--fps") && (!ParseNumber(args.Value("--fps"), &fps) || fps < 1 || fps > 1000))
    return CommandLineError(kCapture, "--fps needs a number 1..1000");
  if (args.values.count("--from") && !ParseNumber(args.Value("--from"), &t0))
    return CommandLineError(kCapture, "--from needs a demo time");
  if (args.values.count("--to") && !ParseNumber(args.Value("--to"), &t1))
    return CommandLineError(kCapture, "--to needs a demo time");
  c.width = renderWidth;
  c.height = renderHeight;
  if (args.values.count("--size") && !ParseSize(args.Value("--size"), &c.width, &c.height))
    return CommandLineError(kCapture, "--size needs WxH, for instance 1280x720");
  c.loading = args.Has("--loading");
  c.soundFx = !args.Has("--no-sound-fx");
  long jobs = DefaultCaptureJobs();
  if (args.values.count("--jobs") && (!ParseInteger(args.Value("--jobs"), &jobs) || jobs < 1 || jobs > 64))
    return CommandLineError(kCapture, "--jobs needs a whole number 1..64");

  std::string error;
  if (!ClassifyOutput(args.positional[0], &c.output, &error)) {
    std::fprintf(stderr, "veltrane capture: %s\n", error.c_str());
    return 2;
  }
  if (!PlanCaptureSpan(fps, t0, t1, &c.span, &error)) return CommandLineError(kCapture, error);
  if (c.output.kind == OutputKind::Video) {
    c.ffmpeg = FindProgram("ffmpeg");
    if (c.ffmpeg.empty())
      return Fail(kFfmpegMissing);
    if (c.width % 2 || c.height % 2) return CommandLineError(kCapture, "a video needs an even --size (4:2:0 colour)");
  }
  c.jobs = int(std::min<long>(jobs, c.span.Frames()));
  if (!PrepareOutput(c, &error)) return Fail(error);

  // Workers start first: they build their content while this process plays
  // the loading screen, and none of them holds the encoder's pipe. Their
  // pipes are written from here on, so interrupts and broken pipes are
  // caught already.
  InterruptCatcher interrupts;
  CaptureWorkers workers;
  if (c.jobs > 1) {
    if (!workers.Start(c.span, c.width, c.height, c.jobs, &error)) {
      RemoveFile(c.outPart);
      RemoveFile(c.picturePart);
      RemoveFile(c.wavPart);
      RemoveMadeFolders(c);
      return Fail(error);
    }
    c.jobs = workers.Jobs();
  }
  const bool drawsHere = c.jobs == 1 || c.loading;
  if (drawsHere && !OpenContentDisplay("capture", c.width, c.height)) {
    RemoveFile(c.outPart);
    RemoveFile(c.picturePart);
    RemoveFile(c.wavPart);
    RemoveMadeFolders(c);
    return 1;
  }
  demoSettings = DemoSettings{};
  demoSettings.soundPostFx = c.soundFx;
  if (c.output.kind == OutputKind::Video &&
      !c.encoder.Start(c.ffmpeg, c.output.video, c.picturePart, c.width, c.height, fps, &error)) {
    CloseDisplay();
    RemoveFile(c.outPart);
    RemoveFile(c.picturePart);
    RemoveFile(c.wavPart);
    return Fail(error);
  }
  std::fprintf(stderr, "veltrane capture: %ld frames at %g fps, demo time %s .. %s (grid frames %ld .. %ld)%s\n",
               c.span.Frames(), fps, DemoTimeText(c.span.firstTime).c_str(), DemoTimeText(c.span.lastTime).c_str(),
               c.span.firstPass, c.span.lastPass, c.loading ? ", after the loading screen" : "");

  if (drawsHere) BuildContent(c);
  c.soundtrack.Start(c.span.firstSample,
                     SoundFramesBefore(c.loadingFrames + c.span.Frames(), fps) - SoundFramesBefore(c.loadingFrames, fps),
                     c.soundFx);
  if (frameObserver) frameObserver(0, frameObserverUser);
  if (c.jobs > 1) {
    std::vector<unsigned char> hold;
    if (c.loading) {
      ReadWindowPicture(c.scratch, hold);
      CloseDisplay();
    }
    if (!c.Stopped()) CaptureShowInParallel(c, workers, hold);
    workers.Stop();
  } else if (!c.Stopped()) {
    CaptureShow(c);
  }
  c.StopWriter();
  CloseDisplay();

  const int signal = InterruptSignal();
  if (signal != 0 && c.written == 0) {
    std::string ignored;
    c.encoder.Finish(&ignored);
    RemoveFile(c.picturePart);
    RemoveFile(c.wavPart);
    RemoveFile(c.outPart);
    RemoveMadeFolders(c);
    std::fprintf(stderr, "veltrane capture: interrupted before the first frame; nothing was written\n");
    return 128 + signal;
  }
  if (c.Failed()) {
    std::string ignored;
    c.encoder.Finish(&ignored);
    RemoveFile(c.picturePart);
    RemoveFile(c.wavPart);
    RemoveFile(c.outPart);
    if (c.written == 0) RemoveMadeFolders(c);
    return Fail(c.Error());
  }
  if (!FinishOutput(c, &error)) return Fail(error);
  if (signal != 0) {
    std::fprintf(stderr, "veltrane capture: interrupted after %ld frames; %s holds them\n", c.written,
                 c.output.path.c_str());
    PrintTimes(c);
    return 128 + signal;
  }
  std::fprintf(stderr, "veltrane capture: %ld frames written to %s\n", c.written, c.output.path.c_str());
  PrintTimes(c);
  return 0;
}

}  // namespace

void SetCaptureFrameObserver(CaptureFrameObserver observer, void* user) {
  frameObserver = observer;
  frameObserverUser = user;
}
