// The model preview: a small program shades each face by its own normal,
// taken from screen-space derivatives, so no normals need to exist.
#include "mesh/preview.h"

#include <algorithm>
#include <cmath>

#include "mesh/vertex_buffers.h"
#include "render/gl.h"
#include "render/matrix.h"

namespace {

// Draws the selected meshes three times into side-by-side panels and reads the pixels back as
// top-first rows. The program is built on the first call and kept for later ones. An empty
// selection is turned away before any drawing; after that each view measures the rotated positions
// itself to fit its projection.
const char* const kPreviewVertex =
    "varying vec3 viewPosition;\n"
    "void main() {\n"
    "  vec4 p = gl_ModelViewMatrix * gl_Vertex;\n"
    "  viewPosition = p.xyz;\n"
    "  gl_Position = gl_ProjectionMatrix * p;\n"
    "}\n";
// Both derivatives lie in the plane of the face, so their cross product is its normal. Its sign
// depends on orientation, so it is turned towards the viewer (+z in eye space) and both sides get
// light. Brightness runs from the ambient 0.25 up to 1; only the base colour tells front from
// back.
const char* const kPreviewFragment =
    "varying vec3 viewPosition;\n"
    "void main() {\n"
    "  vec3 n = normalize(cross(dFdx(viewPosition), dFdy(viewPosition)));\n"
    "  if (n.z < 0.0) n = -n;\n"
    "  float light = 0.25 + 0.75 * max(dot(n, normalize(vec3(-0.4, 0.6, 1.0))), 0.0);\n"
    "  vec3 surface = gl_FrontFacing ? vec3(0.85, 0.85, 0.8) : vec3(0.9, 0.25, 0.2);\n"
    "  gl_FragColor = vec4(surface * light, 1.0);\n"
    "}\n";

GLhandleARB previewProgram = 0;

bool CompileStage(GLhandleARB program, GLenum kind, const char* text, std::string* error) {
  GLhandleARB shader = gl.CreateShaderObjectARB(kind);
  gl.ShaderSourceARB(shader, 1, &text, nullptr);
  gl.CompileShaderARB(shader);
  GLint ok = 0;
  gl.GetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
  if (!ok) {
    char log[1024] = "";
    // Starting with an empty string keeps the message valid even if the driver writes no log;
    // longer logs are cut to fit.
    gl.GetInfoLogARB(shader, sizeof log, nullptr, log);
    *error = std::string("preview shader does not compile: ") + log;
    return false;
  }
  gl.AttachObjectARB(program, shader);
  return true;
}

bool EnsurePreviewProgram(std::string* error) {
  if (previewProgram) return true;
  GLhandleARB program = gl.CreateProgramObjectARB();
  if (!CompileStage(program, GL_VERTEX_SHADER_ARB, kPreviewVertex, error) ||
      !CompileStage(program, GL_FRAGMENT_SHADER_ARB, kPreviewFragment, error))
    return false;
  gl.LinkProgramARB(program);
  GLint ok = 0;
  gl.GetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &ok);
  if (!ok) {
    *error = "preview program does not link";
    return false;
  }
  // Stored only after a successful link, so a failed attempt leaves 0 and the next call tries
  // again.
  previewProgram = program;
  return true;
}

// One view: turned by these angles (degrees, about x then y), then framed.
struct PreviewView {
  float pitch, yaw;
};
// With yaw -90 the point (1, 0, 0) turns to (0, 0, 1), which brings the +x side towards the
// viewer.
const PreviewView kViews[3] = {
    // pitch  yaw
    {0, 0},      // front, from +z
    {0, -90},    // side, from +x
    {35, -45},   // three-quarter, from above (+x, +y, +z)
};

}  // namespace

