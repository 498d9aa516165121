// Scene 5: the chess game. In the chess room a gantry arm above a board on a
// table plays four moves: it travels to a piece, lowers, grips, lifts it
// while spinning it, carries it across, sets it down spinning back and lets
// go. Board, table, pieces and arm cast shadows from a lamp; the window's
// light falls into the room and glows.
#include "scenes/scene05_chess_game.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/display_state.h"
#include "core/show_clock.h"
#include "mesh/models.h"
#include "mesh/vertex_buffers.h"
#include "render/camera.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/post.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/chess_room.h"
#include "scenes/colour_split.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"

namespace {

// --- The game's tables ---

// The opening position, row x 8 + column (row 0 the light side's back rank,
// codes of chess_room.h, + 8 the dark side); the e-pawns and the king's
// knight have already moved.
const uint8_t kInitialBoard[kBoardSize * kBoardSize] = {
    4,  3,  2,  5,  6,  2,  0,  4,   // row 0
    1,  1,  1,  1,  0,  1,  1,  1,   // row 1
    0,  0,  0,  0,  0,  3,  0,  0,   // row 2
    0,  0,  0,  0,  1,  0,  0,  0,   // row 3
    0,  0,  0,  0,  9,  0,  0,  0,   // row 4
    0,  0,  0,  0,  0,  0,  0,  0,   // row 5
    9,  9,  9,  9,  0,  9,  9,  9,   // row 6
    12, 11, 10, 13, 14, 10, 11, 12,  // row 7
};

// One move: the arm travels from the start square to the pickup square,
// takes the piece there and carries it to the next record's start square.
// Rows are stored as codes k meaning row 7 - k.
struct MoveRecord {
  uint8_t startColumn, startRowCode;
  uint8_t piece;
  uint8_t pickupColumn, pickupRowCode;
};
const MoveRecord kMoves[kMoveCount] = {
    // start   piece  pickup
    {0, 0,     9,     3, 1},  // 1: dark pawn, column 3 row 6 to row 5
    {3, 2,     3,     1, 7},  // 2: light knight, column 1 row 0 to column 2 row 2
    {2, 5,     13,    3, 0},  // 3: dark queen, column 3 row 7 to column 5 row 5
    {5, 2,     2,     5, 7},  // 4: light bishop, column 5 row 0 to column 1 row 4
    {1, 3,     0,     0, 0},  // 5: no piece; the arm goes home to column 0 row 7
};

// How the arm handles a piece, by code & 7: how high it lifts it and how
// far the gripper opens. Kinds 0 and 7 are no piece.
struct Handling {
  float lift, grip;
};
const Handling kHandling[8] = {
    // lift   grip
    {0.0f,    0.0f},    // 0 none
    {0.78f,   0.035f},  // 1 pawn
    {0.75f,   0.03f},   // 2 bishop
    {0.7f,    0.01f},   // 3 knight
    {0.65f,   0.01f},   // 4 rook
    {0.62f,   0.02f},   // 5 queen
    {0.62f,   0.02f},   // 6 king
    {0.0f,    0.0f},    // 7 none
};

// Phases of a move, by the fraction d of the record; each runs over
// (previous end, end].
constexpr float kTravelEnd = 0.158f;   // over to the pickup square
constexpr float kLowerEnd = 0.19f;     // down onto the piece
constexpr float kGripEnd = 0.222f;     // the gripper closes; the piece leaves its cell
constexpr float kLiftEnd = 0.476f;     // up, spinning the piece
constexpr float kCarryEnd = 0.634f;    // across to the destination
constexpr float kSetDownEnd = 0.888f;  // down, spinning back
constexpr float kReleaseEnd = 0.92f;   // the gripper opens; the piece is in its new cell
                                       // then up again until 1

constexpr float kMoveClockRate = 0.00165f;  // per unit of frame step
// The clock wraps once record 5, the trip home, has played: the arm then
// stands where record 1 starts. (Wrapping as soon as the four moves are
// done, at 4, would skip the trip and jump the arm home in one frame.)
constexpr float kMoveClockWrap = float(kMoveCount);
// Longest clock advance one arm update may cover. The grip and release
// phases are 0.032 long; a slower frame is updated in shorter pieces so
// neither is skipped (a skipped grip would leave the piece on its cell as
// well as in the claw, a skipped release would lose it). Frames of the show
// at 5 fps or more take a single update.
constexpr double kLongestArmStep = 0.025;

struct Square {
  double column, row;
};
Square StartSquare(const MoveRecord& m) { return {double(m.startColumn), 7.0 - m.startRowCode}; }
Square PickupSquare(const MoveRecord& m) { return {double(m.pickupColumn), 7.0 - m.pickupRowCode}; }
Square Between(const Square& a, const Square& b, double f) {
  return {Lerp(a.column, b.column, f), Lerp(a.row, b.row, f)};
}
int Cell(const Square& s) { return int(s.row) * kBoardSize + int(s.column); }

}  // namespace

