// Cube faces as render targets, and their mipmaps.
#include "render/cube_faces.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/gl.h"
#include "render/gl_caps.h"
#include "render/targets.h"

namespace {

// The face framebuffers of the cube map under one slot, made on first use
// after the cube map was created, and whether its lower levels exist.
struct CubeFaces {
  // Slot 0 marks a free entry: FacesOf claims the first one it finds holding 0, so a real cube map
  // has to sit under a nonzero slot.
  int slot = 0;
  // Indexed by face in the order of the GL cube face constants, +X first. The names mean something
  // only once `framebuffers` is true.
  GLuint faces[6] = {};
  // `levels` is set by the processor's path of BuildCubeMipmaps alone, and picks between defining
  // a level's storage and overwriting it. Both flags have to fall back to false when the texture
  // is recreated, which ForgetCubeFaces does.
  bool framebuffers = false, levels = false;
};
CubeFaces cubes[2];  // the show draws into ReflectionCube only

// Returns the live entry, not a copy, so callers change the table through it. With both entries
// held by other slots, the second is reset and handed over, and a reference to it taken earlier
// then describes the new slot.
CubeFaces& FacesOf(int slot) {
  // The search for a match comes before the search for a free entry, so one slot never gets two
  // entries.
  for (CubeFaces& c : cubes)
    if (c.slot == slot) return c;
  for (CubeFaces& c : cubes)
    if (c.slot == 0) {
      c.slot = slot;
      return c;
    }
  cubes[1] = CubeFaces{};
  cubes[1].slot = slot;
  return cubes[1];
}

// Building leaves the framebuffer of face 5 bound, so a caller has to bind the face it wants
// afterwards, as BindCubeFace does.
const CubeFaces& FramebuffersOf(int slot) {
  CubeFaces& c = FacesOf(slot);
  if (!c.framebuffers) {
    c.framebuffers = true;
    gl.GenFramebuffersEXT(6, c.faces);
    for (int face = 0; face < 6; ++face) {
      gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, c.faces[face]);
      // The six face constants are consecutive, so adding the index selects the face: face 3 gives
      // the negative Y one. The slot number itself serves as the texture name.
      gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                 GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, slot, 0);
      // All six framebuffers share this one renderbuffer, so depth left by one face is still there
      // when the next is bound, and depth has to be cleared for each face. The renderbuffer must
      // exist before the first call, and this extension wants it the same size as the faces.
      gl.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                    CubeFaceTarget.depthRenderbuffer);
    }
  }
  return c;
}

// Rounding-up average of four bytes at once: (a + b + 1) / 2 in each.
inline uint32_t Average(uint32_t a, uint32_t b) { return (a | b) - (((a ^ b) & 0xFEFEFEFEu) >> 1); }

// Copying the bytes avoids any demand on the alignment of p. Byte order does not matter, since
// Average treats the four bytes separately and the result is stored back the same way.
inline uint32_t Texel(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

// Keeps the entry but clears both flags, so the next bind attaches the new texture and the next
// mipmap build defines its levels again. A slot not yet in the table gets an entry here.
void ForgetCubeFaces(int slot) { FacesOf(slot) = CubeFaces{slot}; }

void BindCubeFace(int slot, int size, int face) {
  // The argument is evaluated before the call, so the binds made while building the framebuffers
  // come first and the wanted face ends up bound. The face index is not checked against 0..5.
  gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, FramebuffersOf(slot).faces[face]);
  glViewport(0, 0, size, size);
  const GLenum buffer = GL_COLOR_ATTACHMENT0_EXT;
  gl.DrawBuffers(1, &buffer);
}

// Rows are packed in both pictures. Halves are rounded down, so an odd last row or column would be
// ignored, and a width or height of 1 writes nothing.
void HalveTexels(const unsigned char* in, int w, int h, unsigned char* out) {
  const int halfW = w / 2;
  for (int y = 0; y < h / 2; ++y) {
    // Output row y comes from input rows 2y and 2y + 1: row 3 from rows 6 and 7. Widening to
    // size_t first keeps the offset out of int arithmetic.
    const unsigned char* upper = in + size_t(2 * y) * w * 4;
    const unsigned char* lower = upper + size_t(w) * 4;
    unsigned char* row = out + size_t(y) * halfW * 4;
    for (int x = 0; x < halfW; ++x) {
      // Two input texels are 8 bytes, so x = 3 reads bytes 24 and 28, which are texels 6 and 7 of
      // the row.
      const uint32_t top = Average(Texel(upper + 8 * x), Texel(upper + 8 * x + 4));
      const uint32_t bottom = Average(Texel(lower + 8 * x), Texel(lower + 8 * x + 4));
      // Each averaging step rounds up by itself, so this is not the rounded mean of four: parents
      // 0, 1 above 0, 0 give top 1, bottom 0 and a result of 1, though the mean is 0.25. Summing
      // all four at once would change the levels.
      const uint32_t v = Average(top, bottom);
      std::memcpy(row + 4 * x, &v, 4);
    }
  }
}

// Level 0 of all six faces must be drawn before this runs. On the processor's path the size should
// be a power of two, so that every parent down to 2 x 2 has even sides.
void BuildCubeMipmaps(int slot, int size) {
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP_ARB, &bound);
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, slot);
  if (!SoftwareRasteriser()) {
    gl.GenerateMipmapEXT(GL_TEXTURE_CUBE_MAP_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, bound);
    return;
  }
  // Four bytes a texel (the rasteriser keeps RGB as RGBX): rows stay
  // aligned, and reading back and uploading are plain copies.
  CubeFaces& cube = FacesOf(slot);
  // Kept between calls to reuse the memory; the contents do not carry over, since each face reads
  // its level 0 afresh.
  static std::vector<unsigned char> levels[2];
  levels[0].resize(size_t(size) * size * 4);
  // A quarter of the first buffer: (size / 2) squared texels of four bytes are size * size bytes.
  // For size 256 the two hold 262144 and 65536 bytes.
  levels[1].resize(size_t(size) * size);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int face = 0; face < 6; ++face) {
    const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face;
    // Needed for each face, because the level 2 of the face before was written over this buffer.
    glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[0].data());
    int n = size;
    // Ends after the 1 x 1 level: size 8 gives level 1 at 4 x 4, level 2 at 2 x 2 and level 3 at 1
    // x 1.
    for (int level = 1; n > 1; ++level) {
      // The two buffers swap roles: level 1 goes from buffer 0 to 1, level 2 from 1 back to 0.
      // That overwrites only the grandparent, already used up, and each later level is smaller
      // than the buffer it lands in.
      const std::vector<unsigned char>& parent = levels[(level + 1) % 2];
      std::vector<unsigned char>& child = levels[level % 2];
      HalveTexels(parent.data(), n, n, child.data());
      // Halved between filter and upload: HalveTexels takes the parent's side, the upload the
      // child's.
      n /= 2;
      if (cube.levels)
        glTexSubImage2D(target, level, 0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE, child.data());
      else
        glTexImage2D(target, level, GL_RGB, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, child.data());
    }
  }
  // Set only after the last face. Set inside the loop, it would send the remaining faces of a
  // first build to glTexSubImage2D on levels that have no storage yet.
  cube.levels = true;
  // Unpack alignment is left at 1 whatever it was before, while pack alignment stays at 4; neither
  // earlier value is restored.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, bound);
}
