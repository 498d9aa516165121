// Screen-space passes and overlays.
#include "render/passes.h"

#include "core/display_state.h"
#include "render/gl.h"
#include "render/render_target.h"

namespace {

// Draws copies, fades and sprites as quads placed directly in clip space, with both matrices at
// identity. Most passes push the matrices, set up texturing or blending, emit a Quad and pop.
// Pushes and pops must pair up and not nest: GL guarantees a projection stack of just two entries.
// Other GL state is set to fixed values, not put back to what the caller had.
void PushIdentityMatrices() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

// The modelview is popped last so that it stays the selected matrix.
void PopMatrices() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// Axis-aligned quad, clockwise from the lower left: (x0, y0) takes texture
// coordinate (s0, t0), (x1, y1) takes (s1, t1).
void Quad(double x0, double y0, double x1, double y1, float s0, float t0, float s1, float t1) {
  glBegin(GL_QUADS);
  glTexCoord2f(s0, t0);
  glVertex2d(x0, y0);
  glTexCoord2f(s0, t1);
  glVertex2d(x0, y1);
  glTexCoord2f(s1, t1);
  glVertex2d(x1, y1);
  glTexCoord2f(s1, t0);
  glVertex2d(x1, y0);
  glEnd();
}

// The letterbox quad's lower and upper edge. The factor k enters as
// x = 1 - k, the edges being x - 1 and 1 - x.
void LetterboxQuad(float s0, float t0, float s1, float t1) {
  // k = 0.75 gives x = 0.25 and the edges -0.75 and 0.75.
  const double x = 1.0 - LetterboxFactor();
  Quad(-1.0, x - 1.0, 1.0, 1.0 - x, s0, t0, s1, t1);
}

// A textured full-viewport or letterbox copy through unit 0.
void BeginTexturedCopy(int slot) {
  PushIdentityMatrices();
  glDisable(GL_DEPTH_TEST);
  BindTextureUnit(GL_TEXTURE0_ARB, slot);
  glEnable(GL_TEXTURE_2D);
}

void EndTexturedCopy() {
  glDisable(GL_TEXTURE_2D);
  PopMatrices();
}

void FillLetterboxBlended(float level, GLenum source, GLenum destination, bool changesNothing) {
  glDisable(GL_TEXTURE_2D);
  // A fade at its neutral level still sets the state that a drawn one leaves, so callers need not
  // tell the two apart.
  if (changesNothing) {
    glDisable(GL_BLEND);
    glColor3f(1.0f, 1.0f, 1.0f);
    return;
  }
  glColor3f(level, level, level);
  glEnable(GL_BLEND);
  glBlendFunc(source, destination);
  FillLetterbox();
  glDisable(GL_BLEND);
  glColor3f(1.0f, 1.0f, 1.0f);
}

}  // namespace

void DrawScreenQuad(int slot, float spanX, float spanY) {
  BeginTexturedCopy(slot);
  // spanX = 1.5 runs s from -0.5 to 1.5, two texture widths, so the picture itself fills the
  // middle half of the viewport.
  Quad(-1.0, -1.0, 1.0, 1.0, 1.0f - spanX, 1.0f - spanY, spanX, spanY);
  EndTexturedCopy();
}

void DrawLetterboxed(int slot) {
  BeginTexturedCopy(slot);
  LetterboxQuad(0.0f, 0.0f, 1.0f, 1.0f);
  EndTexturedCopy();
}

void CopyPictureInto(int slot, int source, int width, int height) {
  BindTextureUnit(GL_TEXTURE0_ARB, slot);
  // The copy goes to the texture bound on the active unit, so slot must be bound first; source is
  // bound afterwards to end as DrawScreenQuad would.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
  BindTextureUnit(GL_TEXTURE0_ARB, source);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
}

void FillLetterbox() {
  PushIdentityMatrices();
  LetterboxQuad(0.0f, 0.0f, 0.0f, 0.0f);
  PopMatrices();
}

void DrawRect(float x, float y, float w, float h, float s, float t, float sw, float th) {
  // t grows downwards: the bottom edge takes t + th.
  Quad(x - 1.0f, y - 1.0f, x + w - 1.0f, y + h - 1.0f, s, t + th, s + sw, t);
}

void DrawMaskedSprite(int slot, float strength, float x, float y, float w, float h, float s, float t, float sw,
                      float th) {
  PushIdentityMatrices();
  BindTextureUnit(GL_TEXTURE0_ARB, slot + 1);  // unit 0 active before texturing is switched on
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  gl.BlendColor(strength, strength, strength, strength);
  // The constant colour scales the source: at strength 0.5 a halo texel of 0.4 takes 0.2 from the
  // frame.
  glBlendFunc(GL_CONSTANT_COLOR, GL_ONE);
  // frame - strength x halo
  gl.BlendEquation(GL_FUNC_REVERSE_SUBTRACT);
  DrawRect(x, y, w, h, s, t, sw, th);
  // frame + strength x picture
  BindTextureUnit(GL_TEXTURE0_ARB, slot);
  // The equation outlives the pass: left at reverse subtract, it would turn a later FadeAdd, which
  // does not set it, into a subtraction.
  gl.BlendEquation(GL_FUNC_ADD);
  DrawRect(x, y, w, h, s, t, sw, th);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  PopMatrices();
}

// The source is weighted by 0 and the frame by level: level 0.25 turns 0.8 into 0.2.
void FadeMultiply(float level) { FillLetterboxBlended(level, GL_ZERO, GL_SRC_COLOR, level == 1.0f); }

void FadeAdd(float level) { FillLetterboxBlended(level, GL_ONE, GL_ONE, level == 0.0f); }

void DarkenBand(float level) {
  PushIdentityMatrices();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  const float keep = 1.0f - level;
  glColor3f(keep, keep, keep);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  Quad(-1.0, -0.5, -0.2, -0.2, 0.0f, 0.0f, 0.0f, 0.0f);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glColor3f(1.0f, 1.0f, 1.0f);
  PopMatrices();
}

void DrawGreyPanel(float level) {
  // Nothing is pushed here, so these loads overwrite the caller's matrices for good.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glColor3f(level, level, level);
  Quad(-0.6, -0.7, 0.0, 0.7, 0.0f, 0.0f, 0.0f, 0.0f);
  glEnable(GL_DEPTH_TEST);
  glColor3f(1.0f, 1.0f, 1.0f);
}
