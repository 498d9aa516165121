// Precalc drawing done by the model builders.
#include "mesh/baked_pictures.h"

// TODO: needs BindTarget/UnbindTarget and BakeTarget (render targets),
// DrawScreenQuad (screen passes) and BindCubeMap/CopyToCubeFace/UnbindCubeMap
// (cube maps) from the rendering framework, which has not landed on this
// branch; until then the paint picture and the window cube stay empty.
void PaintCarPicture(Model&) {}
void FillWindowCube() {}
