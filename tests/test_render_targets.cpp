// Render targets, texture units and cube maps, read back on the headless
// context.
#include <random>
#include <vector>

#include "render/cube_faces.h"
#include "render/passes.h"
#include "shell/display.h"
#include "tests/test_render_fixtures.h"

namespace {

// Opens a small GL context, builds the render targets once and then checks them by asking GL for
// its own state and by reading pixels back. The tests share that context and the named targets, so
// the fixture resets the frame state before each test and drops program and target after it. Most
// tests bind a target, clear or draw a known value, and compare what comes back from an
// attachment, the window or a cube face. The later tests follow the cube map from filled faces to
// the mipmap chain below them, which is compared with the one the driver makes.
constexpr int kWindowWidth = 640, kWindowHeight = 480;

class TargetsTest : public ::testing::Test {
 protected:
  // The context has to be open before anything is built in it. A failed ASSERT here makes gtest
  // skip the test body, so no test runs on a half-built renderer.
  void SetUp() override {
    ASSERT_TRUE(OpenTestGlContext(kWindowWidth, kWindowHeight));
    ASSERT_TRUE(BuildRenderingOnce());
    ResetFrameState();
  }
  // gtest runs this after a failed assertion too, so a test that stops early doesn't leave its
  // target or program bound for the next one.
  void TearDown() override {
    UseNoProgram();
    UnbindTarget();
  }
};

// The value starts at 0, so a name GL rejects reads as 0 and leaves a GL error pending.
GLint Integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// A framebuffer object must be bound, since the window has no colour attachments to select. The
// read is in floats because the G-buffer test expects a negative coordinate, which bytes can't
// hold. Attachment 0 is selected again at the end, so later reads from the target don't depend on
// this call.
std::vector<float> ReadAttachmentRgba(GLenum attachment, int x, int y) {
  std::vector<float> pixel(4);
  glReadBuffer(attachment);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, pixel.data());
  glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
  return pixel;
}

TEST_F(TargetsTest, EveryTargetIsCompleteWithItsSlotsAndSizes) {
  std::vector<std::string> messages;
  BuildRenderingOnce(&messages);
  // front() is only evaluated when the check fails, that is when there is at least one message.
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));  // building all of it raised no GL error
  for (const TargetSpec& spec : kTargetTable) {
    const RenderTarget& t = *spec.target;
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(t.width, spec.width);
    EXPECT_EQ(t.height, spec.height);
    BindTarget(t);
    EXPECT_EQ(gl.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    // Counts used slots only, so attachments are expected to be packed: slots 0, 5, 7 in the table
    // would mean 5 on attachment 0 and 7 on attachment 1, with colourCount 2.
    int colours = 0;
    for (const TargetSpec::Colour& c : spec.colours) {
      if (c.slot == 0) continue;
      GLint name = 0;
      gl.GetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + colours,
                                                GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
      EXPECT_EQ(name, c.slot) << "colour attachment " << colours;
      ++colours;
    }
    EXPECT_EQ(t.colourCount, colours);
    if (spec.depthSlot != 0) {
      GLint name = 0;
      gl.GetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                                GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
      EXPECT_EQ(name, spec.depthSlot);
    }
    UnbindTarget();
  }
  EXPECT_EQ(PostTarget.width, renderWidth);
  EXPECT_NE(CubeFaceTarget.depthRenderbuffer, 0u);  // flags 2: 24-bit depth renderbuffer
  EXPECT_EQ(SceneTarget.depthRenderbuffer, 0u);
}

