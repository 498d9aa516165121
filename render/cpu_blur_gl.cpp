// Reading back, checking and uploading around the processor's blur.
#include "render/cpu_blur_gl.h"

#include <cstdint>

#include "core/display_state.h"
#include "platform/memory.h"
#include "render/cpu_blur.h"
#include "render/gl_caps.h"
#include "render/passes.h"
#include "render/post.h"
#include "render/render_target.h"
#include "render/shader_program.h"
#include "render/targets.h"

namespace {

constexpr int W = renderWidth, H = renderHeight;
constexpr int kScreenPassVertex = 112;  // the blur programs' vertex stage

struct Buffers {
  std::vector<float> u, v;
  std::vector<uint8_t> source, half;  // the blurred picture goes back into source
};
Buffers& Cpu() {
  static Buffers buffers;
  return buffers;
}

void UploadSlot(int slot, const std::vector<uint8_t>& p) {
  BindTextureUnit(GL_TEXTURE0_ARB, slot);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
}

// Whether the texture bound on unit 0 is a picture the processor's blur
// samples as the rasteriser does: the render size, linear, clamped.
bool BoundPictureFits() {
  GLint w = 0, h = 0, wrapS = 0, wrapT = 0, minFilter = 0, magFilter = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
  return w == W && h == H && W % 4 == 0 && wrapS == GL_CLAMP_TO_EDGE && wrapT == GL_CLAMP_TO_EDGE &&
         minFilter == GL_LINEAR && magFilter == GL_LINEAR;
}

// Where both halves have been drawn, this is what is left: both targets
// bound once (their draw serials move), the window bound, no program.
void LeaveDrawnState() {
  BindTarget(BlurTargetX);
  BindTarget(BlurTargetY);
  UnbindTarget();
  UseNoProgram();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  BindTextureUnit(GL_TEXTURE0_ARB, kBlurXSlot);
}

// A picture with detail at every scale: noise, one-pixel stripes, hard
// edges at the borders, flat black and white and a slow ramp.
std::vector<uint8_t> CheckPicture() {
  std::vector<uint8_t> p(size_t(W) * H * 4);
  uint32_t state = 12345u;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* q = &p[(size_t(y) * W + x) * 4];
      for (int c = 0; c < 3; ++c) {
        state = state * 1664525u + 1013904223u;
        const int noise = int(state >> 24);
        const int band = (x / 160 + y / 120) % 4;
        q[c] = uint8_t(band == 0 ? noise : band == 1 ? ((x + y + c) & 1) * 255 : band == 2 ? (x * 255 / (W - 1)) : (y & 8 ? 255 : 0));
      }
      q[3] = 255;
    }
  for (int x = 0; x < W; ++x) p[size_t(x) * 4] = 255, p[(size_t(H - 1) * W + x) * 4 + 1] = 0;  // edge rows
  return p;
}

// Whether a and b agree in colour over the pixels [x0, x1) x [y0, y1).
bool SameRgb(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int x1, int y0, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = (size_t(y) * W + x) * 4;
      if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) return false;
    }
  return true;
}

// The most rasteriser threads with which the processor's blur pays.
constexpr int kMostRasteriserThreads = 8;

bool RunCheck() {
  if (!SoftwareRasteriser()) return false;
  // The processor's blur waits for the picture it reads. With many
  // rasteriser threads the drawn blur is about as fast and queues behind
  // the drawing instead (15 threads: scenes 1-3 10-16 % slower, 7 and 9
  // 6-13 % faster, 1.02 overall); with few it is up to twice as fast
  // (7 threads: 0.89 overall; one, as in capture workers: 0.55-0.66).
  if (RasteriserThreads() > kMostRasteriserThreads) return false;
  Buffers& cpu = Cpu();
  if (!ReadBlurCentres(&cpu.u, &cpu.v)) return false;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  BindTextureUnit(GL_TEXTURE0_ARB, int(texture));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, CheckPicture().data());
  // As the blur targets hold it (no alpha): what the processor reads back.
  const std::vector<uint8_t> source = ReadRenderSizePicture(int(texture));
  std::vector<uint8_t> mine(source.size());
  // Drawn over a band only (a check per process must stay cheap at one
  // rasteriser thread): whole rows for the horizontal half, so every
  // column's coordinate and both side edges are met, whole columns for the
  // vertical half.
  constexpr int kBand = 48;
  const int row0 = H / 2 - kBand / 2, column0 = W / 2 - kBand / 2;
  glEnable(GL_SCISSOR_TEST);
  bool agree = true;
  for (float blurness : {0.0f, 0.07f, 0.3f, 2.9f, 9.0f}) {
    BindTarget(BlurTargetX);
    glScissor(0, row0, W, kBand);
    BlurHorizontal(int(texture), blurness);
    UnbindTarget();
    CpuBlurHorizontal(source.data(), mine.data(), W, H, cpu.u.data(), blurness);
    agree = agree && SameRgb(mine, ReadRenderSizePicture(kBlurXSlot), 0, W, row0, row0 + kBand);
    BindTarget(BlurTargetY);
    glScissor(column0, 0, kBand, H);
    BlurVertical(int(texture), blurness);
    UnbindTarget();
    CpuBlurVertical(source.data(), mine.data(), W, H, cpu.v.data(), blurness);
    agree = agree && SameRgb(mine, ReadRenderSizePicture(kBlurYSlot), column0, column0 + kBand, 0, H);
    if (!agree) break;
  }
  glDisable(GL_SCISSOR_TEST);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  glDeleteTextures(1, &texture);
  ReturnFreedMemory();  // the check's pictures, at the loading screen's peak
  return agree;
}

}  // namespace

