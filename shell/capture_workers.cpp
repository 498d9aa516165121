// Capture workers: the "capture-worker" command and the capture's side of
// the pipes, which deals out the chunks.
#include "shell/capture_workers.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "core/commands.h"
#include "core/display_state.h"
#include "core/settings.h"
#include "core/show_clock.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/quit_signals.h"
#include "render/gl.h"
#include "scenes/carried_state.h"
#include "shell/capture.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/frame_grid.h"
#include "shell/precalc.h"

namespace {

// Frames handed to a worker at a time from its stretch: few, so that most
// of a stretch is still there to be taken over, and the next ones reach it
// while it draws the last.
constexpr long kHandedFrames = 4;
// The fewest frames taken over from another worker's stretch: fewer are
// not worth the lead-in frames drawn ahead of them.
constexpr long kLeastTakenOver = 3;
constexpr uint32_t kFrameMagic = 0x46435456;  // "VTCF"
constexpr size_t kHeaderWords = 10;
constexpr size_t kHeaderBytes = kHeaderWords * 4;
// The most picture bytes the capture holds for frames that came ahead of
// their turn: while one worker draws an expensive chunk, the others go on
// into the next ones as far as this lets them (1165 frames at 1280 x 720;
// less in a 32-bit program's address space), and never more than a
// quarter of the memory the machine has free.
constexpr double kMostAheadMegabytes = sizeof(void*) == 4 ? 768.0 : 3072.0;
// What a worker holds at most while it builds the content and draws.
constexpr double kWorkerMegabytes = 900.0;

double AheadMegabytes(double available) {
  return available > 0 ? std::min(kMostAheadMegabytes, available / 4) : kMostAheadMegabytes;
}

// Rasteriser threads per worker: the cores (or LP_NUM_THREADS, when set)
// shared out. With a worker for every core, none: each worker's drawing
// thread rasterises itself, and no core waits on another's hand-over.
int ThreadsPerWorker(int jobs) {
  long total = UsableCores();
  if (const char* set = std::getenv("LP_NUM_THREADS")) total = std::strtol(set, nullptr, 10);
  if (jobs >= total) return 0;
  return int(total / jobs);
}

// --- The worker ---

bool WriteAll(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= size_t(n);
  }
  return true;
}

