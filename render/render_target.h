// Off-screen rendering through framebuffer objects whose textures live under
// fixed texture slots, the cube maps reflections render into face by face,
// and the texture-unit binding every multi-texture draw uses.
#pragma once

#include "render/gl.h"

// Bits of RenderTarget::flags. Of each group the lowest set bit wins.
constexpr int kDepth16 = 1 << 0;  // depth renderbuffer formats
constexpr int kDepth24 = 1 << 1;
constexpr int kDepth32 = 1 << 2;
constexpr int kStencil1 = 1 << 4;  // stencil renderbuffer formats
constexpr int kStencil4 = 1 << 5;
constexpr int kStencil8 = 1 << 6;
constexpr int kStencil16 = 1 << 7;

constexpr int kMaxColourTextures = 8;

struct RenderTarget {
  int flags;
  int width, height;             // of every attachment, in pixels
  int colourCount;               // colour textures attached so far, 0..8
  GLuint framebuffer;
  GLuint depthRenderbuffer;      // 0 without a depth format
  GLuint stencilRenderbuffer;    // 0 without a stencil format
};

// Stores the size and flags and zeroes the rest.
void InitTarget(RenderTarget* target, int width, int height, int flags);
// The framebuffer and the renderbuffers its flags ask for; binds the
// window's framebuffer again afterwards (the viewport is untouched).
void CreateTarget(RenderTarget* target);
// A linear-filtered 2-D texture under `slot` as the next colour attachment
// (at most 8); "Framebuffer error" when the result is incomplete.
void AddColourTexture(RenderTarget* target, int slot, GLint wrap, GLint internalFormat);
// A 32-bit depth texture under `slot` (compare mode none, so programs read
// it as a plain value) as the depth attachment.
void AddDepthTexture(RenderTarget* target, int slot);

// Draws into the target's colour attachments, viewport over the whole
// target. Binding another target while one is bound is fine.
void BindTarget(const RenderTarget& target);
// Back to the window, whichever target was bound: draw buffers of the bound
// framebuffer back to attachment 0, window framebuffer, window viewport.
void UnbindTarget();
inline void UnbindTarget(const RenderTarget&) { UnbindTarget(); }

// A number that changes whenever the target is bound for drawing or made
// again: a pass that leaves a picture in a target and finds the same number
// later knows the picture is still there.
unsigned long TargetDrawSerial(const RenderTarget& target);

// Makes `unit` (GL_TEXTURE0 + n) active and binds slot as its 2-D texture
// (slot 0 unbinds). The unit stays active afterwards.
void BindTextureUnit(GLenum unit, int slot);

// An empty mipmapped RGB cube map of size x size faces under `slot`, with
// automatic mipmap generation.
void CreateCubeMap(int slot, int size);
void BindCubeMap(int slot);  // also enables cube-map texturing
void UnbindCubeMap();        // and disables it
// Copies the size x size square with its lower-left corner at (corner,
// corner) of the read framebuffer into level 0 of face 0..5 (+X, -X, +Y,
// -Y, +Z, -Z) of the bound cube map.
void CopyToCubeFace(int face, int corner, int size);