ChessGame chessGame = InitialChessGame();

ChessGame InitialChessGame() {
  ChessGame game;
  std::copy(std::begin(kInitialBoard), std::end(kInitialBoard), game.board);
  return game;
}

double SquareX(double column) { return column * 0.269f - 0.945f; }
double SquareZ(double row) { return row * 0.269f - 0.945f; }

void UpdateArm(ChessGame& game, double x) {
  // x stays within 1 .. 6 unless one frame advances the clock by more than
  // 1 (a frame of about 8 s); such a frame finds the arm parked at home.
  const int a = std::clamp(int(x), 1, kMoveCount);
  const double d = std::clamp(x - a, 0.0, 1.0);
  const MoveRecord& move = kMoves[a - 1];
  const Handling& handling = kHandling[move.piece & kPieceKindMask];
  const double h = handling.lift, g = handling.grip;

  ChessArm& arm = game.arm;
  arm.heldPiece = move.piece;
  arm.gripper = 0.0;
  arm.lift = 0.0;
  const Square start = StartSquare(move);
  const Square pickup = PickupSquare(move);
  Square square = pickup;
  // The last record carries nothing and has no destination: past its travel
  // the arm waits at home, raised and closed.
  const bool home = a == kMoveCount;
  const Square destination = home ? pickup : StartSquare(kMoves[a]);

  if (d <= kTravelEnd) {
    square = Between(start, pickup, d * 6.3291135f);
  } else if (home) {
    // parked
  } else if (d <= kLowerEnd) {
    arm.lift = -h * (d - kTravelEnd) * 31.25001f;
  } else if (d <= kGripEnd) {
    arm.gripper = (d - kLowerEnd) * 31.249994f * g;
    arm.lift = -h;
    game.board[Cell(pickup)] = 0;
  } else if (d <= kLiftEnd) {
    arm.gripper = g;
    const double c = 1.0 - (d - kGripEnd) * 3.9370077f;
    arm.lift = -h * c;
    arm.spin = 1080.0 * c;
  } else if (d <= kCarryEnd) {
    arm.gripper = g;
    square = Between(pickup, destination, (d - kLiftEnd) * 6.3291144f);
  } else if (d <= kSetDownEnd) {
    arm.gripper = g;
    const double c = (d - kCarryEnd) * 3.9370077f;
    arm.lift = -h * c;
    arm.spin = -1080.0 * c;
    square = destination;
  } else if (d <= kReleaseEnd) {
    arm.lift = -h;
    arm.gripper = g * (1.0 - (d - kSetDownEnd) * 31.249994f);
    game.board[Cell(destination)] = move.piece;
    square = destination;
  } else {
    arm.lift = -h * (1.0 - (d - kReleaseEnd) * 12.500003f);
    square = destination;
  }
  arm.x = SquareX(square.column);
  arm.z = SquareZ(square.row);
}