TEST_F(TargetsTest, FlagsChooseTheLowestDepthAndStencilFormats) {
  struct Case {
    int flags;
    GLint depth, stencil;  // 0 = no renderbuffer
  } cases[] = {
      {0, 0, 0},
      {kDepth24, GL_DEPTH_COMPONENT24, 0},
      {kDepth16 | kDepth32, GL_DEPTH_COMPONENT16, 0},
      {kDepth24 | kDepth32 | kStencil8 | kStencil16, GL_DEPTH_COMPONENT24, GL_STENCIL_INDEX8_EXT},
      {kStencil16, 0, GL_STENCIL_INDEX16_EXT},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh target, so a renderbuffer of the previous case can't be
    // mistaken for its own.
    RenderTarget t;
    InitTarget(&t, 16, 8, c.flags);
    CreateTarget(&t);
    EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0) << c.flags;  // back on the window
    const GLuint buffers[2] = {t.depthRenderbuffer, t.stencilRenderbuffer};
    const GLint formats[2] = {c.depth, c.stencil};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(buffers[i] != 0, formats[i] != 0) << c.flags;
      if (!buffers[i]) continue;
      GLint format = 0;
      gl.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, buffers[i]);
      gl.GetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_INTERNAL_FORMAT_EXT, &format);
      EXPECT_EQ(format, formats[i]) << c.flags;
    }
  }
}

// Three calls but exactly two messages: CreateTarget must stay silent while nothing is attached,
// and each texture added afterwards reports for itself. The window must be bound again even after
// the failures.
TEST_F(TargetsTest, AnIncompleteTargetIsReportedOncePerAttachment) {
  MessageLog log;
  RenderTarget empty;
  InitTarget(&empty, 0, 0, 0);  // zero-sized attachments are never complete
  CreateTarget(&empty);
  AddColourTexture(&empty, 98, GL_CLAMP_TO_EDGE, GL_RGB);
  AddDepthTexture(&empty, 99);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ERROR: Framebuffer error", "ERROR: Framebuffer error"}));
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
}

TEST_F(TargetsTest, GBufferReceivesOutputsOneAndTwoAndKeepsItsDrawBuffers) {
  BindTarget(GBufferTarget);
  // A quarter grey background matches none of the values expected below, so a quad that misses an
  // attachment fails the test. The clear colour outlives the bind, hence the reset to 0 after the
  // clear.
  glClearColor(0.25f, 0.25f, 0.25f, 0.25f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearColor(0, 0, 0, 0);
  glDisable(GL_DEPTH_TEST);
  UseProgram(GBufferProgram);
  // A quad facing the viewer at z = 0.5 with normal (0, 0, 1), identity
  // matrices: output 1 = (0, 0, 1, clip z 0.5), output 2 = the position.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glNormal3f(0, 0, 1);
  glBegin(GL_QUADS);
  glVertex3f(-1, -1, 0.5f), glVertex3f(-1, 1, 0.5f), glVertex3f(1, 1, 0.5f), glVertex3f(1, -1, 0.5f);
  glEnd();
  UseNoProgram();
  // The pixel's centre lies half a pixel further on, which is 1 / renderWidth across and 1 /
  // renderHeight up in NDC. The wider 2e-3 tolerance on x and y leaves room for that.
  const int x = renderWidth * 3 / 4, y = renderHeight / 4;  // NDC (0.5, -0.5) + half a pixel
  const std::vector<float> normal = ReadAttachmentRgba(GL_COLOR_ATTACHMENT1_EXT, x, y);
  const std::vector<float> position = ReadAttachmentRgba(GL_COLOR_ATTACHMENT2_EXT, x, y);
  EXPECT_NEAR(normal[2], 1.0f, 1e-3);
  EXPECT_NEAR(normal[3], 0.5f, 1e-3);
  EXPECT_NEAR(position[0], 0.5f, 2e-3);
  EXPECT_NEAR(position[1], -0.5f, 2e-3);
  EXPECT_NEAR(position[2], 0.5f, 1e-3);

  // Unbound and bound again, the target draws into all three.
  UnbindTarget();
  BindTarget(GBufferTarget);
  EXPECT_EQ(Integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0_EXT);
  EXPECT_EQ(Integer(GL_DRAW_BUFFER1), GL_COLOR_ATTACHMENT1_EXT);
  EXPECT_EQ(Integer(GL_DRAW_BUFFER2), GL_COLOR_ATTACHMENT2_EXT);
  // One clear writes to every enabled draw buffer, so 0.75 in all three attachments proves that
  // the list came back with the bind.
  ClearColour(0.75f);
  for (GLenum attachment : {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_COLOR_ATTACHMENT2_EXT})
    EXPECT_NEAR(ReadAttachmentRgba(attachment, 10, 10)[0], 0.75f, 2e-3) << attachment - GL_COLOR_ATTACHMENT0_EXT;
  ResetFrameState();
}

// Leaving the inner target goes straight to the window, not back to SceneTarget: there is no stack
// of targets to unwind.
TEST_F(TargetsTest, UnbindRestoresTheWindowFromInsideNestedTargets) {
  BindTarget(SceneTarget);
  BindTarget(ShadowTarget);  // chained without unbinding, as the passes do
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1024);
  UnbindTarget(ShadowTarget);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ((std::vector<GLint>(viewport, viewport + 4)), (std::vector<GLint>{0, 0, kWindowWidth, kWindowHeight}));
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
  ClearColour(0.5f);  // and the window takes the drawing
  EXPECT_TRUE(RgbNear(PixelAt(kWindowWidth - 1, kWindowHeight - 1), {128, 128, 128, 0}));
}

