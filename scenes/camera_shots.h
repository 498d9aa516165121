// Keyed camera shots as table rows: a time window, the eye and target keys
// and the move's timing, run through the camera moves.
#pragma once

#include <cstdint>

#include "render/camera.h"

constexpr int kMaxShotKeys = 4;

struct KeyedShot {
  float lo, hi;                      // the window (lo, hi] of demo time
  uint8_t keys;                      // 2: linear between the keys; 3 or 4: a looped cubic through them
  uint8_t eye[3 * kMaxShotKeys];     // (x, y, z) bytes per key, see camera.h
  uint8_t target[3 * kMaxShotKeys];
  float duration, offset, scale;
};

// Moves the camera when demo time is inside the shot's window; else leaves it.
inline void RunKeyedShot(const KeyedShot& shot) {
  if (shot.keys == 2)
    LinearCameraMove(shot.lo, shot.hi, shot.eye, shot.target, shot.duration, shot.offset, shot.scale);
  else
    SplineCameraMove(shot.lo, shot.hi, shot.eye, shot.target, shot.keys, shot.duration, shot.offset, shot.scale);
}
