// Screen-space passes: immediate-mode quads in normalised device
// coordinates with identity matrices. Unless noted, each pass saves and
// restores the modelview and projection matrices (leaving the modelview
// selected) and leaves exactly the state given with it; callers rely on
// that. Quads are wound clockwise, the front-face winding the show uses, so
// back-face culling keeps them.
#pragma once

// Copies slot over the whole viewport through texture unit 0, texture
// coordinates (1 - spanX, 1 - spanY) at the lower left to (spanX, spanY) at
// the upper right: spans of 1 copy exactly, larger spans show the texture
// smaller (repeated or clamped by its wrap mode).
// Leaves: depth test off, 2-D texturing off, unit 0 active with slot bound.
void DrawScreenQuad(int slot, float spanX, float spanY);

// Slot over the letterboxed 16:9 picture (x -1..1, y -k..k with k the
// letterbox factor). Leaves the same as DrawScreenQuad.
void DrawLetterboxed(int slot);

// The bound framebuffer's lower-left width x height picture copied into
// slot, a texture of that size: the texels DrawScreenQuad (source, 1, 1)
// of that same picture would draw into slot's own target, without binding
// that target or drawing. Leaves the same as that DrawScreenQuad.
void CopyPictureInto(int slot, int source, int width, int height);

// The letterbox quad in the current colour; texturing and depth untouched.
void FillLetterbox();

// One quad, no matrix changes: corners (x - 1, y - 1) to (x + w - 1,
// y + h - 1), so positions are in half-viewports from the lower left;
// texture s at the left to s + sw at the right, t at the top to t + th at
// the bottom (t runs downwards).
void DrawRect(float x, float y, float w, float h, float s, float t, float sw, float th);

// A sprite with a dark surround: the halo in slot + 1 is subtracted, then
// the picture in slot added, both scaled by strength (0 = invisible).
// Leaves: 2-D texturing on, blending off, depth test on, blend equation
// add, unit 0 with slot bound.
void DrawMaskedSprite(int slot, float strength, float x, float y, float w, float h, float s, float t, float sw,
                      float th);

// Multiplies the letterboxed picture by level (0 black, 1 unchanged), or
// adds level to every channel; a level that changes nothing (1, or 0 for
// the add) draws nothing. Leave: blending off, 2-D texturing off, colour
// white.
void FadeMultiply(float level);
void FadeAdd(float level);

// Multiplies the band (-1, -0.5)..(-0.2, -0.2) by 1 - level.
// Leaves: blending off, depth test on, colour white, 2-D texturing off.
void DarkenBand(float level);

// Opaque grey rectangle (-0.6, -0.7)..(0, 0.7). Leaves both matrices at
// identity (not restored) with the projection selected, depth test on,
// 2-D texturing off, colour white; callers set their matrices again.
void DrawGreyPanel(float level);