TEST_F(TargetsTest, BindTextureUnitLeavesTheUnitActive) {
  BindTextureUnit(GL_TEXTURE2_ARB, 81);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE2_ARB);
  // This query reports the binding of the active unit, so it sees texture 81 only if unit 2 was
  // left selected.
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 81);
  BindTextureUnit(GL_TEXTURE2_ARB, 0);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
  // Makes unit 0 active again, since the selected unit belongs to the context that later tests
  // share.
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
}

TEST_F(TargetsTest, CopyToCubeFaceFillsAWholeFaceAndItsMipmaps) {
  CreateCubeMap(ReflectionCube, kCubeFaceSize);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  // Six different levels, so a face copied to the wrong place shows up as well as one not copied.
  const float levels[6] = {0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  BindCubeMap(ReflectionCube);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  for (int face = 0; face < 6; ++face) {
    BindTarget(CubeFaceTarget);
    ClearColour(levels[face]);
    CopyToCubeFace(face, 0, kCubeFaceSize);
  }
  UnbindTarget();
  std::vector<uint8_t> texels(kCubeFaceSize * kCubeFaceSize * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int face = 0; face < 6; ++face) {
    // Rounds to the nearest byte as the framebuffer does: 0.2 x 255 + 0.5 = 51.5, cut to 51.
    const uint8_t want = static_cast<uint8_t>(levels[face] * 255 + 0.5f);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    size_t wrong = 0;
    for (uint8_t v : texels) wrong += v != want;
    EXPECT_EQ(wrong, 0u) << "face " << face;
    uint8_t smallest[3] = {0, 0, 0};
    // Level 9 is the 1 x 1 one because a 512 face halves nine times; another kCubeFaceSize needs
    // another level here.
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 9, GL_RGB, GL_UNSIGNED_BYTE, smallest);
    EXPECT_NEAR(smallest[0], want, 1) << "face " << face << " 1 x 1 mipmap";
  }
  UnbindCubeMap();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_CUBE_MAP_ARB), 0);
}

// Every level 1.. of one face, four bytes a texel.
std::vector<uint8_t> LowerLevels(int face) {
  std::vector<uint8_t> all;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The cube map must be bound by the caller. Levels are appended from the largest down to 1 x 1,
  // so the same index means the same texel and channel in two results.
  for (int level = 1, n = kCubeFaceSize / 2; n >= 1; ++level, n /= 2) {
    std::vector<uint8_t> texels(size_t(n) * n * 4);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    all.insert(all.end(), texels.begin(), texels.end());
  }
  return all;
}

