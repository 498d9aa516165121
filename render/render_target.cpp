// Render targets, texture units and cube maps.
#include "render/render_target.h"

#include <vector>

#include "core/display_state.h"
#include "platform/message_box.h"
#include "render/cube_faces.h"
#include "render/texture_names.h"

namespace {

// Binding a target draws into its first colourCount entries.
const GLenum kDrawBuffers[kMaxColourTextures] = {
    GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_COLOR_ATTACHMENT2_EXT, GL_COLOR_ATTACHMENT3_EXT,
    GL_COLOR_ATTACHMENT4_EXT, GL_COLOR_ATTACHMENT5_EXT, GL_COLOR_ATTACHMENT6_EXT, GL_COLOR_ATTACHMENT7_EXT,
};

// Zero doubles as "none asked for", which CreateTarget uses as its test before making a
// renderbuffer. Flags of 6 (kDepth24 | kDepth32) give the 24-bit format, since that bit is tested
// first.
GLenum DepthFormat(int flags) {
  if (flags & kDepth16) return GL_DEPTH_COMPONENT16;
  if (flags & kDepth24) return GL_DEPTH_COMPONENT24;
  if (flags & kDepth32) return GL_DEPTH_COMPONENT32;
  return 0;
}

GLenum StencilFormat(int flags) {
  if (flags & kStencil1) return GL_STENCIL_INDEX1_EXT;
  if (flags & kStencil4) return GL_STENCIL_INDEX4_EXT;
  if (flags & kStencil8) return GL_STENCIL_INDEX8_EXT;
  if (flags & kStencil16) return GL_STENCIL_INDEX16_EXT;
  return 0;
}

// Attaches to whichever framebuffer is bound at the time, so the caller binds its own first. The
// renderbuffer stays bound on return.
GLuint CreateRenderbuffer(GLenum format, GLenum attachment, int width, int height) {
  GLuint renderbuffer = 0;
  gl.GenRenderbuffersEXT(1, &renderbuffer);
  gl.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
  gl.RenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, width, height);
  gl.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, renderbuffer);
  return renderbuffer;
}

// Judges the framebuffer bound at the moment, so callers run it before they unbind. A failure is
// only reported; the caller carries on.
void CheckComplete() {
  if (gl.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT)
    ShowMessageBox("Framebuffer error", "ERROR", MessageIcon::Exclamation, MessageButtons::Ok);
}

// Draw serials by framebuffer name; every bind and creation takes the next
// number of one count, so no two moments share one.
std::vector<unsigned long> drawSerials;
// Raised before use, so the first serial handed out is 1 and 0 is left to mean "never marked".
unsigned long lastDrawSerial = 0;

// The table is indexed directly by the GL name and grows on demand: marking name 5 in an empty
// table makes six entries, with 0 to 4 reading 0.
void MarkDrawn(GLuint framebuffer) {
  if (framebuffer >= drawSerials.size()) drawSerials.resize(framebuffer + 1, 0);
  drawSerials[framebuffer] = ++lastDrawSerial;
}