// The next chunk from standard input, a line "FIRST LAST"; false at the
// end of the input (nothing more to draw) or, with *problem, on a line
// that is not one.
bool ReadChunk(CaptureChunk* chunk, std::string* problem) {
  char line[96];
  if (!std::fgets(line, sizeof line, stdin)) return false;
  char* end = nullptr;
  chunk->first = std::strtol(line, &end, 10);
  char* rest = end;
  chunk->last = std::strtol(rest, &end, 10);
  if (end == rest || (*end != '\n' && *end != '\r' && *end != '\0')) {
    *problem = std::string("not a chunk of passes: ") + line;
    return false;
  }
  return true;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

uint32_t Micros(double seconds) { return uint32_t(std::min(seconds * 1e6, 4.0e9)); }

int RunCaptureWorkerCommand(int argc, char** argv);
const Command kCaptureWorker = {
    "capture-worker", "--fps F --last P [--size WxH]",
    "draw frames of a capture for \"capture --jobs\" (started by capture itself)",
    "Reads chunks of grid passes at F frames per second from standard input, one line\n"
    "\"FIRST LAST\" each (up to pass P), and draws them, each chunk that does not follow the\n"
    "one before directly after its lead-in frames; writes every frame to standard output, a\n"
    "40-byte header and its RGB picture, top row first. Ends at the end of its input.",
    RunCaptureWorkerCommand};
const CommandRegistration kRegisterCaptureWorker{kCaptureWorker};

int RunCaptureWorkerCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kCaptureWorker, argc, argv, {}, {"--fps", "--last", "--size"}, 0, 0, &args, &exitCode))
    return exitCode;
  double fps = 0;
  long last = 0;
  int width = renderWidth, height = renderHeight;
  if (!ParseNumber(args.Value("--fps"), &fps) || !ParseInteger(args.Value("--last"), &last) || fps < 1 ||
      last < 0 || (args.values.count("--size") && !ParseSize(args.Value("--size"), &width, &height)))
    return CommandLineError(kCaptureWorker, "needs --fps and --last");

  UseBinaryStandardOutput();  // the pictures go up as they are
  const std::vector<float> times = GridTimes(last, fps);  // before the grid below: it moves the clock
  if (!OpenContentDisplay("capture-worker", width, height)) return 1;
  demoSettings = DemoSettings{};
  BuildSceneContent();
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);  // the window before the first scene
  glClear(GL_COLOR_BUFFER_BIT);

  std::vector<unsigned char> scratch, picture;
  double sendSeconds = 0;  // the last frame's, until the capture took it all
  ResetCarriedState();
  FrameGrid grid(fps);
  CaptureChunk chunk;
  std::string problem;
  Clock::time_point asked = Clock::now();  // since when it has had nothing to draw
  while (ReadChunk(&chunk, &problem)) {
    if (chunk.first < 0 || chunk.last < chunk.first || chunk.last > last) {
      problem = "chunk " + std::to_string(chunk.first) + " .. " + std::to_string(chunk.last) +
                " is not a run of passes 0 .. " + std::to_string(last);
      break;
    }
    const Clock::time_point given = Clock::now();
    // A chunk behind the grid replays the state from the start again (a few
    // milliseconds for the whole show).
    if (chunk.first <= grid.Pass()) {
      ResetCarriedState();
      grid = FrameGrid(fps);
    }
    // Drawn from the lead-in on, or straight on after the last chunk.
    const long drawFrom = std::max(grid.Pass() + 1, chunk.first - LeadInFrames(times[size_t(chunk.first)]));
    Clock::time_point replayed = given, ledIn = given;
    for (long p = grid.Pass() + 1; p <= chunk.last; ++p) {
      grid.Advance();
      const int scene = SceneIndexAt(demoTime);
      if (p < drawFrom) {
        if (scene >= 0) kSceneWindows[scene].scene->step();
        continue;
      }
      const Clock::time_point start = Clock::now();
      if (p == drawFrom) replayed = start;
      if (p == chunk.first) ledIn = start;
      if (scene >= 0) RunScene(*kSceneWindows[scene].scene);
      glFinish();
      if (p < chunk.first) continue;
      const Clock::time_point finished = Clock::now();
      ReadWindowPicture(scratch, picture);
      const Clock::time_point read = Clock::now();
      const bool first = p == chunk.first;
      const uint32_t header[kHeaderWords] = {kFrameMagic,
                                             uint32_t(p),
                                             uint32_t(scene),
                                             Micros(Seconds(start, finished)),
                                             Micros(Seconds(finished, read)),
                                             Micros(sendSeconds),
                                             first ? Micros(Seconds(asked, given)) : 0,
                                             first ? Micros(Seconds(given, replayed)) : 0,
                                             first ? Micros(Seconds(replayed, ledIn)) : 0,
                                             first ? uint32_t(chunk.first - drawFrom) : 0};
      if (!WriteAll(header, sizeof header) || !WriteAll(picture.data(), picture.size())) {
        CloseDisplay();
        return 3;  // the capture has gone (interrupted or failed): nothing to say
      }
      sendSeconds = Seconds(read, Clock::now());
    }
    asked = Clock::now();
  }
  CloseDisplay();
  if (problem.empty()) return 0;
  std::fprintf(stderr, "veltrane capture-worker: %s\n", problem.c_str());
  return 2;
}

}  // namespace

int DefaultCaptureJobs() {
  const double available = AvailableMemoryMegabytes();
  int jobs = UsableCores();
  if (available > 0) jobs = std::min(jobs, int((available - AheadMegabytes(available)) / kWorkerMegabytes));
  return std::max(1, jobs);
}

// --- The capture's side ---

