// The chess room: the pieces, the room and its window effects.
#include "scenes/chess_room.h"

#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/post.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/toolkit.h"

// --- Pieces ---

namespace {

// Meshes of ChessPieceModel.
constexpr unsigned kBaseMesh = 0;
constexpr unsigned kBodyMesh = 5;
constexpr unsigned kPawnTopMesh = 1;
constexpr unsigned kBishopTopMesh = 2;
constexpr unsigned kQueenTopMesh = 3;
constexpr unsigned kKingTopMesh = 4;

//   what a kind adds on the base: a piece-model mesh (or none) and a model of its own (or none)
struct PieceTop {
  // Signed because mesh 0 is a real mesh (the base), so "none" has to be -1; DrawPiece tests for
  // it before converting to unsigned.
  int pieceMesh;
  Model* detail;
};
// Indexed directly by piece kind, so the rows must stay in PieceKind order.
const PieceTop kPieceTops[7] = {
    // piece mesh        detail model
    {-1,                 nullptr},           // 0 no piece
    {kPawnTopMesh,       nullptr},           // 1 pawn
    {kBishopTopMesh,     nullptr},           // 2 bishop
    {-1,                 &KnightHeadModel},  // 3 knight
    {-1,                 &RookTopModel},     // 4 rook
    {kQueenTopMesh,      &QueenCrownModel},  // 5 queen
    {kKingTopMesh,       &KingCrossModel},   // 6 king
};

}  // namespace

void DrawPiece(int kind) {
  // Guards the table index. A dark code such as 9 (pawn 1 plus 8) also ends here, so callers mask
  // with kPieceKindMask first.
  if (kind < kPawn || kind > kKing) return;
  DrawModel(ChessPieceModel, kBaseMesh, 0, kPieceLitSet);
  DrawModel(ChessPieceModel, kBodyMesh, 0, kPieceLitSet);
  const PieceTop& top = kPieceTops[kind];
  if (top.pieceMesh >= 0) DrawModel(ChessPieceModel, unsigned(top.pieceMesh), 0, kPieceLitSet);
  // A queen or king gets both tops: for kind 5, mesh 3 above and then the crown model.
  if (top.detail) DrawModel(*top.detail, 0, 0, kPieceLitSet);
}

// --- Room ---

namespace {

constexpr unsigned kWindowMesh = 0;
constexpr unsigned kFloorMesh = 1;

// The window picture with the fixed-function pipeline, in the current colour.
void DrawWindowPicture() {
  BindTextureUnit(GL_TEXTURE0_ARB, kWindowSlot);
  glEnable(GL_TEXTURE_2D);
  DrawModel(RoomModel, kWindowMesh, 0, kRoomLitSet);
}

}  // namespace

void DrawRoom(unsigned attributes) {
  // An exact match, not a bit test: any other set leaves program, textures and colour alone, which
  // ProjectWindowLight relies on.
  const bool lit = attributes == kRoomLitSet;
  if (lit) {
    UseNoProgram();
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawWindowPicture();
    // Bound from unit 3 down so that unit 0 is the active one at the end.
    BindTextureUnit(GL_TEXTURE3_ARB, kWhiteSlot);
    BindTextureUnit(GL_TEXTURE2_ARB, kParquetSlot);
    BindTextureUnit(GL_TEXTURE1_ARB, kDarkCloudSlot);
    BindTextureUnit(GL_TEXTURE0_ARB, kLightMarbleSlot);
    UseProgram(ShadowedTileProgram);
    // The sampler names count from 1 but the units from 0, so "Texture1" reads unit 0.
    SetUniform1i(ShadowedTileProgram, "Texture1", 0);
    SetUniform1i(ShadowedTileProgram, "Texture2", 1);
    SetUniform1i(ShadowedTileProgram, "Texture3", 2);
    SetUniform1i(ShadowedTileProgram, "Shadow", 3);
    SetShadowedTileTiling(1.0f, 1.0f, 3.0f, 3.0f, 23.0f, 23.0f);
    SetUniform3f(ShadowedTileProgram, "col", 0.54f, 0.42f, 0.24f);
  }
  DrawModel(RoomModel, kFloorMesh, 0, attributes);
  if (lit) {
    // Unit 3 keeps the white texture from the floor; the wall colour below is exactly twice the
    // floor's (0.54 becomes 1.08).
    BindTextureUnit(GL_TEXTURE2_ARB, kPillarStripeSlot);
    BindTextureUnit(GL_TEXTURE1_ARB, kPillarStripeSlot);
    BindTextureUnit(GL_TEXTURE0_ARB, kLightMarbleSlot);
    SetShadowedTileTiling(1.0f, 1.0f, 2.0f, 1.0f, 5.0f, 5.0f);
    SetUniform3f(ShadowedTileProgram, "col", 1.08f, 0.84f, 0.48f);
  }
  for (unsigned wall = 2; wall <= 4; ++wall) DrawModel(RoomModel, wall, 0, attributes);
  if (lit) UseNoProgram();
}

