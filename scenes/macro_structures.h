// Scene 4's structures, shared by its shadow and G-buffer passes.
#pragma once

// Draws structure 0..3 at demo time t under the current modelview with
// positions and normals, in the current program and colour: a nest of
// pushes and rotations around the hex ring (0, 1) or the jack (2, 3).
// Other numbers draw nothing. With drawn, that box grows by the pixels of
// the viewport the structure could colour.
struct PixelBox;
void DrawMacroStructure(int shot, double t, PixelBox* drawn = nullptr);
