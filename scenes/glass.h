// Glass objects: a solid inner body inside a refracting, reflecting shell,
// with a few small bubbles. The shell refracts a snapshot of what was drawn
// before it, so objects are drawn back to front (SortObjectsByDepth) and the
// snapshot is refreshed after each one. The object records themselves live
// with the models (mesh/models.h: glassObjects, glassRollingAngles,
// glassPreviousPositions, glassDrawOrder, the bubble offsets); the scenes
// supply positions, orientations and the inner body.
#pragma once

#include "scenes/toolkit.h"

// Objects in the list this frame, 0..12 (kGlassObjectCapacity); 9 at
// program start. Each scene sets it every frame (8, 9, 10 or 12).
extern int glassObjectCount;

// Set by a scene at the start of every object pass; the first object drawn
// takes the snapshot of the background and clears it.
extern bool glassSnapshotPending;

// Ball: scene 3's rolling balls (BallShellModel, white, 5 bubbles; the back
// shell is left out of the mirrored pass). Cube: scene 6's tinted cubes
// (CubeShellModel, "color" set by the scene per object, 25 bubbles).
enum class GlassVariant { Ball, Cube };

// For each object j < count: its position under the current modelview
// (eye space) and the pair (eye z, j) as draw-order entry j; then the
// entries by ascending eye z, so the farthest object comes first, with
// equal depths in index order. A count of 0 leaves the draw order alone.
void SortObjectsByDepth();

// The object index of draw-order entry k (stored as a float, truncated).
int GlassDrawOrderObject(int k);

// Copies SceneTarget's colour (slot 81) into SnapshotTarget's texture
// (slot 68) and leaves SceneTarget bound. Front faces are set clockwise; a
// mirrored pass gets counter-clockwise ones back afterwards. Leaves no
// program, blending off, depth test on, 2-D texturing off, unit 0 active
// with slot 81 bound.
void SnapshotScene(bool mirrored);

// Starts an object pass: the next DrawGlassObject snapshots the background.
inline void BeginGlassObjectPass() { glassSnapshotPending = true; }

// Draws one object whose transform the caller has applied to the modelview:
// the snapshot if one is pending, the back shell (culled front faces), the
// caller's inner body, the bubbles, a fresh snapshot (so nearer objects and
// this object's own front shell refract everything drawn so far), then the
// front shell. Draws into SceneTarget and ends there with no program, unit 0
// active and no cube map bound. The InflateReflectProgram's "light" is the
// caller's (set once per pass).
void DrawGlassObject(GlassVariant variant, bool mirrored, DrawCallback innerBody);