void AdvanceChessGame(ChessGame& game, float step) {
  const double before = game.moveClock;
  game.moveClock = float(before + double(step) * double(kMoveClockRate));
  const double after = game.moveClock;
  // Pieces of a slow frame first (none at show frame rates); a whole game
  // is the most that can matter, since the board repeats after one.
  const double from = std::max(before, after - double(kMoveClockWrap));
  const int pieces = int(std::ceil((after - from) / kLongestArmStep));
  for (int i = 1; i < pieces; ++i) UpdateArm(game, from + (after - from) * i / pieces + 1.0);
  UpdateArm(game, after + 1.0);
  if (game.moveClock > kMoveClockWrap) game.moveClock -= kMoveClockWrap;
}

namespace {

// --- Camera ---

// Eye and target keys of the keyed shots (three bytes per key, see camera.h).
const uint8_t kEye1[] = {40, 121, 254, 207, 121, 253};
const uint8_t kTarget1[] = {120, 200, 97, 88, 161, 106};
const uint8_t kEye2[] = {184, 124, 12, 46, 121, 1};
const uint8_t kTarget2[] = {114, 155, 196, 182, 172, 137};
const uint8_t kEye3[] = {35, 152, 79, 40, 254, 112};
const uint8_t kTarget3[] = {136, 120, 145, 112, 153, 128};
const uint8_t kEye4[] = {0, 138, 178, 44, 219, 164};
const uint8_t kTarget4[] = {198, 182, 114, 179, 62, 120};
const uint8_t kEye5[] = {134, 152, 183, 110, 140, 182};
const uint8_t kTarget5[] = {30, 72, 116, 179, 255, 120};
const uint8_t kEye6[] = {183, 137, 181, 182, 134, 164, 181, 159, 113};
const uint8_t kTarget6[] = {101, 196, 18, 15, 193, 90, 78, 81, 254};
const uint8_t kEye8[] = {2, 200, 115, 131, 179, 99};
const uint8_t kTarget8[] = {173, 96, 171, 41, 76, 254};

//   lo          hi          move                     eye    target    keys  dur   off   scale
const CameraShot kShots[] = {
    {86.318f,   89.3981f,   CameraMoveKind::Linear, kEye1, kTarget1, 2,    4.3f, 0.0f, 1.97232f},
    {89.3981f,  92.4782f,   CameraMoveKind::Linear, kEye2, kTarget2, 2,    4.3f, 0.0f, 1.9118f},
    {92.4782f,  95.5639f,   CameraMoveKind::Linear, kEye3, kTarget3, 2,    3.3f, 0.0f, 3.05f},
    {95.5639f,  98.6496f,   CameraMoveKind::Linear, kEye4, kTarget4, 2,    3.9f, 0.0f, 1.79829f},
    {98.6496f,  101.7293f,  CameraMoveKind::Linear, kEye5, kTarget5, 2,    5.9f, 2.0f, 2.55144f},
    {101.7293f, 104.809f,   CameraMoveKind::Spline, kEye6, kTarget6, 3,    6.9f, 0.3f, 1.92483f},
    // (104.809, 107.8885]: the camera follows the arm, below
    {107.8885f, 110.968f,   CameraMoveKind::Linear, kEye8, kTarget8, 2,    3.3f, 0.0f, 1.83254f},
};
constexpr float kFollowLo = 104.809f, kFollowHi = 107.8885f;

// Circles the claw, slightly above the board, looking at the claw.
void FollowArm(const ChessArm& arm) {
  if (!InTimeWindow(kFollowLo, kFollowHi)) return;
  const double t = demoTime;
  cameraEye = {float(arm.x + 0.5 * std::sin(t)), float(1.0 + 0.3f * std::sin(0.5 * t)),
               float(arm.z + 0.5 * std::cos(t))};
  cameraTarget = {float(arm.x), float(arm.lift + 1.0), float(arm.z)};
}

// The colour split fades out over this window after the cut.
constexpr float kSplitFadeLo = 98.6496f, kSplitFadeHi = 99.6496f;

// The lamp that casts the shadows, and the window projector's twin.
constexpr Point3 kLampEye = {0.0f, 5.0f, -10.0f};
constexpr Point3 kLampTarget = {0.0f, 1.0f, 0.0f};
constexpr int kLampMatrices = 1;  // index into lightMatrices

// --- State step ---

void StepChessGame() {
  AdvanceChessGame(chessGame, frameStep);
  RunCameraShots(kShots);
  FollowArm(chessGame.arm);
}

// --- Drawing the game ---

bool IsPieceLit(unsigned attributes) { return attributes == kPieceLitSet; }
constexpr unsigned kTableLitSet = kPositions | kTexCoords;

// The carried piece hangs in the claw: on the board when the arm is down.
double HeldPieceHeight(const ChessArm& arm) {
  return arm.lift + kHandling[arm.heldPiece & kPieceKindMask].lift + 0.25f;
}

void SetNegatedRoomLight(const ShaderProgram& program) {
  const Point3 light = LightPoint();
  SetUniform3f(program, "lightx", -light.x, -light.y, -light.z);
}

// The same translation and turn on texture matrix 0 (so shadow lookups
// follow the piece) and on the modelview.
void PlaceOnBothMatrices(double x, double y, double z, double turnDegrees) {
  for (GLenum mode : {GLenum(GL_TEXTURE), GLenum(GL_MODELVIEW)}) {
    glMatrixMode(mode);
    glTranslatef(float(x), float(y), float(z));
    if (turnDegrees != 0.0) RotateY(float(turnDegrees));
  }
}

// The texture a piece of the set is drawn with on unit 0.
int PieceTexture(int code) { return code & kDarkSide ? kWhiteSlot : kStripeGlowSlot; }

// One piece of the set at (x, y, z), turned about y: stripe-textured, or
// for the dark side turned round and white-textured. Unit 0 is made active
// before the matrices are pushed, so the texture matrix popped is the one
// pushed.
void DrawSetPiece(int code, double x, double y, double z, double turnDegrees) {
  BindTextureUnit(GL_TEXTURE0_ARB, kStripeGlowSlot);
  PushModelview();
  PushTextureMatrix();
  PlaceOnBothMatrices(x, y, z, turnDegrees);
  if (code & kDarkSide) {
    PlaceOnBothMatrices(0.0, 0.0, 0.0, 180.0);
    BindTextureUnit(GL_TEXTURE0_ARB, PieceTexture(code));
    code -= kDarkSide;
  }
  DrawPiece(code);
  PopTextureMatrix();
  PopModelview();
}

// The pieces standing on the board, in cell order.
void DrawBoardPieces() {
  for (int row = 0; row < kBoardSize; ++row)
    for (int column = 0; column < kBoardSize; ++column) {
      const int code = chessGame.board[row * kBoardSize + column];
      if (code == 0) continue;
      DrawSetPiece(code, SquareX(column), 0.25f, SquareZ(row), 0.0);
    }
}

// What DrawBoardPieces leaves on unit 0: the last piece's texture (none
// for an empty board, which no move makes).
int BoardPiecesTexture() {
  for (int cell = kBoardSize * kBoardSize - 1; cell >= 0; --cell)
    if (chessGame.board[cell] != 0) return PieceTexture(chessGame.board[cell]);
  return 0;
}

// The piece in the claw, while the gripper holds one.
void DrawHeldPiece() {
  const ChessArm& arm = chessGame.arm;
  if (arm.gripper != 0.0) {
    DrawSetPiece(arm.heldPiece, arm.x, HeldPieceHeight(arm), arm.z, arm.spin);
  }
}

// TriplanarBumpProgram with these settings, lit by the room's light, grey
// marble on unit 1: how the pieces and the board are lit.
void UseMarbleBump(float multi, float texScale2, float r, float spkf, float kf1, float kf2) {
  UseProgram(TriplanarBumpProgram);
  SetTriplanarBump(multi, texScale2, r, spkf, kf1, kf2);
  SetNegatedRoomLight(TriplanarBumpProgram);
  BindTextureUnit(GL_TEXTURE1_ARB, kGreyMarbleSlot);
}

void DrawSetPieces(unsigned attributes) {
  if (IsPieceLit(attributes)) UseMarbleBump(300.0f, 1.0f, 1.0f, 130.0f, 0.3f, 0.5f);
  DrawBoardPieces();
  DrawHeldPiece();
}

void DrawBoard(unsigned attributes) {
  if (IsPieceLit(attributes)) {
    UseMarbleBump(50.0f, 3.0f, 0.5f, 5.0f, 0.5f, 0.3f);
    BindTextureUnit(GL_TEXTURE0_ARB, kWoodSlot);
  }
  DrawModel(ChessPieceModel, 6, 0, attributes);
}

void DrawTable(unsigned attributes) {
  if (attributes == kTableLitSet) {
    UseProgram(TwoTextureBlendProgram);
    SetUniform1i(TwoTextureBlendProgram, "Texture2", 1);
    BindTextureUnit(GL_TEXTURE1_ARB, kGreyMarbleSlot);
    BindTextureUnit(GL_TEXTURE0_ARB, kCheckerSlot);
  }
  DrawModel(TableTopModel, 0, 0, attributes);
}

// --- The arm ---

//   SetCubeReflectMaterial arguments: reflfactor, textfactor, colour, speclevel, lightlevel, reflspec
struct ArmMaterial {
  float reflfactor, textfactor, r, g, b, speclevel, lightlevel, reflspec;
};
const ArmMaterial kDarkMetal = {0.8f, 0.0f, 0.0f, 0.0f, 0.0f, 0.4f, 0.5f, 1.0f};
const ArmMaterial kWhiteMetal = {0.8f, 0.0f, 1.0f, 1.0f, 1.0f, 0.4f, 0.8f, 1.0f};
const ArmMaterial kYellowMetal = {0.8f, 0.0f, 0.5f, 0.5f, 0.0f, 0.4f, 0.5f, 1.0f};

// The arm's parts: the corner posts and the rails along z stand still; the
// bridge, the carriage and the rod with its claw move.
constexpr unsigned kArmStill = 1, kArmMoving = 2, kWholeArm = kArmStill | kArmMoving;

// Draws the arm's parts with CubeReflectProgram current for the lit set;
// any other set draws their geometry only.
void DrawArm(unsigned attributes, unsigned parts = kWholeArm) {
  const bool lit = IsPieceLit(attributes);
  const auto material = [lit](const ArmMaterial& m) {
    if (lit) SetCubeReflectMaterial(m.reflfactor, m.textfactor, m.r, m.g, m.b, m.speclevel, m.lightlevel, m.reflspec);
  };
  const auto draw = [attributes](Model& model, unsigned mesh) { DrawModel(model, mesh, 0, attributes); };
  const ChessArm& arm = chessGame.arm;
  if (lit) {
    BindCubeMap(ReflectionCube);
    const Point3 light = LightPoint();
    SetCubeReflectLight(light.x, light.y, light.z);
    // The flat texture is not mixed in (textfactor 0), but its sampler must
    // not share the cube map's unit or the draw is refused. Unit 1 is what
    // the earlier scenes leave it on.
    SetUniform1i(CubeReflectProgram, "buf2", 1);
  }

  material(kDarkMetal);
  PushModelview();
  if (parts & kArmStill) {
    draw(ChessPieceModel, 7);  // corner posts
    material(kWhiteMetal);
    draw(ChessPieceModel, 8);
    material(kDarkMetal);
    draw(ArmRailModel, 0);     // the fixed rails along z
    material(kWhiteMetal);
    draw(ArmRailModel, 1);
  }
  if (parts & kArmMoving) {
    glTranslatef(0.0f, 0.0f, float(arm.z));
    material(kDarkMetal);
    draw(ArmRailModel, 2);     // the bridge, running along z
    material(kWhiteMetal);
    draw(ArmRailModel, 3);
    glTranslatef(float(arm.x), 0.0f, 0.0f);
    material(kYellowMetal);
    draw(ClawModel, 0);        // the carriage, running along x
    glTranslatef(0.0f, float(arm.lift), 0.0f);
    RotateY(float(arm.spin));
    material(kWhiteMetal);
    draw(ChessPieceModel, 9);  // the rod that lowers and turns
    material(kYellowMetal);
    draw(ClawModel, 1);
    draw(ChessPieceModel, 10);
    draw(ClawModel, 2);
    PushModelview();
    glTranslatef(float(-arm.gripper), 0.0f, 0.0f);
    draw(ClawModel, 3);        // one jaw, then the other turned round
    PopModelview();
    RotateY(180.0f);
    glTranslatef(float(-arm.gripper), 0.0f, 0.0f);
    draw(ClawModel, 3);
  }
  PopModelview();
}

// --- Passes ---

// The lamp's depth picture. The lamp's view never changes, and where only
// depth is kept the picture is the nearest fragment at each texel whatever
// order the casters come in. So the casters that stand still (board,
// table, the arm's posts and rails, the pieces on the board) are drawn once
// into StillDepthTarget's depth and copied into ShadowTarget each frame;
// only the arm's moving parts and the carried piece are drawn over them.
//
// ShadowTarget's colour (slot 82) gets black only where the moving casters
// land on the frames that copy. Nothing reads it after this pass: every
// pass that blurs it clears it first, and scene 4's kept silhouettes are
// drawn again once another pass has bound ShadowTarget.
struct StillCasters {
  uint8_t board[kBoardSize * kBoardSize] = {};  // the board they were drawn with
  unsigned long serial = 0;  // StillDepthTarget's draw serial then; 0 = not drawn
};
StillCasters stillCasters;

bool StillCastersKept() {
  return stillCasters.serial != 0 && stillCasters.serial == TargetDrawSerial(StillDepthTarget) &&
         std::equal(std::begin(chessGame.board), std::end(chessGame.board), stillCasters.board);
}

// The read framebuffer's depth into the 1024 x 1024 depth texture under
// slot, through unit 0, which is then left as the board's pieces leave it.
void CopyDepthInto(int slot) {
  BindTextureUnit(GL_TEXTURE0_ARB, slot);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, ShadowTarget.width, ShadowTarget.height);
  BindTextureUnit(GL_TEXTURE0_ARB, BoardPiecesTexture());
}

