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

// For tools and tests that build the models outside precalc: creates
// BakeTarget (with the other small targets made at the same precalc step)
// and the WindowCube cube map. The window should be at least 512 x 512 for
// the cube faces to be copied from inside it.
void CreateBuilderTargets();
