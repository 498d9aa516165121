// Capture workers: the chunk plan, the "capture-worker" command and the
// capture's side of the pipes.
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
#include "shell/loading_object.h"
#include "shell/precalc.h"

namespace {

constexpr long kChunkFrames = 30;  // the most frames a worker draws in a row
constexpr uint32_t kFrameMagic = 0x46435456;  // "VTCF"
constexpr size_t kHeaderBytes = 24;
// The most picture bytes the capture holds for frames that came ahead of
// their turn: while one worker draws an expensive chunk, the others go on
// into theirs as far as this lets them (1165 frames at 1280 x 720; less in
// a 32-bit program's address space), and never more than a quarter of the
// memory the machine has free.
constexpr double kMostAheadMegabytes = sizeof(void*) == 4 ? 768.0 : 3072.0;
// What a worker holds at most while it builds the content and draws.
constexpr double kWorkerMegabytes = 900.0;

double AheadMegabytes(double available) {
  return available > 0 ? std::min(kMostAheadMegabytes, available / 4) : kMostAheadMegabytes;
}

// --- The plan ---

// Chunk k holds passes [first + k c, first + (k + 1) c - 1] of the span;
// worker w of n draws chunks w, w + n, w + 2n, ...
struct ChunkPlan {
  long first = 0, last = -1;
  long chunk = 1;
  int jobs = 1;

  std::vector<long> PassesOf(int worker) const {
    std::vector<long> passes;
    for (long start = first + worker * chunk; start <= last; start += jobs * chunk)
      for (long p = start; p < start + chunk && p <= last; ++p) passes.push_back(p);
    return passes;
  }
};

ChunkPlan PlanChunks(const CaptureSpan& span, int jobs) {
  ChunkPlan plan;
  plan.first = span.firstPass;
  plan.last = span.lastPass;
  plan.jobs = jobs;
  // Whole rounds of one chunk per worker, so that every worker has as many.
  const long rounds = (span.Frames() + jobs * kChunkFrames - 1) / (jobs * kChunkFrames);
  plan.chunk = std::max(1L, (span.Frames() + rounds * jobs - 1) / (rounds * jobs));
  return plan;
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

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

int RunCaptureWorkerCommand(int argc, char** argv);
const Command kCaptureWorker = {
    "capture-worker", "--fps F --first P --last P --jobs N --index W [--size WxH]",
    "draw frames of a capture for \"capture --jobs\" (started by capture itself)",
    "Draws the grid passes P .. P (inclusive) at F frames per second that fall to worker W of N\n"
    "(chunks of consecutive frames dealt out in turn), each after its chunk's lead-in frames, and\n"
    "writes them to standard output, each a 24-byte header and its RGB picture, top row first.",
    RunCaptureWorkerCommand};
const CommandRegistration kRegisterCaptureWorker{kCaptureWorker};

int RunCaptureWorkerCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kCaptureWorker, argc, argv, {}, {"--fps", "--first", "--last", "--jobs", "--index", "--size"},
                      0, 0, &args, &exitCode))
    return exitCode;
  double fps = 0;
  long first = 0, last = 0, jobs = 0, index = 0;
  int width = renderWidth, height = renderHeight;
  if (!ParseNumber(args.Value("--fps"), &fps) || !ParseInteger(args.Value("--first"), &first) ||
      !ParseInteger(args.Value("--last"), &last) || !ParseInteger(args.Value("--jobs"), &jobs) ||
      !ParseInteger(args.Value("--index"), &index) || fps < 1 || first < 0 || last < first || jobs < 1 ||
      index < 0 || index >= jobs ||
      (args.values.count("--size") && !ParseSize(args.Value("--size"), &width, &height)))
    return CommandLineError(kCaptureWorker, "needs --fps, --first, --last, --jobs and --index");
  CaptureSpan span;
  span.fps = fps;
  span.firstPass = first;
  span.lastPass = last;
  const std::vector<long> passes = PlanChunks(span, int(jobs)).PassesOf(int(index));
  if (passes.empty()) return 0;

  UseBinaryStandardOutput();  // the pictures go up as they are
  if (!OpenContentDisplay("capture-worker", width, height)) return 1;
  demoSettings = DemoSettings{};
  BuildAllContent();
  ReleaseLoadingObject();
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);  // the window before the first scene
  glClear(GL_COLOR_BUFFER_BIT);

  const std::vector<bool> drawn = PassesToDraw(passes, fps);
  std::vector<bool> sent(drawn.size(), false);
  for (long p : passes) sent[size_t(p)] = true;

  std::vector<unsigned char> scratch, picture;
  double sendSeconds = 0;  // the last frame's, until the capture took it all
  ResetCarriedState();
  FrameGrid grid(fps);
  for (long p = 0; p <= passes.back(); ++p) {
    grid.Advance();
    const int scene = SceneIndexAt(demoTime);
    if (!drawn[size_t(p)]) {
      if (scene >= 0) kSceneWindows[scene].scene->step();
      continue;
    }
    const Clock::time_point start = Clock::now();
    if (scene >= 0) RunScene(*kSceneWindows[scene].scene);
    glFinish();
    if (!sent[size_t(p)]) continue;
    const Clock::time_point finished = Clock::now();
    ReadWindowPicture(scratch, picture);
    const Clock::time_point read = Clock::now();
    const uint32_t header[6] = {kFrameMagic,
                                uint32_t(p),
                                uint32_t(scene),
                                uint32_t(Seconds(start, finished) * 1e6),
                                uint32_t(Seconds(finished, read) * 1e6),
                                uint32_t(sendSeconds * 1e6)};
    if (!WriteAll(header, sizeof header) || !WriteAll(picture.data(), picture.size())) {
      CloseDisplay();
      return 3;  // the capture has gone (interrupted or failed): nothing to say
    }
    sendSeconds = Seconds(read, Clock::now());
  }
  CloseDisplay();
  return 0;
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
  next_ = span.firstPass;
  frameBytes_ = size_t(width) * size_t(height) * 3;
  aheadBytes_ = size_t(AheadMegabytes(AvailableMemoryMegabytes()) * 1024 * 1024);
  const ChunkPlan plan = PlanChunks(span, jobs);
  const std::vector<std::pair<std::string, std::string>> environment = {
      {"LP_NUM_THREADS", std::to_string(ThreadsPerWorker(jobs))}};
  workers_.resize(size_t(jobs));
  for (int w = 0; w < jobs; ++w) {
    Worker& worker = workers_[size_t(w)];
    worker.passes = plan.PassesOf(w);
    if (worker.passes.empty()) continue;
    char fps[32];
    std::snprintf(fps, sizeof fps, "%.17g", span.fps);
    const std::vector<std::string> arguments = {
        "capture-worker", "--fps",  fps, "--first", std::to_string(span.firstPass), "--last",
        std::to_string(span.lastPass), "--jobs", std::to_string(jobs), "--index", std::to_string(w),
        "--size", std::to_string(width) + "x" + std::to_string(height)};
    if (!StartSelfCopy(arguments, environment, &worker.process, error)) {
      Stop();
      return false;
    }
  }
  return true;
}

