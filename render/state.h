// One-line operations over the fixed-function GL state, and the frame reset
// every scene starts with. Conventions after ResetFrameState: back faces
// culled with clockwise front faces, depth test GL_LEQUAL, no blending,
// white colour, identity modelview.
#pragma once

#include <functional>

#include "render/matrix.h"

// The modelview matrix as GL returned it at the last CaptureModelview
// (column-major, element 4 x column + row).
extern float capturedModelview[16];

void SetSceneProjection(float fovyDegrees, float farPlane);  // aspect 1280/720, near 0.001
void SetProjection(float width, float height, float fovyDegrees, float farPlane);  // near 0.01
void ClearColour(float level);  // colour (level, level, level, 0), colour buffer only
void ClearDepth();              // depth buffer only, to 1
void RotateX(float angleDegrees);
void RotateY(float angleDegrees);
void RotateZ(float angleDegrees);
void EnablePolygonOffset(float factor, float units);
void DisablePolygonOffset();
void CaptureModelview();
void TransformPoint(float x, float y, float z, float* outX, float* outY, float* outZ);
void TransformPoints(int count, const Point3* source, Point3* destination);
void PushModelview();
void PopModelview();
void ResetModelview();
void ResetTextureMatrix();
void PushTextureMatrix();
void PopTextureMatrix();
void ResetFrameState();

// Runs draw and tells whether any fragment it made passed the depth and
// stencil tests (an occlusion query, waited for): when not, it changed no
// pixel. True where the driver has no such queries.
bool DrawPassesAnySample(const std::function<void()>& draw);
