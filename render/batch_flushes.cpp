// Flushes with a fence each, waited for a few batches later.
#include "render/batch_flushes.h"

#include "render/gl_caps.h"

namespace {

bool HaveFences() { return gl.FenceSync && gl.ClientWaitSync && gl.DeleteSync; }

unsigned trianglesSinceHandOff = 0;
unsigned long handOffs = 0;

}  // namespace

BatchFlushes::~BatchFlushes() {
  if (!HaveFences()) return;
  for (GLsync& fence : fences_)
    if (fence) gl.DeleteSync(fence);
}

void BatchFlushes::Flush() {
  if (!HaveFences()) {
    glFlush();
    return;
  }
  // The slot about to be reused holds the fence from kBatchesAhead flushes ago: the third Flush
  // waits for the first. It is null until the ring has filled.
  GLsync& oldest = fences_[next_];
  if (oldest) {
    gl.ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    gl.DeleteSync(oldest);
  }
  oldest = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  next_ = (next_ + 1) % kBatchesAhead;
}

void HandOffTriangles(unsigned count) {
  trianglesSinceHandOff += count;
  if (trianglesSinceHandOff < kHandOffTriangles) return;
  // The excess is dropped, not carried over: 24000 and then 3000 triangles make one hand-off, and
  // counting restarts at 0.
  trianglesSinceHandOff = 0;
  if (!SoftwareRasteriser()) return;
  glFlush();
  ++handOffs;
}

unsigned long HandOffCount() { return handOffs; }
