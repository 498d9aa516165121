// Long drawing handed to the driver in batches, with at most a few batches
// not yet drawn at any moment, and long passes handed to a software
// rasteriser in parts.
#pragma once

#include "render/gl.h"

// A software rasteriser bins every triangle of a batch before it draws any
// of them. A flush alone lets the binning run on far ahead of the drawing,
// every flushed batch still held (scene 4's structures piled up some 200 MB
// that way): each Flush also places a fence, and waits for the fence placed
// kBatchesAhead flushes before. With two batches ahead the binning of one
// still overlaps the drawing of the one before. Without fences in the
// driver a Flush only flushes.
class BatchFlushes {
 public:
  BatchFlushes() = default;
  ~BatchFlushes();  // fences still unsignalled go without being waited for
  BatchFlushes(const BatchFlushes&) = delete;
  BatchFlushes& operator=(const BatchFlushes&) = delete;
  void Flush();

 private:
  static constexpr int kBatchesAhead = 2;
  GLsync fences_[kBatchesAhead] = {};
  int next_ = 0;
};

// A software rasteriser's threads draw nothing of a pass until the pass is
// flushed (by a target change, a copy or the frame's end), so they wait
// while one thread sets up every triangle of it. Each DrawMesh reports its
// triangles here, and on such a rasteriser every kHandOffTriangles of them
// are flushed: the threads draw each part while the next is set up. The
// pixels are the same, drawn in the same order. Elsewhere it only counts.
constexpr unsigned kHandOffTriangles = 25000;
void HandOffTriangles(unsigned count);
// How many hand-offs have flushed so far.
unsigned long HandOffCount();