void DrawStillCasters() {
  DrawBoard(kPositions);
  DrawTable(kPositions);
  DrawArm(kPositions, kArmStill);
  DrawBoardPieces();
}

void RenderLampShadowMap() {
  BindTarget(ShadowTarget);
  SetProjection(1024.0f, 1024.0f, 25.0f, 100.0f);
  ResetModelview();
  LookAt(kLampEye, kLampTarget);
  ReadBackLightMatrices(lightMatrices[kLampMatrices]);
  glColor3f(0.0f, 0.0f, 0.0f);
  EnablePolygonOffset(2.0f, 4.0f);
  if (StillCastersKept()) {
    gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, StillDepthTarget.framebuffer);
    CopyDepthInto(kShadowDepthSlot);
    gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, ShadowTarget.framebuffer);
  } else {
    ClearDepth();
    DrawStillCasters();
    if (StillDepthTarget.framebuffer != 0) {
      CopyDepthInto(kStillDepthSlot);
      std::copy(std::begin(chessGame.board), std::end(chessGame.board), stillCasters.board);
      stillCasters.serial = TargetDrawSerial(StillDepthTarget);
    }
  }
  DrawArm(kPositions, kArmMoving);
  DrawHeldPiece();
  DisablePolygonOffset();
  UnbindTarget();
}

