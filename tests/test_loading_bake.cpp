// The loading object drawn from its per-vertex bake against the direct
// program, at progress points and in the outro. The bake packs its values
// (16-bit bump vector, height and normal, 10-bit colour), which moves a few
// pixels at highlights and silhouette edges by more than a level; everything
// else must match the direct program within one level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/show_clock.h"
#include "core/display_state.h"
#include "render/gl.h"
#include "render/render_target.h"
#include "render/targets.h"
#include "shell/loading_object.h"
#include "shell/loading_screen.h"
#include "shell/precalc.h"
#include "tests/support/gl_context.h"
#include "tests/support/message_log.h"

namespace {

std::vector<unsigned char> PostPicture() {
  BindTarget(PostTarget);
  std::vector<unsigned char> pixels(size_t(renderWidth) * renderHeight * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, renderWidth, renderHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  UnbindTarget();
  return pixels;
}

struct Difference {
  int worstPixel = 0;       // largest channel difference anywhere
  double litA = 0, litB = 0;  // fractions of pixels brighter than 24 (the object's silhouette)
  double offPixels = 0;     // fraction of pixels with a channel more than one level off
  double worstBlock = 0;    // largest difference of a 32 x 32 block's mean, per channel
  double meanDifference = 0;
};

Difference Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  Difference d;
  constexpr int kBlock = 32;
  size_t off = 0;
  double sum = 0;
  for (int by = 0; by + kBlock <= renderHeight; by += kBlock)
    for (int bx = 0; bx + kBlock <= renderWidth; bx += kBlock)
      for (int c = 0; c < 3; ++c) {
        double sa = 0, sb = 0;
        for (int y = by; y < by + kBlock; ++y)
          for (int x = bx; x < bx + kBlock; ++x) {
            const size_t i = (size_t(y) * renderWidth + x) * 3 + c;
            sa += a[i];
            sb += b[i];
          }
        d.worstBlock = std::max(d.worstBlock, std::fabs(sa - sb) / (kBlock * kBlock));
      }
  const size_t pixels = a.size() / 3;
  for (size_t p = 0; p < pixels; ++p) {
    bool pixelOff = false;
    d.litA += a[3 * p] + a[3 * p + 1] + a[3 * p + 2] > 3 * 24;
    d.litB += b[3 * p] + b[3 * p + 1] + b[3 * p + 2] > 3 * 24;
    for (int c = 0; c < 3; ++c) {
      const int diff = std::abs(int(a[3 * p + c]) - int(b[3 * p + c]));
      d.worstPixel = std::max(d.worstPixel, diff);
      pixelOff |= diff > 1;
      sum += diff;
    }
    off += pixelOff;
  }
  d.litA /= pixels;
  d.litB /= pixels;
  d.offPixels = double(off) / pixels;
  d.meanDifference = sum / a.size();
  return d;
}

class LoadingBake : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(OpenTestGlContext(renderWidth, renderHeight));
    log = new MessageLog;
    KeepLoadingObjectSource(true);  // for the direct program
    int count = 0;
    const PrecalcStep* steps = PrecalcSteps(&count);
    for (int i = 0; i < count; ++i) {
      steps[i].run();
      if (steps[i].progress > 0) break;  // the loading screen's own content
    }
  }
  static void TearDownTestSuite() {
    SetLoadingObjectPath(LoadingObjectPath::Baked);
    delete log;
    log = nullptr;
  }
  static MessageLog* log;
};
MessageLog* LoadingBake::log = nullptr;

TEST_F(LoadingBake, BakedPicturesMatchTheDirectProgram) {
  ASSERT_TRUE(LoadingObjectBaked()) << "the software renderer has transform feedback";
  EXPECT_TRUE(log->messages().empty());
  struct Case {
    const char* what;
    int percent;   // progress point, or -1 for the outro
    float outro;
  } cases[] = {{"progress 1", 1, 0}, {"progress 60", 60, 0}, {"outro 0.3", -1, 0.3f}};
  for (const Case& c : cases) {
    std::vector<unsigned char> pictures[2];
    for (int direct = 0; direct < 2; ++direct) {
      SetLoadingObjectPath(direct ? LoadingObjectPath::Direct : LoadingObjectPath::Baked);
      if (c.percent >= 0) DrawLoadingPicture(c.percent);
      else DrawLoadingOutroFrame(c.outro);
      pictures[direct] = PostPicture();
    }
    SetLoadingObjectPath(LoadingObjectPath::Baked);
    const Difference d = Compare(pictures[0], pictures[1]);
    std::printf("%-12s worst pixel %3d, pixels off by more than 1: %5.2f %%, worst 32x32 block %5.2f, mean %5.3f, "
                "lit %5.2f %% / %5.2f %%\n",
                c.what, d.worstPixel, 100 * d.offPixels, d.worstBlock, d.meanDifference, 100 * d.litA, 100 * d.litB);
    EXPECT_LT(d.offPixels, 0.002) << c.what << ": pixels more than one level off";
    EXPECT_LT(d.worstBlock, 1.0) << c.what << ": a 32 x 32 block's mean";
    EXPECT_LT(d.meanDifference, 0.1) << c.what;
    EXPECT_NEAR(d.litA, d.litB, 0.001) << c.what << ": the silhouette";
  }
}

}  // namespace