bool ModelBounds(Model& model, unsigned meshIndex, Bounds* bounds) {
  bool any = false;
  for (const Mesh& mesh : SelectMeshes(model, meshIndex)) {
    for (unsigned i = 0; i < mesh.vertexCount; ++i) {
      const Point3& p = mesh.positions[i];
      // The first vertex seeds both corners, so no sentinel value can leak into the result. With
      // no vertices the caller's bounds stay untouched.
      if (!any) bounds->low = bounds->high = p;
      any = true;
      bounds->low = {std::min(bounds->low.x, p.x), std::min(bounds->low.y, p.y), std::min(bounds->low.z, p.z)};
      bounds->high = {std::max(bounds->high.x, p.x), std::max(bounds->high.y, p.y), std::max(bounds->high.z, p.z)};
    }
  }
  return any;
}

bool RenderModelPreview(Model& model, unsigned meshIndex, int panelSize, std::vector<uint8_t>* rgb,
                        std::string* error) {
  Bounds bounds;
  // Without a vertex the low and high limits below would keep their 1e30 starting values and give
  // a meaningless projection.
  if (!ModelBounds(model, meshIndex, &bounds)) {
    *error = "the model has no vertices";
    return false;
  }
  if (!EnsurePreviewProgram(error)) return false;

  const int width = 3 * panelSize, height = panelSize;
  glViewport(0, 0, width, height);
  // Clearing obeys the scissor box but not the viewport, so a leftover scissor would leave old
  // pixels in the picture.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.12f, 0.14f, 0.18f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Culling must be off, or the reversed faces would never reach the fragment shader to be
  // coloured red.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glFrontFace(GL_CW);  // the show's front faces
  gl.UseProgramObjectARB(previewProgram);

  for (int v = 0; v < 3; ++v) {
    Matrix4 view = Matrix4::Identity();
    view.RotateX(kViews[v].pitch);
    view.RotateY(kViews[v].yaw);

    // Frame the model as this view sees it: a square around its extent.
    Point3 low = {1e30f, 1e30f, 1e30f}, high = {-1e30f, -1e30f, -1e30f};
    for (const Mesh& mesh : SelectMeshes(model, meshIndex)) {
      for (unsigned i = 0; i < mesh.vertexCount; ++i) {
        const Point3 q = TransformPointBy(view.m, mesh.positions[i]);
        low = {std::min(low.x, q.x), std::min(low.y, q.y), std::min(low.z, q.z)};
        high = {std::max(high.x, q.x), std::max(high.y, q.y), std::max(high.z, q.z)};
      }
    }
    const double cx = (double(low.x) + high.x) * 0.5, cy = (double(low.y) + high.y) * 0.5;
    // The larger extent sets both sides, so proportions hold, with a 5 percent margin. For x -1 to
    // 3 and y 0 to 1, half is 2.1 and the frame covers x -1.1 to 3.1. The 1e-6 floor keeps the
    // projection valid for a single point.
    const double half = std::max({double(high.x) - low.x, double(high.y) - low.y, 1e-6}) * 0.5 * 1.05;
    const double depth = std::max(double(high.z) - low.z, 1e-6);

    glViewport(v * panelSize, 0, panelSize, panelSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The eye looks down -z, so the highest z gives the near distance. Padding by the depth keeps
    // end faces from being clipped: z -2 to 2 gives near -6 and far 6.
    glOrtho(cx - half, cx + half, cy - half, cy + half, -double(high.z) - depth, -double(low.z) + depth);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.m);
    DrawModel(model, meshIndex, 0, kPositions);
  }
  gl.UseProgramObjectARB(0);
  glFinish();

  std::vector<uint8_t> bottomUp(size_t(width) * height * 3);
  // Rows are packed without padding to match the buffer. For panels of 101 pixels a row is 909
  // bytes; the default alignment of 4 would make it 912 and write past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  rgb->resize(bottomUp.size());
  const size_t row = size_t(width) * 3;
  // OpenGL returns the bottom row first, so rows are copied in reverse.
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomUp[size_t(height - 1 - y) * row], row, &(*rgb)[size_t(y) * row]);
  return true;
}