void BeginMainPass() {
  SetSceneProjection(45.0f, 100.0f);
  BindTarget(SceneTarget);
  ClearDepth();  // the room covers the whole view
  ResetModelview();
  glColor3f(0.0f, 0.0f, 0.0f);
  LookAt(cameraEye, cameraTarget);
  SetLightPoint(kRoomLight.x, kRoomLight.y, kRoomLight.z);
}

void DrawLitGame() {
  DrawBoard(kPieceLitSet);
  PushModelview();
  DrawSetPieces(kPieceLitSet);
  PopModelview();
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  UseProgram(CubeReflectProgram);
  DrawArm(kPieceLitSet);
  UnbindCubeMap();
  UseNoProgram();
  DrawTable(kTableLitSet);
  UseNoProgram();
  DrawRoom(kRoomLitSet);
  ProjectWindowLight();
}

// The lamp's shadow multiplied onto everything but the arm.
void ReceiveLampShadow() {
  UseProgram(ShadowPcfProgram);
  BindTextureUnit(GL_TEXTURE1_ARB, kShadowDepthSlot);
  SetShadowPcf(0.005f, 0.3f);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  LoadLightTextureMatrix(lightMatrices[kLampMatrices]);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  glDepthMask(GL_FALSE);
  DrawTable(kPositions);
  DrawBoard(kPositions);
  DrawModel(RoomModel, 1, 0, kPositions);
  DrawModel(RoomModel, 4, 0, kPositions);
  DrawSetPieces(kPositions);
  glDepthMask(GL_TRUE);
  UseNoProgram();
  glDisable(GL_BLEND);
  BindTextureUnit(GL_TEXTURE0_ARB, 0);
  ResetTextureMatrix();
  UnbindTarget();
}

