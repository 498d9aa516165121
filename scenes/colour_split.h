// The direction of the colour split that ChromaticProgram draws. The split
// runs along (sin angel, cos angel) x rad in texture coordinates; "angel"
// starts at 0 (a vertical split) and the branches scene turns it, after
// which every later colour split keeps the branches scene's last angle.
// The value lives here rather than in the program, so a frame drawn on its
// own (or after drawing other scenes in any order) gets the show's angle.
#pragma once

// Radians: the "angel" uniform of ChromaticProgram as the show has left it.
// Carried state: written only by the branches scene's step.
extern float chromaticAngel;

// Sets "angel" on ChromaticProgram, which must be current, from
// chromaticAngel. Every colour split sets it before drawing.
void SetChromaticAngel();
