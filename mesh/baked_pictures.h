// The two builder steps that draw at precalc: the car's paint picture into
// BakeTarget, and the WindowCube faces from WindowTexture. They need the
// render targets, screen passes and cube maps of the rendering framework.
#pragma once

#include "mesh/model.h"

// Draws the car's top strips (meshes 6 and 5 of the car, uploaded) in black
// and white on a red field into BakeTarget (texture slot 66).
void PaintCarPicture(Model& car);
// Copies WindowTexture (slot 38), stretched over the window, into all six
// faces of WindowCube (slot 46).
void FillWindowCube();