// --- Cube capture and the window projector ---

void CaptureRoomCube(const Point3& eye, const Point3& target) {
  // The target plus the step from eye to target: eye z -10 and target z 0 give z 10.
  const Point3 ahead = {2.0f * target.x - eye.x, 2.0f * target.y - eye.y, 2.0f * target.z - eye.z};
  CaptureCube(CubeCapture::ChessRoom, target, ahead, [] {
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawWindowPicture();
    glFlush();
  });
}

void CaptureWindowProjector() {
  SetSceneProjection(45.0f, 100.0f);
  ResetModelview();
  LookAt({0.0f, 7.0f, -26.0f}, {0.0f, 3.0f, 0.0f});
  // Reads the matrices GL holds now, so it must follow the projection and look-at, and run before
  // ProjectWindowLight loads them.
  ReadBackLightMatrices(lightMatrices[kLightViewMatrices]);
}

// --- Window light and glow ---

void ProjectWindowLight() {
  UseProgram(ProjectorProgram);
  BindTextureUnit(GL_TEXTURE1_ARB, kWindowSlot);
  // Acts on the texture bound to the active unit, so it must come before unit 0 is selected.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SetUniform1i(ProjectorProgram, "ProjMap", 1);
  SetUniform3f(ProjectorProgram, "color", 0.9f, 0.8f, 0.6f);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  LoadLightTextureMatrix(lightMatrices[kLightViewMatrices]);

  glEnable(GL_BLEND);
  // The source adds nothing; the picture is scaled by one minus the program's output, so 0.25
  // keeps 0.75.
  glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
  // The same surfaces are drawn again, so they are pulled towards the viewer to win the depth
  // test.
  EnablePolygonOffset(-2.0f, -4.0f);
  glDepthMask(GL_FALSE);
  DrawRoom(kPositions);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  DisablePolygonOffset();
  UseNoProgram();
}

void AddWindowGlow() {
  BindTarget(SceneTarget);
  ClearColour(0.0f);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_MODELVIEW);
  glScalef(0.98f, 0.98f, 0.98f);
  glColor3f(0.9f, 0.8f, 0.6f);
  // The window is often off screen or hidden: then nothing is blurred.
  PixelBox window = ScreenBoxOf(RoomModel, kWindowMesh);
  // This test is also the only drawing of the window into SceneTarget, so it can't be dropped as a
  // mere query.
  if (!DrawPassesAnySample(DrawWindowPicture)) window = kEmptyBox;
  UnbindTarget();
  glColor3f(1.0f, 1.0f, 1.0f);

  BoxedBlurs blurs(window);
  // The first pass reads the scene picture; the next two reread the blurred one with shrinking
  // radii.
  blurs.Blur2D(kSceneSlot, true, 2.9f, 2.9f);
  blurs.Blur2D(kBlurYSlot, false, 1.5f, 1.5f);
  blurs.Blur2D(kBlurYSlot, false, 0.4f, 0.4f);

  AddOntoPostTarget(kBlurYSlot, blurs.Result());
}
