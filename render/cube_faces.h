// Drawing straight into the faces of a cube map: one framebuffer per face,
// colour on the face's level 0, depth on CubeFaceTarget's renderbuffer, so
// a capture draws each face where it ends up instead of drawing it into
// CubeFaceTarget and copying it over. The mipmaps follow once all six
// faces are drawn.
#pragma once

// Called when the cube map under slot is (re)created: its face
// framebuffers and lower levels are made again on first use.
void ForgetCubeFaces(int slot);

// Binds the framebuffer of face 0..5 (+X, -X, +Y, -Y, +Z, -Z) of the cube
// map under slot (size x size faces; made on first use), viewport over the
// face, one draw buffer.
void BindCubeFace(int slot, int size, int face);

// Levels 1.. of every face from the faces' level 0. On a software
// rasteriser they are built on the CPU, each texel rounding the average of
// its 2 x 2 parents as the driver's own mipmap generation does; elsewhere
// the driver builds them. Leaves the texture bindings as they were.
void BuildCubeMipmaps(int slot, int size);

// The box filter of one mipmap level: each texel of `out` (w/2 x h/2,
// four bytes per texel, w and h even) averages its 2 x 2 parents in `in`
// (w x h) with rounding up, first along rows, then between them, channel by
// channel.
void HalveTexels(const unsigned char* in, int w, int h, unsigned char* out);
