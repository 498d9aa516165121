// The render-target table.
#include "render/targets.h"

#include "core/display_state.h"

// Lists the show's render targets as table rows and turns runs of those rows into GL framebuffers
// with their textures. CreateTargets does the work for a range of rows; the four group functions
// only compute ranges from the group sizes. Row order therefore decides when a target is created:
// rows 0 to 4 are the loading group, 5 to 8 the small one, 9 to 11 the structure one and 12 to 16
// the scene one. Between them they cover each row once.
RenderTarget SceneTarget, BlurTargetX, BlurTargetY, SnapshotTarget, PostTarget, SmallBlurTargetX, SmallBlurTargetY,
    SmallSceneTarget, BakeTarget, GBufferTarget, FloatTargetA, FloatTargetB, ShadowTarget, CubeFaceTarget,
    GlowTarget256, GlowTarget128, StillDepthTarget;

namespace {
constexpr int W = renderWidth, H = renderHeight;
// With linear filtering, GL_CLAMP can blend in the border colour at the edges, while
// GL_CLAMP_TO_EDGE stays on the outermost texels.
constexpr GLint kEdge = GL_CLAMP_TO_EDGE, kClamp = GL_CLAMP;
// The half-float format keeps negative values and values above 1, which plain RGB would clamp to
// 0..1.
constexpr GLint kRgb = GL_RGB, kHalf = GL_RGBA16F_ARB;
// These sizes must match the table's order: a row added to one of these groups needs its count
// raised, or the later groups shift by one. The scene group takes whatever remains.
constexpr int kLoadingTargets = 5, kSmallTargets = 4, kStructureTargets = 3;
}  // namespace

//   target             name                width height flags     colour textures (slot, wrap, format)             depth
const TargetSpec kTargetTable[kTargetCount] = {
    {&SceneTarget,      "SceneTarget",      W,    H,     0,        {{81, kEdge, kRgb}},                              60},
    {&BlurTargetX,      "BlurTargetX",      W,    H,     0,        {{62, kEdge, kRgb}},                              0},
    {&BlurTargetY,      "BlurTargetY",      W,    H,     0,        {{63, kEdge, kRgb}},                              0},
    {&SnapshotTarget,   "SnapshotTarget",   W,    H,     0,        {{68, kEdge, kRgb}},                              0},
    {&PostTarget,       "PostTarget",       W,    H,     0,        {{86, kEdge, kRgb}},                              0},
    {&SmallBlurTargetX, "SmallBlurTargetX", 512,  512,   0,        {{64, kEdge, kRgb}},                              0},
    {&SmallBlurTargetY, "SmallBlurTargetY", 512,  512,   0,        {{65, kEdge, kRgb}},                              0},
    {&SmallSceneTarget, "SmallSceneTarget", 512,  512,   0,        {{69, kEdge, kRgb}},                              0},
    {&BakeTarget,       "BakeTarget",       1024, 1024,  0,        {{66, kEdge, kRgb}},                              0},
    {&GBufferTarget,    "GBufferTarget",    W,    H,     0,        {{83, kEdge, kRgb}, {84, kEdge, kHalf}, {85, kEdge, kHalf}}, 89},
    {&FloatTargetA,     "FloatTargetA",     W,    H,     0,        {{87, kClamp, kHalf}},                            0},
    {&FloatTargetB,     "FloatTargetB",     W,    H,     0,        {{88, kClamp, kHalf}},                            0},
    {&ShadowTarget,     "ShadowTarget",     1024, 1024,  0,        {{82, kEdge, kRgb}},                              61},
    {&CubeFaceTarget,   "CubeFaceTarget",   512,  512,   kDepth24, {{67, kEdge, kRgb}},                              0},
    {&GlowTarget256,    "GlowTarget256",    256,  256,   0,        {{70, kEdge, kRgb}},                              0},
    {&GlowTarget128,    "GlowTarget128",    128,  128,   0,        {{71, kEdge, kRgb}},                              0},
    {&StillDepthTarget, "StillDepthTarget", 1024, 1024,  0,        {},                                               72},
};

// A count running past the table is cut off at its end.
void CreateTargets(int first, int count) {
  for (int i = first; i < first + count && i < kTargetCount; ++i) {
    const TargetSpec& spec = kTargetTable[i];
    InitTarget(spec.target, spec.width, spec.height, spec.flags);
    CreateTarget(spec.target);
    // A depth-only framebuffer draws and reads no colour; saying so keeps
    // it complete on drivers that check the buffers against the attachments.
    if (spec.colours[0].slot == 0) {
      // The draw and read buffer settings are stored in the bound framebuffer, so it has to be
      // bound while they change.
      gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, spec.target->framebuffer);
      glDrawBuffer(GL_NONE);
      glReadBuffer(GL_NONE);
      gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    // Table entries left out are zero and get skipped. GBufferTarget fills all three, so slots 83,
    // 84 and 85 become attachments 0, 1 and 2.
    for (const TargetSpec::Colour& colour : spec.colours)
      if (colour.slot != 0) AddColourTexture(spec.target, colour.slot, colour.wrap, colour.internalFormat);
    // For StillDepthTarget this is the only attachment, and the framebuffer is not complete until
    // it is in place.
    if (spec.depthSlot != 0) AddDepthTexture(spec.target, spec.depthSlot);
  }
}

void CreateLoadingTargets() { CreateTargets(0, kLoadingTargets); }
void CreateSmallTargets() { CreateTargets(kLoadingTargets, kSmallTargets); }
// Starts at 5 + 4 + 3 = 12 and creates 17 - 12 = 5 targets, ShadowTarget to StillDepthTarget. It
// steps over the structure rows, so the two calls do not depend on each other's order.
void CreateSceneTargets() {
  const int first = kLoadingTargets + kSmallTargets + kStructureTargets;
  CreateTargets(first, kTargetCount - first);
}
// Rows 9 to 11, after the five loading and four small targets.
void CreateStructureTargets() { CreateTargets(kLoadingTargets + kSmallTargets, kStructureTargets); }