// A fixed-name 2-D texture, bound on the active unit, linear filters.
void BeginSlotTexture(int slot, GLint wrap) {
  ReserveTextureNames(slot);
  glBindTexture(GL_TEXTURE_2D, slot);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // GL's default minifying filter expects mipmaps. These textures have only level 0, so without
  // this line they would count as incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

void InitTarget(RenderTarget* target, int width, int height, int flags) {
  *target = RenderTarget{};
  target->flags = flags;
  target->width = width;
  target->height = height;
}

// Reads the size and flags, so InitTarget has to run first. Colour and depth textures are added
// afterwards, because they attach to the framebuffer made here.
void CreateTarget(RenderTarget* target) {
  gl.GenFramebuffersEXT(1, &target->framebuffer);
  // GL may hand out a name that was used before; a fresh serial keeps a remembered number from
  // matching the new, empty framebuffer.
  MarkDrawn(target->framebuffer);
  gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->framebuffer);
  if (const GLenum depth = DepthFormat(target->flags))
    target->depthRenderbuffer =
        CreateRenderbuffer(depth, GL_DEPTH_ATTACHMENT_EXT, target->width, target->height);
  if (const GLenum stencil = StencilFormat(target->flags))
    target->stencilRenderbuffer =
        CreateRenderbuffer(stencil, GL_STENCIL_ATTACHMENT_EXT, target->width, target->height);
  gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// colourCount is both the index of the next free attachment and the number of draw buffers
// BindTarget enables. Textures therefore fill attachments in call order, which has to match the
// order of a program's outputs.
void AddColourTexture(RenderTarget* target, int slot, GLint wrap, GLint internalFormat) {
  if (target->colourCount >= kMaxColourTextures) return;  // there is no ninth attachment
  // Binds with the old count, so the new attachment becomes a draw buffer only at the next
  // BindTarget.
  BindTarget(*target);
  BeginSlotTexture(slot, wrap);
  // With a null pointer this only reserves storage. The RGB byte arguments describe pixels that
  // are not supplied, so the same call also serves floating-point internal formats.
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, target->width, target->height, 0, GL_RGB, GL_UNSIGNED_BYTE,
               nullptr);
  gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, kDrawBuffers[target->colourCount], GL_TEXTURE_2D, slot, 0);
  ++target->colourCount;
  CheckComplete();
  UnbindTarget();
}

// Uses a plain framebuffer bind instead of BindTarget, which leaves the viewport, the draw serial
// and the draw buffers alone; a depth-only target keeps its GL_NONE setting. The texture takes the
// depth attachment point, displacing a depth renderbuffer if the flags asked for one.
void AddDepthTexture(RenderTarget* target, int slot) {
  BeginSlotTexture(slot, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_NONE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32, target->width, target->height, 0, GL_DEPTH_COMPONENT,
               GL_FLOAT, nullptr);
  gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->framebuffer);
  gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, slot, 0);
  CheckComplete();
  gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// The serial changes on the bind itself, whether or not anything is drawn afterwards. The viewport
// is not part of a framebuffer object, so it has to be set again on each bind.
void BindTarget(const RenderTarget& target) {
  MarkDrawn(target.framebuffer);
  gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, target.framebuffer);
  glViewport(0, 0, target.width, target.height);
  gl.DrawBuffers(target.colourCount, kDrawBuffers);
}

unsigned long TargetDrawSerial(const RenderTarget& target) {
  return target.framebuffer < drawSerials.size() ? drawSerials[target.framebuffer] : 0;
}

void UnbindTarget() {
  // Draw buffers belong to the bound framebuffer, so this has to come before the switch to the
  // window, where a colour attachment is not a valid draw buffer.
  gl.DrawBuffers(1, kDrawBuffers);
  gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, windowWidth, windowHeight);
}

void BindTextureUnit(GLenum unit, int slot) {
  gl.ActiveTextureARB(unit);
  glBindTexture(GL_TEXTURE_2D, slot);
}

// The cube map is still bound to its slot on return, though cube-map texturing is disabled.
void CreateCubeMap(int slot, int size) {
  glEnable(GL_TEXTURE_CUBE_MAP_ARB);
  ReserveTextureNames(slot);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, slot);
  glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Set before the faces are specified, so GL derives the smaller levels from level 0. The
  // mipmapped minifying filter needs the full chain: ten levels for a 512 face, from 512 down to
  // 1.
  glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_GENERATE_MIPMAP, GL_TRUE);
  // The six face constants are consecutive, so adding 0 to 5 to +X reaches each one.
  for (int face = 0; face < 6; ++face)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 nullptr);
  glDisable(GL_TEXTURE_CUBE_MAP_ARB);
  ForgetCubeFaces(slot);
}

void BindCubeMap(int slot) {
  glEnable(GL_TEXTURE_CUBE_MAP_ARB);
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, slot);
}

void UnbindCubeMap() {
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, 0);
  glDisable(GL_TEXTURE_CUBE_MAP_ARB);
}

// Bind the cube map first. The copy starts at the face's own texel (0, 0), and a size larger than
// the face is a GL error that copies nothing. Changing level 0 also makes GL rebuild the mipmaps
// of a map made by CreateCubeMap.
void CopyToCubeFace(int face, int corner, int size) {
  glCopyTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 0, 0, 0, corner, corner, size, size);
}
