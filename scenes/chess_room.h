// The room the chess scenes take place in: walls and floor under the tile
// shader, the window whose picture is projected into the room and glows,
// the window projector's matrices, and the chess pieces drawn from the
// shared meshes. Keeps no state of its own.
#pragma once

#include "core/display_state.h"
#include "mesh/model.h"
#include "render/matrix.h"

// Texture slots the room and the pieces draw with.
constexpr int kStripeGlowSlot = 5;
constexpr int kDarkCloudSlot = 7;
constexpr int kWhiteSlot = 26;
constexpr int kGreyMarbleSlot = 36;
constexpr int kCheckerSlot = 37;
constexpr int kWindowSlot = 38;
constexpr int kPillarStripeSlot = 39;
constexpr int kLightMarbleSlot = 40;
constexpr int kParquetSlot = 41;
constexpr int kWoodSlot = 42;

// Piece codes: 1 pawn .. 6 king; the dark side adds 8.
enum PieceKind { kNoPiece = 0, kPawn = 1, kBishop = 2, kKnight = 3, kRook = 4, kQueen = 5, kKing = 6 };
constexpr int kDarkSide = 8;
constexpr int kPieceKindMask = 7;

// The attribute sets the lit drawing uses: the pieces with positions and
// normals, the room with positions and texture coordinates.
constexpr unsigned kPieceLitSet = kPositions | kNormals;
constexpr unsigned kRoomLitSet = kPositions | kTexCoords;

// World position of the room's light; set as the light point right after
// each room scene's camera look-at.
constexpr Point3 kRoomLight = {0.0f, 2.0f, -10.0f};

// The piece of kind 1..6 (dark pieces are turned and textured by the
// caller): the common base and body, then the kind's top. Always drawn with
// positions and normals, under the caller's program, textures and
// transforms. Any other kind draws nothing.
void DrawPiece(int kind);

// The room. With kRoomLitSet it draws the window picture with the fixed
// pipeline (no program), then the floor and walls under ShadowedTileProgram
// with their textures, and ends with no program (2-D texturing on, unit 0
// active, textures left on units 0 to 3). With any other set it draws
// only the floor and walls (meshes 1 to 4), with the caller's program and
// state, and changes neither.
void DrawRoom(unsigned attributes);

// The live reflection cube seen from the camera target c, looking on along
// the view (towards 2c - e): black faces with the window picture alone.
// Leaves CubeFaceTarget bound; the caller binds its own target after.
void CaptureRoomCube(const Point3& eye, const Point3& target);

// The window projector's camera under the scene projection (45 degrees, far
// 100), read back into the light-view matrices (lightMatrices[0]). Leaves
// that view in the modelview and projection.
void CaptureWindowProjector();
constexpr int kLightViewMatrices = 0;  // index into lightMatrices


// Multiplies the floor and walls by the window picture thrown by the
// projector (under the scene camera's modelview and this frame's light-view
// matrices). The window texture is left clamped to its edges. Leaves no
// program, blending off, depth writes on, unit 0 active with no texture and
// its texture matrix the projector's.
void ProjectWindowLight();

// The window's glow: the window drawn again into SceneTarget over its
// depth from the main pass (so the room hides it where it should), blurred
// three times and added onto PostTarget. Leaves the modelview scaled by
// 0.98 and colour white.
void AddWindowGlow();