TEST_F(TargetsTest, CubeMipmapsBuiltHereAreTheDriversOwn) {
  // Noise on every face; an upload of level 0 makes the driver build the
  // levels below (automatic mipmap generation), which BuildCubeMipmaps
  // must then build again texel for texel.
  CreateCubeMap(ReflectionCube, kCubeFaceSize);
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, ReflectionCube);
  // A fixed seed gives the same noise on each run, so a mismatch can be reproduced.
  std::mt19937 random(23);
  std::vector<uint8_t> noise(size_t(kCubeFaceSize) * kCubeFaceSize * 3);
  std::vector<uint8_t> driver[6];
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int face = 0; face < 6; ++face) {
    for (uint8_t& v : noise) v = uint8_t(random());
    glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 0, 0, 0, kCubeFaceSize, kCubeFaceSize, GL_RGB,
                    GL_UNSIGNED_BYTE, noise.data());
    // The driver's levels have to be saved now, because BuildCubeMipmaps overwrites them below.
    driver[face] = LowerLevels(face);
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, 0);
  BuildCubeMipmaps(ReflectionCube, kCubeFaceSize);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_CUBE_MAP_ARB), 0) << "the binding is left as it was";
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, ReflectionCube);
  for (int face = 0; face < 6; ++face) {
    const std::vector<uint8_t> ours = LowerLevels(face);
    size_t differ = 0;
    // Skips each fourth byte, the alpha: the noise was uploaded as RGB and has none of its own.
    for (size_t i = 0; i < ours.size(); ++i) differ += i % 4 != 3 && ours[i] != driver[face][i];
    EXPECT_EQ(differ, 0u) << "face " << face;
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, 0);
}

// Green goes 10, 10 to 10 and 11, 13 to 12, then to 11. Blue has 255 and 254 in its second row,
// which round up to 255; rounding down would give 254. The sums pass 255, so they need more than a
// byte.
TEST_F(TargetsTest, HalvingRoundsUpAlongRowsThenBetweenThem) {
  // Rows 0, 0 and 1, 3 average to 0 and 2, then to 1; columns first (0, 1
  // and 0, 3 to 1 and 2) would give 2. Every channel on its own.
  const uint8_t in[2 * 2 * 4] = {0, 10, 255, 0, 0, 10, 255, 0, 1, 11, 255, 0, 3, 13, 254, 0};
  uint8_t out[4] = {};
  HalveTexels(in, 2, 2, out);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 11);
  EXPECT_EQ(out[2], 255);
}

TEST_F(TargetsTest, FacesAreDrawnStraightIntoTheCubeMap) {
  CreateCubeMap(ReflectionCube, kCubeFaceSize);
  const float levels[6] = {0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  for (int face = 0; face < 6; ++face) {
    BindCubeFace(ReflectionCube, kCubeFaceSize, face);
    EXPECT_EQ(Integer(GL_VIEWPORT + 0), 0);
    ClearColour(levels[face]);
  }
  // Drawing into a face is not an upload and doesn't trigger automatic mipmaps, so the lower
  // levels must be built explicitly once the faces are finished.
  BuildCubeMipmaps(ReflectionCube, kCubeFaceSize);
  UnbindTarget();
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, ReflectionCube);
  std::vector<uint8_t> texels(kCubeFaceSize * kCubeFaceSize * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int face = 0; face < 6; ++face) {
    const uint8_t want = static_cast<uint8_t>(levels[face] * 255 + 0.5f);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    size_t wrong = 0;
    for (uint8_t v : texels) wrong += v != want;
    EXPECT_EQ(wrong, 0u) << "face " << face;
    uint8_t smallest[3] = {0, 0, 0};
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 9, GL_RGB, GL_UNSIGNED_BYTE, smallest);
    // Exact here, unlike the copied faces: averaging equal bytes with rounding up, (v + v + 1) /
    // 2, gives v again at each level.
    EXPECT_EQ(smallest[0], want) << "face " << face << " 1 x 1 mipmap";
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, 0);
}

// The serial must move on a bind even if nothing is drawn, and stay put on an unbind or another
// target's bind. Only inequality is checked, so the size of the step is free to change.
TEST_F(TargetsTest, DrawSerialChangesWithEveryBindOfItsTarget) {
  const unsigned long before = TargetDrawSerial(ShadowTarget);
  BindTarget(SceneTarget);
  EXPECT_EQ(TargetDrawSerial(ShadowTarget), before) << "another target's bind";
  BindTarget(ShadowTarget);
  const unsigned long bound = TargetDrawSerial(ShadowTarget);
  EXPECT_NE(bound, before);
  UnbindTarget();
  EXPECT_EQ(TargetDrawSerial(ShadowTarget), bound) << "leaving it";
  BindTarget(ShadowTarget);
  EXPECT_NE(TargetDrawSerial(ShadowTarget), bound);
}

}  // namespace