std::vector<uint8_t> ReadRenderSizePicture(int slot) {
  std::vector<uint8_t> p(size_t(W) * H * 4);
  BindTextureUnit(GL_TEXTURE0_ARB, slot);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

bool ReadBlurCentres(std::vector<float>* u, std::vector<float>* v) {
  // The screen quad drawn into a float target by the blurs' own vertex
  // stage and a fragment stage that writes its coordinate.
  ShaderProgram program;
  program.handle = gl.CreateProgramObjectARB();
  AddStage(&program, kScreenPassVertex, GL_VERTEX_SHADER_ARB);
  const char* text = "void main() { gl_FragColor = gl_TexCoord[0]; }";
  const GLhandleARB fragment = gl.CreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
  gl.ShaderSourceARB(fragment, 1, &text, nullptr);
  gl.CompileShaderARB(fragment);
  gl.AttachObjectARB(program.handle, fragment);
  gl.DeleteObjectARB(fragment);
  gl.LinkProgramARB(program.handle);
  GLint linked = 0;
  gl.GetObjectParameterivARB(program.handle, GL_OBJECT_LINK_STATUS_ARB, &linked);

  GLuint texture = 0, framebuffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F_ARB, W, H, 0, GL_RGBA, GL_FLOAT, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl.GenFramebuffersEXT(1, &framebuffer);
  gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
  gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
  bool ok = linked && gl.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
  if (ok) {
    glViewport(0, 0, W, H);
    UseProgram(program);
    DrawScreenQuad(0, 1.0f, 1.0f);
    UseNoProgram();
    // Row by row: the whole picture in floats would be 15 MB more at the
    // loading screen's peak.
    std::vector<float> row(size_t(W) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    u->resize(W);
    v->resize(H);
    for (int j = 0; j < H && ok; ++j) {
      glReadPixels(0, j, W, 1, GL_RGBA, GL_FLOAT, row.data());
      if (j == 0)
        for (int i = 0; i < W; ++i) (*u)[size_t(i)] = row[size_t(i) * 4];
      (*v)[size_t(j)] = row[1];
      for (int i = 0; i < W && ok; ++i)
        ok = row[size_t(i) * 4] == (*u)[size_t(i)] && row[size_t(i) * 4 + 1] == (*v)[size_t(j)];
    }
  }
  UnbindTarget();
  gl.DeleteFramebuffersEXT(1, &framebuffer);
  glDeleteTextures(1, &texture);
  gl.DeleteObjectARB(program.handle);
  return ok;
}

bool CpuBlursAgree() {
  static const bool agree = RunCheck();
  return agree;
}

bool CpuBlurBothHalves(int slot, float blurnessX, float blurnessY) {
  static int agree = 0;  // 1 or -1 once checked
  if (agree < 0 || !SoftwareRasteriser()) return false;
  BindTextureUnit(GL_TEXTURE0_ARB, slot);
  if (!BoundPictureFits()) return false;
  Buffers& cpu = Cpu();
  // Read first: the check draws into the blur targets, and slot may be one.
  cpu.source.resize(size_t(W) * H * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, cpu.source.data());
  if (agree == 0) {
    agree = CpuBlursAgree() ? 1 : -1;
    if (agree < 0) {
      if (slot == kBlurXSlot || slot == kBlurYSlot) UploadSlot(slot, cpu.source);
      UnbindTarget();
      UseNoProgram();
      return false;
    }
  }
  cpu.half.resize(cpu.source.size());
  CpuBlurHorizontal(cpu.source.data(), cpu.half.data(), W, H, cpu.u.data(), blurnessX);
  CpuBlurVertical(cpu.half.data(), cpu.source.data(), W, H, cpu.v.data(), blurnessY);
  UploadSlot(kBlurYSlot, cpu.source);
  LeaveDrawnState();
  return true;
}