bool CaptureWorkers::Ready() const {
  for (const Received& r : done_)
    if (r.pass == next_) return true;
  return false;
}

bool CaptureWorkers::Receive(std::string* error) {
  // The worker that sends the next frame is always read; the others only
  // while the frames waiting fit in aheadBytes_, so that memory stays
  // bounded when one chunk or the writing is the slow part.
  const size_t limit = std::max(workers_.size(), aheadBytes_ / frameBytes_);
  std::vector<ChildProcess*> readable;
  std::vector<Worker*> owners;
  for (Worker& w : workers_) {
    if (w.process.output < 0 || w.sent >= w.passes.size()) continue;
    if (w.passes[w.sent] != next_ && done_.size() >= limit) continue;
    readable.push_back(&w.process);
    owners.push_back(&w);
  }
  if (readable.empty()) {
    *error = "no worker sends frame " + std::to_string(next_);
    return false;
  }
  for (size_t i : WaitForOutput(readable, 100))
    if (!ReadFrom(*owners[i], error)) return false;
  return true;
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
  if (n <= 0) {
    std::string why;
    int signal = 0;
    WaitForChild(worker.process, &why, &signal);
    if (IsQuitSignal(signal)) {
      endedBy_ = signal;  // interrupted with the rest of its process group
      return false;
    }
    *error = "a worker stopped before frame " + std::to_string(worker.passes[worker.sent]) +
             (why.empty() ? "" : " (" + why + ")");
    return false;
  }
  worker.have += size_t(n);
  if (worker.have == kHeaderBytes) {
    uint32_t header[6];
    std::memcpy(header, worker.header, sizeof header);
    if (header[0] != kFrameMagic || long(header[1]) != worker.passes[worker.sent]) {
      *error = "a worker sent frame " + std::to_string(header[1]) + " in place of " +
               std::to_string(worker.passes[worker.sent]);
      return false;
    }
    r.pass = long(header[1]);
    r.frame.scene = int32_t(header[2]);
    r.frame.drawSeconds = header[3] * 1e-6;
    r.frame.readSeconds = header[4] * 1e-6;
    r.frame.sendSeconds = header[5] * 1e-6;
  }
  if (worker.have == total) {
    done_.push_back(std::move(r));
    r = Received{};
    worker.have = 0;
    if (++worker.sent == worker.passes.size()) {
      std::string why;
      if (!WaitForChild(worker.process, &why)) {
        *error = why;
        return false;
      }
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
