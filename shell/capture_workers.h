// The parallel capture: copies of the program ("capture-worker") draw
// runs of consecutive frames, each in its own headless GL context with a
// share of the rasteriser threads, and send them back over a pipe; the
// capture takes them in order. A worker walks the grid forwards,
// replaying the state of the passes it does not draw (from the start again
// for frames behind it), and draws a few lead-in frames (frame_grid.h)
// ahead of a chunk that does not follow its last one directly, so every
// frame is the one a single process draws.
//
// Each worker owns a stretch of the span and is handed it a few frames at
// a time. A worker whose stretch is done takes the next stretch of the
// span, as long as the frames given stay within what the capture holds
// ahead of their turn; otherwise, and once the span is dealt out, it takes
// over the back of the stretch with the most frames left. Lead-in frames
// are drawn only where a worker starts a stretch.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "shell/capture_plan.h"

// Consecutive grid passes, inclusive; none when last < first.
struct CaptureChunk {
  long first = 0, last = -1;
  long Frames() const { return last - first + 1; }
};

// Workers a capture uses by default: one per core the process may use,
// each drawing with its own thread alone (on 11 cores, eleven workers drew
// a span of scene 5 in 38 s, four of three rasteriser threads each in
// 52 s: a software rasteriser's threads wait on each other at every target
// switch), and no more than the free memory holds beside the frames kept
// ahead of their turn.
int DefaultCaptureJobs();

// What a worker says about one frame besides its picture.
struct WorkerFrame {
  int scene = -1;            // index of the scene drawn, -1: none (the start hold)
  double drawSeconds = 0;    // drawing, up to the driver's finish
  double readSeconds = 0;    // reading the window back
  double sendSeconds = 0;    // the frame before: until the capture had taken it (a wait when it takes
                             // other workers' frames first)
  // On the first frame of a chunk, what came before it since the worker's
  // last frame: waiting for the chunk, replaying the state of the passes
  // up to its lead-in, and drawing the lead-in frames.
  double idleSeconds = 0, replaySeconds = 0, leadInSeconds = 0;
  int leadInFrames = 0;
};

class CaptureWorkers {
 public:
  CaptureWorkers() = default;
  CaptureWorkers(const CaptureWorkers&) = delete;
  CaptureWorkers& operator=(const CaptureWorkers&) = delete;
  ~CaptureWorkers() { Stop(); }

  // Starts `jobs` workers on the span's frames, in a window of width x
  // height, and hands them their first frames. False with *error.
  bool Start(const CaptureSpan& span, int width, int height, int jobs, std::string* error);

  // The next frame of the span in order, its picture (width x height x 3,
  // top row first) swapped into *picture. Waits for it, asking `stopped`
  // now and then; false when stopped (error empty) or when a worker failed.
  template <typename Stopped>
  bool Next(std::vector<unsigned char>* picture, WorkerFrame* frame, Stopped stopped, std::string* error) {
    if (!Dispatch(error)) return false;
    while (!Ready()) {
      if (stopped()) return false;
      if (!Receive(error, 100)) return false;
    }
    Take(picture, frame);
    return true;
  }

  // Reads what the workers send for at most timeoutMillis, without waiting
  // for the next frame in order: while the frame before is being written,
  // so that no worker waits to send one. False as Next.
  bool Pump(int timeoutMillis, std::string* error) { return Receive(error, timeoutMillis); }
  // Whether a worker has frames still to send.
  bool Sending() const;

  // Workers started: no more than there are frames.
  int Jobs() const { return int(workers_.size()); }

  // Ends every worker still running and waits for them.
  void Stop();

  // The signal that ended a worker before its last frame (SIGINT from the
  // terminal, SIGHUP when it closes, reach the workers too), 0 if none did;
  // Next then returns false without an error.
  int EndedBySignal() const { return endedBy_; }

 private:
  struct Received {
    long pass = -1;
    WorkerFrame frame;
    std::vector<unsigned char> picture;
  };
  struct Worker {
    ChildProcess process;
    CaptureChunk stretch;            // the frames of its stretch not yet given
    std::deque<CaptureChunk> given;  // chunks handed to it and not yet received in full
    long received = 0;               // frames of given.front() received
    long waiting = 0;                // frames given and not yet received
    unsigned char header[40];
    size_t have = 0;                 // bytes of the frame in progress (header, then picture)
    Received incoming;
  };

  bool Ready() const;
  bool Dispatch(std::string* error);
  bool NewStretch(Worker& worker);
  bool Receive(std::string* error, int timeoutMillis);
  bool Ended(Worker& worker, std::string* error);
  void Take(std::vector<unsigned char>* picture, WorkerFrame* frame);
  bool ReadFrom(Worker& worker, std::string* error);

  CaptureSpan span_;
  size_t frameBytes_ = 0;
  long aheadFrames_ = 0;    // the most frames held ahead of their turn
  long stretchFrames_ = 1;  // the length of a new stretch
  long fresh_ = 0;          // the first pass in no stretch yet
  std::vector<float> times_;  // demo time by pass
  long next_ = 0;  // the pass handed out next
  int endedBy_ = 0;
  std::vector<Worker> workers_;
  std::vector<Received> done_;    // received, not yet handed out
  std::vector<std::vector<unsigned char>> spare_;
};