bool CaptureWorkers::Start(const CaptureSpan& span, int width, int height, int jobs, std::string* error) {
  span_ = span;
  next_ = fresh_ = span.firstPass;
  frameBytes_ = size_t(width) * size_t(height) * 3;
  jobs = int(std::clamp(long(jobs), 1L, span.Frames()));
  // The stretches: the span shared out, and no more than a round of one
  // per worker and one more within the frames held ahead.
  aheadFrames_ = std::max(1L, long(AheadMegabytes(AvailableMemoryMegabytes()) * 1024 * 1024 / double(frameBytes_)));
  stretchFrames_ = std::max(1L, std::min((span.Frames() + jobs - 1) / jobs, aheadFrames_ / (jobs + 1)));
  times_ = GridTimes(span.lastPass, span.fps);
  const std::vector<std::pair<std::string, std::string>> environment = {
      {"LP_NUM_THREADS", std::to_string(ThreadsPerWorker(jobs))}};
  char fps[32];
  std::snprintf(fps, sizeof fps, "%.17g", span.fps);
  const std::vector<std::string> arguments = {"capture-worker", "--fps", fps, "--last", std::to_string(span.lastPass),
                                              "--size", std::to_string(width) + "x" + std::to_string(height)};
  workers_.resize(size_t(jobs));
  for (Worker& worker : workers_) {
    if (!StartSelfCopy(arguments, environment, &worker.process, error)) {
      Stop();
      return false;
    }
  }
  // The first frames go at once: each worker starts on them as soon as it
  // has built the content.
  if (!Dispatch(error)) {
    Stop();
    return false;
  }
  return true;
}

bool CaptureWorkers::Ready() const {
  for (const Received& r : done_)
    if (r.pass == next_) return true;
  return false;
}

// A stretch for a worker that has finished its own: the next one of the
// span if its frames fit within aheadFrames_ of the frame the capture
// waits for, else the back of the stretch with the most frames left, so
// much that both workers end it together. False when neither is there.
bool CaptureWorkers::NewStretch(Worker& worker) {
  if (fresh_ <= span_.lastPass) {
    const long last = std::min(span_.lastPass, fresh_ + stretchFrames_ - 1);
    if (last < next_ + aheadFrames_) {
      worker.stretch = {fresh_, last};
      fresh_ = last + 1;
      return true;
    }
  }
  Worker* from = nullptr;
  long most = 0;
  for (Worker& w : workers_) {
    if (&w == &worker || w.stretch.Frames() <= 0) continue;
    const long leadIn = LeadInFrames(times_[size_t(w.stretch.first + w.stretch.Frames() / 2)]);
    const long taken = std::min(w.stretch.Frames(), (w.waiting + w.stretch.Frames() - leadIn) / 2);
    if (taken > most) {
      most = taken;
      from = &w;
    }
  }
  if (!from || most < kLeastTakenOver) return false;
  worker.stretch = {from->stretch.last - most + 1, from->stretch.last};
  from->stretch.last -= most;
  return true;
}

// The next frames of their stretches to workers that are free or drawing
// their last frame (so that the next ones are there when that frame is
// sent), the free ones first. A worker without a stretch that can have
// none once the span is dealt out is told it is done.
bool CaptureWorkers::Dispatch(std::string* error) {
  for (bool handed = true; handed;) {
    handed = false;
    for (long busy = 0; busy <= 1; ++busy)
      for (Worker& w : workers_) {
        if (w.process.input < 0 || w.waiting != busy) continue;
        if (w.stretch.Frames() <= 0 && !NewStretch(w)) {
          if (w.waiting == 0 && fresh_ > span_.lastPass) CloseChildInput(w.process);
          continue;
        }
        const CaptureChunk chunk = {w.stretch.first, std::min(w.stretch.last, w.stretch.first + kHandedFrames - 1)};
        if (!WriteChildInput(w.process, std::to_string(chunk.first) + " " + std::to_string(chunk.last) + "\n"))
          return Ended(w, error);
        w.stretch.first = chunk.last + 1;
        w.given.push_back(chunk);
        w.waiting += chunk.Frames();
        handed = true;
      }
  }
  return true;
}

bool CaptureWorkers::Sending() const {
  for (const Worker& w : workers_)
    if (w.waiting > 0) return true;
  return false;
}

