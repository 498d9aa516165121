// Vertex buffer objects for meshes, and indexed drawing from them. Buffer
// names are chosen by the program: a counter that precalc starts at 1 hands
// out one name per uploaded array, in upload order.
#pragma once

#include "mesh/model.h"
#include "render/batch_flushes.h"
#include "render/pixel_box.h"

// The next buffer name an upload takes.
extern unsigned nextBufferName;

// Asks GL for 300 buffer names (more than the show uploads), so that GL's own
// name counter has moved past the ones the program picks, and starts the
// counter at 1.
void ReserveBufferNames();

// Creates buffer objects for the flagged arrays, in the order positions,
// normals, binormals, tangents, texture coordinates, colours, spare vectors,
// then indices (element array). A second upload of an array takes a new name.
void UploadMesh(Mesh& mesh, unsigned flags);
void UploadModel(Model& model, unsigned meshIndex, unsigned flags);

// Draws one mesh as indexed primitives. Arrays flagged in bufferFlags come
// from the mesh's buffer objects, those flagged only in clientFlags from its
// arrays in memory. Leaves both buffer bindings at 0, every vertex array
// disabled and texture unit 0 client-active.
void DrawMesh(const Mesh& mesh, unsigned clientFlags, unsigned bufferFlags, unsigned primitive);
// DrawMesh with GL_TRIANGLES for the selected meshes, in array order.
void DrawModel(Model& model, unsigned meshIndex, unsigned clientFlags, unsigned bufferFlags);
// The pixels of the viewport that DrawModel of the selected meshes could
// colour under the current matrices and program, from their bounding
// boxes cut at the near plane: empty when none lies in front of it, the
// whole viewport when the program places vertices its own way.
PixelBox ScreenBoxOf(Model& model, unsigned meshIndex);

// DrawModel (model, AllMeshes, 0, bufferFlags) many times in a row with
// only the matrices (or uniforms) changing in between: for a one-mesh
// model the arrays are set up once, when it is made, and reset as DrawMesh
// resets them when it ends, so each Draw is one draw call. After every
// flushEvery draws (0: never) the draws so far go to the driver as one
// batch (BatchFlushes), so that a software rasteriser's binned triangles of
// millions of draws do not pile up.
// Nothing else may draw vertex arrays while it lives.
class RepeatedDraw {
 public:
  RepeatedDraw(Model& model, unsigned bufferFlags, int flushEvery = 0);
  ~RepeatedDraw();
  RepeatedDraw(const RepeatedDraw&) = delete;
  RepeatedDraw& operator=(const RepeatedDraw&) = delete;
  void Draw();
  // From now on each Draw also grows *drawn by the pixels it could colour
  // (ScreenBoxOf); nullptr stops it.
  void TrackScreenBox(PixelBox* drawn) { drawn_ = drawn; }

 private:
  Model& model_;
  unsigned flags_;
  int flushEvery_, sinceFlush_ = 0;
  bool single_ = false;
  PixelBox* drawn_ = nullptr;
  BatchFlushes batches_;
};