void ApplyDepthOfField() {
  glColor3f(1.0f, 1.0f, 1.0f);
  PushModelview();
  SetDepthOfField(1.0f, 0.2f, 0.001f, 100.0f);
  dofIntoPostTarget = true;
  DepthOfField(kSceneSlot, 0.1f);
  dofIntoPostTarget = false;
  PopModelview();
}

// PostTarget into the window with a vertical colour split that fades out
// after the cut at 98.6496. ("angel" is never set before this scene, so the
// split is vertical.)
void PresentWithColourSplit() {
  float u = 0.0f;
  RampDownInto(&u, kSplitFadeLo, kSplitFadeHi);
  UseProgram(ChromaticProgram);
  SetChromaticAngel();
  const float rad = float(0.01f * double(u));
  SetUniform1f(ChromaticProgram, "rad", rad);
  if (rad == 0.0f) UseProgram(PlainCopyProgram);  // the split changes nothing
  DrawLetterboxed(kPostSlot);
  UseNoProgram();
}

void DrawChessGame() {
  ResetFrameState();
  CaptureRoomCube(cameraEye, cameraTarget);
  glEnable(GL_DEPTH_TEST);
  CaptureWindowProjector();
  RenderLampShadowMap();
  BeginMainPass();
  DrawLitGame();
  ReceiveLampShadow();
  ApplyDepthOfField();
  AddWindowGlow();
  PresentWithColourSplit();
}

