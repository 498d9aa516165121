// The small racing car of the studio and track scenes: its wheel table,
// placement, full shading (cube reflections, paint picture, bump-mapped
// tyres) and its silhouette for shadow passes. The scenes own the car's
// position, the wheel spin, the steering, the headlights and the light.
#pragma once

// One wheel: its hub in the car's frame, its turn about y (0 for the left
// wheels at negative x, 180 for the right ones, which therefore spin the
// other way) and the steering on top of it, both in degrees.
struct Wheel {
  float x, y, z;
  float baseAngle;
  float steering;
};
constexpr int kWheelCount = 4;
constexpr int kFrontWheelCount = 2;  // wheels 0 and 1 steer

// What the scenes write and the next frames (and the next scene) read.
extern Wheel wheelTable[kWheelCount];
extern float wheelSpin;   // wheel turn in units of 11000 degrees (6000 in the silhouette)
extern bool headlights;   // the lamp lenses (body meshes 9 and 10) are drawn only when set

// Steering of both front wheels, in degrees.
void SetFrontSteering(float degrees);

// The car's frame on the current matrix (whichever matrix mode is
// selected): translate, then RotateX (rx), RotateY (ry), RotateZ (rz), in
// degrees.
void PlaceCar(float x, float y, float z, float rx, float ry, float rz);
// The model's size and ride height on the current matrix, after PlaceCar.
void ScaleCar();

// The shaded car under the current modelview, lit from the light point
// (set it with SetLightPoint under the car's placement first) and
// reflecting the live capture in ReflectionCube. Ends with no program, the
// cube map unbound and unit 0 active with no 2-D texture.
void DrawCar();

// The car's shape, positions only, in the caller's program. Following: the
// wheels' own transforms are mirrored into the active unit's texture matrix
// (which the caller has set up with the car's placement), so a projection
// through it follows the spinning, steered wheels; the colour is black
// while drawing and white after, and the texture matrix ends as it was.
// Not following: the caller's colour, the texture matrix untouched. Leaves
// the modelview selected.
void DrawCarSilhouette(bool follow);

