// The standard frame tail on the headless renderer at 1280 x 720: depth of
// field (two blur passes and the mix) into PostTarget, then the colour split
// drawn letterboxed into the window; and each of its passes alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "render/gl.h"
#include "render/gl_caps.h"
#include "render/passes.h"
#include "render/post.h"
#include "render/programs.h"
#include "render/state.h"
#include "render/targets.h"
#include "shell/display.h"

namespace {

// A scene stand-in: a fine pattern (so the blur has work to show) and a
// depth ramp across the picture.
bool PrepareFrame() {
  // The outcome is kept for the whole process, so the display is opened at most once and the
  // benchmarks share the same programs, targets and textures.
  static int state = 0;  // 0 not tried, 1 ready, 2 failed
  if (state) return state == 1;
  // Marked as failed before any work starts: the early return below leaves 2 behind, and later
  // calls then give up without trying the display again.
  state = 2;
  if (!OpenHeadlessDisplay(renderWidth, renderHeight) || CheckGlCapabilities() != 0) {
    std::fprintf(stderr, "bench_render: no headless GL context with the required extensions\n");
    return false;
  }
  BuildLoadingPrograms();
  BuildScenePrograms();
  CreateLoadingTargets();

  std::vector<unsigned char> pattern(renderWidth * renderHeight * 3);
  for (int y = 0; y < renderHeight; ++y)
    for (int x = 0; x < renderWidth; ++x) {
      unsigned char* p = &pattern[(y * renderWidth + x) * 3];
      // The cast keeps the low eight bits, so red wraps many times across the picture: x = 100, y
      // = 10 gives 700 ^ 30 = 674, stored as 162.
      p[0] = static_cast<unsigned char>((x * 7) ^ (y * 3));
      // Green and blue are smooth ramps that just fit a byte at 1280 x 720: 1279 / 5 = 255 and 719
      // / 3 = 239.
      p[1] = static_cast<unsigned char>(x / 5);
      p[2] = static_cast<unsigned char>(y / 3);
    }
  glBindTexture(GL_TEXTURE_2D, kSceneSlot);
  // The rows lie in the vector without padding; the default alignment of 4 would skew the picture
  // at a width whose row length is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, renderWidth, renderHeight, GL_RGB, GL_UNSIGNED_BYTE, pattern.data());
  std::vector<float> depth(renderWidth * renderHeight);
  // Depth runs from 0.9 at the left edge to just under 1.0 at the right; x = 640 gives 0.95. The
  // float factor comes first, so the division is not an integer one.
  for (int y = 0; y < renderHeight; ++y)
    for (int x = 0; x < renderWidth; ++x) depth[y * renderWidth + x] = 0.9f + 0.1f * x / renderWidth;
  glBindTexture(GL_TEXTURE_2D, kSceneDepthSlot);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, renderWidth, renderHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  glBindTexture(GL_TEXTURE_2D, 0);

  ResetFrameState();
  SetDepthOfField(0.01f, 0.012f, 0.3f, 200.0f);  // the loading screen's values
  // Uniform values stay with the program object, so PresentWithColourSplit can select the program
  // later without setting them again.
  UseProgram(ChromaticProgram);
  SetUniform1f(ChromaticProgram, "angel", 0.7f);
  SetUniform1f(ChromaticProgram, "rad", 0.004f);
  UseNoProgram();
  // Waits for the uploads, so that their cost does not fall into the first timed frame.
  glFinish();
  state = 1;
  return true;
}

template <typename Pass>
void RunFrames(benchmark::State& state, Pass pass) {
  if (!PrepareFrame()) {
    state.SkipWithError("no headless GL context");
    return;
  }
  for (auto _ : state) {
    pass();
    // GL may queue commands and return early; without this wait the loop would time little more
    // than their submission.
    glFinish();
  }
}

void PresentWithColourSplit() {
  UseProgram(ChromaticProgram);
  DrawLetterboxed(kPostSlot);
  UseNoProgram();
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
}

void BM_FrameTail(benchmark::State& state) {
  RunFrames(state, [] {
    // The flag is global, so it is raised only around this call and lowered again before anything
    // else draws.
    dofIntoPostTarget = true;
    DepthOfField(kSceneSlot, 0.01f);
    dofIntoPostTarget = false;
    PresentWithColourSplit();
  });
}

void BM_BlurPass(benchmark::State& state) {
  RunFrames(state, [] {
    BindTarget(BlurTargetX);
    BlurHorizontal(kSceneSlot, 0.01f);
    UnbindTarget();
  });
}

void BM_DepthOfFieldMix(benchmark::State& state) {
  RunFrames(state, [] {
    // No blur runs here: the mix samples whatever kBlurYSlot already holds. The units bound here
    // must match the sampler values 1 and 2 set below.
    BindTextureUnit(GL_TEXTURE1_ARB, kBlurYSlot);
    BindTextureUnit(GL_TEXTURE2_ARB, kSceneDepthSlot);
    UseProgram(DepthOfFieldProgram);
    SetUniform1i(DepthOfFieldProgram, "Blur", 1);
    SetUniform1i(DepthOfFieldProgram, "DepthSampler", 2);
    BindTarget(PostTarget);
    DrawScreenQuad(kSceneSlot, 1.0f, 1.0f);
    UnbindTarget();
    UseNoProgram();
  });
}

void BM_LetterboxedPresent(benchmark::State& state) { RunFrames(state, PresentWithColourSplit); }

// Draws the scene quad as the mix does but selects no program, so its time can be set against the
// shaded passes.
void BM_PlainCopy(benchmark::State& state) {
  RunFrames(state, [] {
    BindTarget(SnapshotTarget);
    DrawScreenQuad(kSceneSlot, 1.0f, 1.0f);
    UnbindTarget();
  });
}

// Wall time is what counts here, because the wait in glFinish need not show up as CPU time of this
// thread.
BENCHMARK(BM_FrameTail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlurPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DepthOfFieldMix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LetterboxedPresent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