// --- Report ---

void ReportChessGame(StateReport& report) {
  int object = 0;
  for (int cell = 0; cell < kBoardSize * kBoardSize; ++cell) {
    if (chessGame.board[cell] == 0) continue;
    report.Line("object " + std::to_string(object++),
                {SquareX(cell % kBoardSize), 0.25f, SquareZ(cell / kBoardSize)});
  }
  const ChessArm& arm = chessGame.arm;
  if (arm.gripper != 0.0)
    report.Line("object " + std::to_string(object), {arm.x, HeldPieceHeight(arm), arm.z});
}

void ResetChessGame() { chessGame = InitialChessGame(); }

void ReportChessGameState(StateReport& report) {
  report.Line("chessGame.moveClock", {chessGame.moveClock});
  std::string board;
  for (int cell = 0; cell < kBoardSize * kBoardSize; ++cell) {
    if (cell > 0) board += cell % kBoardSize ? "," : " ";
    board += std::to_string(chessGame.board[cell]);
  }
  report.Line("chessGame.board", board);
  const ChessArm& arm = chessGame.arm;
  report.Line("chessGame.arm.x", {arm.x});
  report.Line("chessGame.arm.z", {arm.z});
  report.Line("chessGame.arm.lift", {arm.lift});
  report.Line("chessGame.arm.spin", {arm.spin});
  report.Line("chessGame.arm.gripper", {arm.gripper});
  report.Line("chessGame.arm.heldPiece", {double(arm.heldPiece)});
}
const CarriedStateRegistration kRegisterChessGame{{"chess game", ResetChessGame, ReportChessGameState}};

}  // namespace

const Scene kChessGameScene = {"chess game", StepChessGame, DrawChessGame, ReportChessGame};
