// GL state and matrix helpers over the fixed-function pipeline.
#include "render/state.h"

#include "core/display_state.h"
#include "render/gl.h"

// Sets projections, clears buffers and edits the matrix stacks, transforms points on the CPU, and
// measures whether a draw produced visible samples. The projection, push, pop and reset helpers
// select their own matrix mode and leave it selected, so the rotations act on whichever stack was
// chosen last. TransformPoint and TransformPoints read this saved matrix, not the live one: call
// CaptureModelview after the modelview changes, and before the first use, as it starts out all
// zeros.
float capturedModelview[16];

void SetSceneProjection(float fovyDegrees, float farPlane) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The casts avoid integer division, which would turn 1280 / 720 into 1 instead of about 1.78.
  gluPerspective(fovyDegrees, double(renderWidth) / double(renderHeight), 0.001, farPlane);
}

void SetProjection(float width, float height, float fovyDegrees, float farPlane) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fovyDegrees, width / height, 0.01, farPlane);
}

void ClearColour(float level) {
  glClearColor(level, level, level, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The clear obeys the depth write mask: with depth writes off, the buffer keeps its contents.
void ClearDepth() {
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void RotateX(float angleDegrees) { glRotatef(angleDegrees, 1.0f, 0.0f, 0.0f); }
void RotateY(float angleDegrees) { glRotatef(angleDegrees, 0.0f, 1.0f, 0.0f); }
void RotateZ(float angleDegrees) { glRotatef(angleDegrees, 0.0f, 0.0f, 1.0f); }

void EnablePolygonOffset(float factor, float units) {
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(factor, units);
}

void DisablePolygonOffset() { glDisable(GL_POLYGON_OFFSET_FILL); }

void CaptureModelview() { glGetFloatv(GL_MODELVIEW_MATRIX, capturedModelview); }

void TransformPoint(float x, float y, float z, float* outX, float* outY, float* outZ) {
  Point3 p = TransformPointBy(capturedModelview, {x, y, z});
  *outX = p.x;
  *outY = p.y;
  *outZ = p.z;
}

void TransformPoints(int count, const Point3* source, Point3* destination) {
  TransformPointsBy(capturedModelview, count, source, destination);
}

void PushModelview() {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
}

void PopModelview() {
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void ResetModelview() {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void ResetTextureMatrix() {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
}

void PushTextureMatrix() {
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
}

void PopTextureMatrix() {
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
}

// ResetModelview comes last because SetSceneProjection leaves the projection stack selected; later
// transforms would otherwise land there. The depth buffer is not cleared here.
void ResetFrameState() {
  SetSceneProjection(45.0f, 1000.0f);
  ClearColour(0.0f);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glColor3f(1.0f, 1.0f, 1.0f);
  ResetModelview();
}

bool DrawPassesAnySample(const std::function<void()>& draw) {
  if (!gl.GenQueriesARB || !gl.BeginQueryARB || !gl.EndQueryARB || !gl.GetQueryObjectuivARB ||
      !gl.DeleteQueriesARB) {
    draw();
    return true;
  }
  GLuint query = 0;
  gl.GenQueriesARB(1, &query);
  gl.BeginQueryARB(GL_SAMPLES_PASSED_ARB, query);
  draw();
  gl.EndQueryARB(GL_SAMPLES_PASSED_ARB);
  // Starts at 1 so that a result GL fails to write counts as "something was drawn".
  GLuint samples = 1;
  gl.GetQueryObjectuivARB(query, GL_QUERY_RESULT_ARB, &samples);
  gl.DeleteQueriesARB(1, &query);
  return samples != 0;
}
