// Precalc drawing done by the model builders. Both run with the GL context
// of precalc and leave the modelview and projection as their drawing set
// them; the loading screen that follows sets its own.
#include "mesh/baked_pictures.h"

#include "mesh/vertex_buffers.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"

namespace {
constexpr int kWindowTextureSlot = 38;
}

void PaintCarPicture(Model& car) {
  BindTarget(BakeTarget);
  ResetFrameState();
  glClearColor(1.0f, 0.0f, 0.0f, 0.0f);  // the red field
  glClear(GL_COLOR_BUFFER_BIT);
  glTranslatef(0.0f, 0.0f, -0.265f);
  RotateX(90.0f);
  glScalef(6.6f, 1.0f, 1.0f);
  glDisable(GL_TEXTURE_2D);
  glColor3f(0.0f, 0.0f, 0.0f);
  DrawModel(car, 6, 0, kPositions);
  glColor3f(1.0f, 1.0f, 1.0f);
  glTranslatef(0.0f, 0.0f, -0.12f);
  DrawModel(car, 5, 0, kPositions);
  glTranslatef(0.0f, -0.035f, 0.12f);
  DrawModel(car, 5, 0, kPositions);
  UnbindTarget();
}

void FillWindowCube() {
  // No target is bound and the viewport is the window's: the quad stretches
  // the picture over the window and each face takes its lower-left
  // 512 x 512 pixels, so all six faces are the same.
  SetProjection(512.0f, 512.0f, 90.0f, 1000.0f);
  for (int face = 0; face < 6; ++face) {
    ResetModelview();
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawScreenQuad(kWindowTextureSlot, 1.0f, 1.0f);
    BindCubeMap(WindowCube);
    glEnable(GL_DEPTH_TEST);
    CopyToCubeFace(face, 0, kCubeFaceSize);
    UnbindCubeMap();
  }
}

void CreateBuilderTargets() {
  CreateSmallTargets();
  CreateCubeMap(WindowCube, kCubeFaceSize);
}