bool CaptureWorkers::Receive(std::string* error, int timeoutMillis) {
  // Every worker is read: the frames of the chunks given fit into the
  // frames held ahead (Dispatch), and one that ends shows it here.
  if (!Sending()) {
    *error = "no worker sends frame " + std::to_string(next_);
    return false;
  }
  std::vector<ChildProcess*> readable;
  std::vector<Worker*> owners;
  for (Worker& w : workers_) {
    if (w.process.output < 0) continue;
    readable.push_back(&w.process);
    owners.push_back(&w);
  }
  for (size_t i : WaitForOutput(readable, timeoutMillis))
    if (!ReadFrom(*owners[i], error)) return false;
  return Dispatch(error);
}

// A worker's output has ended: fine once it was told it is done and has
// sent everything, else a failure, or the interrupt that ended it.
bool CaptureWorkers::Ended(Worker& worker, std::string* error) {
  const bool done = worker.waiting == 0 && worker.process.input < 0;
  std::string why;
  int signal = 0;
  if (WaitForChild(worker.process, &why, &signal)) {
    if (done) return true;
  } else if (IsQuitSignal(signal)) {
    endedBy_ = signal;  // interrupted with the rest of its process group
    return false;
  }
  if (done) {
    *error = why;
    return false;
  }
  *error = "a worker stopped before frame " +
           std::to_string(worker.given.empty() ? next_ : worker.given.front().first + worker.received) +
           (why.empty() ? "" : " (" + why + ")");
  return false;
}

bool CaptureWorkers::ReadFrom(Worker& worker, std::string* error) {
  Received& r = worker.incoming;
  const size_t total = kHeaderBytes + frameBytes_;
  if (worker.have == 0) {
    if (!spare_.empty()) {
      r.picture.swap(spare_.back());
      spare_.pop_back();
    }
    r.picture.resize(frameBytes_);
  }
  unsigned char* at = worker.have < kHeaderBytes ? worker.header + worker.have
                                                 : r.picture.data() + (worker.have - kHeaderBytes);
  const size_t want = worker.have < kHeaderBytes ? kHeaderBytes - worker.have : total - worker.have;
  const long n = ReadChildOutput(worker.process, at, want);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return Ended(worker, error);
  worker.have += size_t(n);
  if (worker.have == kHeaderBytes) {
    uint32_t header[kHeaderWords];
    std::memcpy(header, worker.header, sizeof header);
    const long expected = worker.given.empty() ? -1 : worker.given.front().first + worker.received;
    if (header[0] != kFrameMagic || long(header[1]) != expected) {
      *error = "a worker sent frame " + std::to_string(header[1]) + " in place of " + std::to_string(expected);
      return false;
    }
    r.pass = long(header[1]);
    r.frame.scene = int32_t(header[2]);
    r.frame.drawSeconds = header[3] * 1e-6;
    r.frame.readSeconds = header[4] * 1e-6;
    r.frame.sendSeconds = header[5] * 1e-6;
    r.frame.idleSeconds = header[6] * 1e-6;
    r.frame.replaySeconds = header[7] * 1e-6;
    r.frame.leadInSeconds = header[8] * 1e-6;
    r.frame.leadInFrames = int(header[9]);
  }
  if (worker.have == total) {
    done_.push_back(std::move(r));
    r = Received{};
    worker.have = 0;
    --worker.waiting;
    if (++worker.received == worker.given.front().Frames()) {
      worker.given.pop_front();
      worker.received = 0;
    }
  }
  return true;
}

void CaptureWorkers::Take(std::vector<unsigned char>* picture, WorkerFrame* frame) {
  for (size_t i = 0; i < done_.size(); ++i) {
    if (done_[i].pass != next_) continue;
    picture->swap(done_[i].picture);
    *frame = done_[i].frame;
    spare_.push_back(std::move(done_[i].picture));
    done_.erase(done_.begin() + long(i));
    ++next_;
    return;
  }
}

void CaptureWorkers::Stop() {
  for (Worker& w : workers_) StopChild(w.process);
  for (Worker& w : workers_) {
    std::string ignored;
    WaitForChild(w.process, &ignored);
  }
  workers_.clear();
  done_.clear();
  spare_.clear();
}
