// The parallel capture: copies of the program ("capture-worker") draw
// contiguous chunks of a capture's frames, each in its own headless GL
// context with a share of the rasteriser threads, and send them back over
// a pipe; the capture takes them in order. A frame's state is replayed
// along the grid, and a few lead-in frames are drawn ahead of each chunk
// (frame_grid.h), so every frame is the one a single process draws.
#pragma once

#include <string>
#include <vector>

#include "platform/child_process.h"
#include "shell/capture_plan.h"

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
};

class CaptureWorkers {
 public:
  CaptureWorkers() = default;
  CaptureWorkers(const CaptureWorkers&) = delete;
  CaptureWorkers& operator=(const CaptureWorkers&) = delete;
  ~CaptureWorkers() { Stop(); }

  // Starts `jobs` workers on the span's frames, in a window of width x
  // height; false with *error.
  bool Start(const CaptureSpan& span, int width, int height, int jobs, std::string* error);

  // The next frame of the span in order, its picture (width x height x 3,
  // top row first) swapped into *picture. Waits for it, asking `stopped`
  // now and then; false when stopped (error empty) or when a worker failed.
  template <typename Stopped>
  bool Next(std::vector<unsigned char>* picture, WorkerFrame* frame, Stopped stopped, std::string* error) {
    while (!Ready()) {
      if (stopped()) return false;
      if (!Receive(error)) return false;
    }
    Take(picture, frame);
    return true;
  }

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
    std::vector<long> passes;   // the passes it sends, in order
    size_t sent = 0;            // of which received in full
    unsigned char header[24];
    size_t have = 0;            // bytes of the frame in progress (header, then picture)
    Received incoming;
  };

  bool Ready() const;
  bool Receive(std::string* error);
  void Take(std::vector<unsigned char>* picture, WorkerFrame* frame);
  bool ReadFrom(Worker& worker, std::string* error);

  CaptureSpan span_;
  size_t frameBytes_ = 0;
  size_t aheadBytes_ = 0;  // the most bytes of frames held ahead of their turn
  long next_ = 0;  // the pass handed out next
  int endedBy_ = 0;
  std::vector<Worker> workers_;
  std::vector<Received> done_;    // received, not yet handed out
  std::vector<std::vector<unsigned char>> spare_;
};
