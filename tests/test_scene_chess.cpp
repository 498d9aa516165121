// The chess scenes' state without GL: the arm's phases, the move clock and
// its wrap on the show's own frame grid, the arm's largest step between
// frames, and the glass-cube layout and roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "core/show_clock.h"
#include "mesh/models.h"
#include "render/camera.h"
#include "scenes/glass.h"
#include "scenes/scene05_chess_game.h"
#include "scenes/scenes.h"
#include "shell/demo_loop.h"
#include "shell/frame_grid.h"

namespace {

int CellAt(int column, int row) { return row * kBoardSize + column; }

// The position after the four moves.
ChessGame FinalPosition() {
  ChessGame game = InitialChessGame();
  const struct {
    int fromColumn, fromRow, toColumn, toRow;
  } moves[] = {{3, 6, 3, 5}, {1, 0, 2, 2}, {3, 7, 5, 5}, {5, 0, 1, 4}};
  for (const auto& m : moves) {
    game.board[CellAt(m.toColumn, m.toRow)] = game.board[CellAt(m.fromColumn, m.fromRow)];
    game.board[CellAt(m.fromColumn, m.fromRow)] = 0;
  }
  return game;
}

// Runs the arm along the clock from 0 to x - 1 in small steps, as frames
// would, so the board holds everything the moves so far did.
ChessGame PlayTo(double x) {
  ChessGame game = InitialChessGame();
  for (double at = 1.0; at < x; at += 0.002) UpdateArm(game, at);
  UpdateArm(game, x);
  return game;
}

// Pieces a frame shows: the occupied cells plus the carried piece, which is
// drawn while the gripper is open.
int VisiblePieces(const ChessGame& game) {
  const int onBoard = int(std::count_if(std::begin(game.board), std::end(game.board), [](uint8_t c) { return c; }));
  return onBoard + (game.arm.gripper != 0.0 ? 1 : 0);
}

std::string BoardText(const ChessGame& game) {
  std::ostringstream text;
  for (int cell = 0; cell < kBoardSize * kBoardSize; ++cell)
    text << (cell % kBoardSize ? "," : cell ? " / " : "") << int(game.board[cell]);
  return text.str();
}

// Every phase boundary of a move and a point inside each phase, for the
// dark pawn's move (record 1) and the dark queen's (record 3). The phase d
// is a single-precision value as the move clock makes it.
TEST(ChessArm, PhasesOfAMove) {
  struct Case {
    int record;
    float d;
    double column, row;  // the arm's square
    double lift, spin, gripper;
    int pickupCell, destinationCell;  // codes after the update
  };
  // Record 1: (0, 7) -> pickup (3, 6) -> (3, 5), pawn: lift 0.78, grip 0.035.
  // Record 3: (2, 2) -> pickup (3, 7) -> (5, 5), queen: lift 0.62, grip 0.02.
  const Case cases[] = {
      // rec  d        column row   lift     spin    gripper  pickup dest
      {1, 0.0f,      0.0,  7.0,   0.0,     0.0,    0.0,     9,  0},   // at the start square
      {1, 0.079f,    1.5,  6.5,   0.0,     0.0,    0.0,     9,  0},   // halfway over
      {1, 0.158f,    3.0,  6.0,   0.0,     0.0,    0.0,     9,  0},   // above the pawn
      {1, 0.174f,    3.0,  6.0,   -0.39,   0.0,    0.0,     9,  0},   // lowering
      {1, 0.19f,     3.0,  6.0,   -0.78,   0.0,    0.0,     9,  0},   // down, still closed
      {1, 0.206f,    3.0,  6.0,   -0.78,   0.0,    0.0175,  0,  0},   // gripping: the pawn leaves its cell
      {1, 0.222f,    3.0,  6.0,   -0.78,   0.0,    0.035,   0,  0},   // gripped; the spin starts after
      {1, 0.349f,    3.0,  6.0,   -0.39,   540.0,  0.035,   0,  0},   // lifting and spinning
      {1, 0.476f,    3.0,  6.0,   0.0,     0.0,    0.035,   0,  0},   // up
      {1, 0.555f,    3.0,  5.5,   0.0,     0.0,    0.035,   0,  0},   // carrying
      {1, 0.634f,    3.0,  5.0,   0.0,     0.0,    0.035,   0,  0},   // above the destination
      {1, 0.761f,    3.0,  5.0,   -0.39,   -540.0, 0.035,   0,  0},   // lowering, spinning back
      {1, 0.888f,    3.0,  5.0,   -0.78,   -1080.0, 0.035,  0,  0},   // down
      {1, 0.904f,    3.0,  5.0,   -0.78,   -1080.0, 0.0175, 0,  9},   // letting go: the pawn is in its cell
      {1, 0.92f,     3.0,  5.0,   -0.78,   -1080.0, 0.0,    0,  9},   // open
      {1, 0.96f,     3.0,  5.0,   -0.39,   -1080.0, 0.0,    0,  9},   // rising; the spin is kept
      {3, 0.0f,      2.0,  2.0,   0.0,     -1080.0, 0.0,    13, 0},   // the spin of the last move is kept
      {3, 0.19f,     3.0,  7.0,   -0.62,   -1080.0, 0.0,    13, 0},
      {3, 0.222f,    3.0,  7.0,   -0.62,   -1080.0, 0.02,   0,  0},
      {3, 0.223f,    3.0,  7.0,   -0.617559, 1075.748, 0.02, 0,  0},  // lifting: 1080 c, the same turn as -1080
      {3, 0.555f,    4.0,  6.0,   0.0,     0.0,    0.02,    0,  0},
      {3, 0.904f,    5.0,  5.0,   -0.62,   -1080.0, 0.01,   0,  13},
  };
  const int pickups[] = {0, CellAt(3, 6), 0, CellAt(3, 7)};
  const int destinations[] = {0, CellAt(3, 5), 0, CellAt(5, 5)};
  for (const Case& c : cases) {
    const ChessGame game = PlayTo(c.record + double(c.d));
    const ChessArm& arm = game.arm;
    const std::string name = "record " + std::to_string(c.record) + " d " + std::to_string(c.d);
    EXPECT_NEAR(arm.x, SquareX(c.column), 1e-5) << name;
    EXPECT_NEAR(arm.z, SquareZ(c.row), 1e-5) << name;
    EXPECT_NEAR(arm.lift, c.lift, 1e-5) << name;
    EXPECT_NEAR(arm.spin, c.spin, 1e-3) << name;
    EXPECT_NEAR(arm.gripper, c.gripper, 1e-6) << name;
    EXPECT_EQ(arm.heldPiece, c.record == 1 ? 9 : 13) << name;
    EXPECT_EQ(game.board[pickups[c.record]], c.pickupCell) << name;
    EXPECT_EQ(game.board[destinations[c.record]], c.destinationCell) << name;
  }
}

// From the moment the claw closes the piece is drawn in the claw at board
// height, and until it opens again the placed piece is drawn twice at one
// place: a piece is never missing, and only the release shows 33.
TEST(ChessArm, NoPieceEverDisappears) {
  ChessGame game = InitialChessGame();
  const int pieces = VisiblePieces(game);
  ASSERT_EQ(pieces, 32);
  const double liftOfRecord[] = {0.0, 0.78, 0.7, 0.62, 0.75};  // pawn, knight, queen, bishop
  for (double x = 1.0; x < 5.0; x += 0.0005) {
    UpdateArm(game, x);
    const double d = x - std::floor(x);
    const bool releasing = d > double(0.888f) && d <= double(0.92f);
    ASSERT_EQ(VisiblePieces(game), releasing ? pieces + 1 : pieces) << "x " << x;
    if (game.arm.gripper != 0.0 && d <= double(0.222f)) {
      ASSERT_NEAR(game.arm.lift, -liftOfRecord[int(x)], 1e-6) << "the gripped piece stands on the board, x " << x;
    }
  }
  EXPECT_EQ(BoardText(game), BoardText(FinalPosition()));
}

// Record 5 carries nothing and has no destination: its travel takes the arm
// home, and whatever phase a long frame lands in, it waits there raised and
// closed without touching the board.
TEST(ChessArm, LastRecordOnlyTravelsHome) {
  for (float d : {0.001f, 0.1f, 0.158f, 0.2f, 0.5f, 0.9f, 0.99f}) {
    ChessGame game = FinalPosition();
    UpdateArm(game, 5.0 + double(d));
    const double f = std::min(double(d) * double(6.3291135f), 1.0);
    EXPECT_NEAR(game.arm.x, SquareX(1.0 - f), 1e-5) << d;
    EXPECT_NEAR(game.arm.z, SquareZ(4.0 + 3.0 * f), 1e-5) << d;
    EXPECT_EQ(game.arm.lift, 0.0) << d;
    EXPECT_EQ(game.arm.gripper, 0.0) << d;
    EXPECT_EQ(game.arm.heldPiece, 0) << d;
    EXPECT_EQ(BoardText(game), BoardText(FinalPosition())) << d;
  }
}

// The clock advances by frame step x 0.00165 and wraps once it exceeds 5,
// after record 5 has taken the arm home, which is where record 1 starts.
TEST(MoveClock, AdvanceAndWrap) {
  struct Case {
    float before, step;
    float after;     // clock after the frame
    int heldPiece;   // the record the frame ran
  } cases[] = {
      {0.0f, 1.25f, 0.0020625f, 9},              // first frame: record 1
      {3.99f, 1.0f, 3.99165f, 2},                // record 4 near its end
      {3.999f, 1.25f, 4.0010624f, 0},            // passing 4: record 5, the trip home
      {4.9983499f, 1.0f, 5.0f, 0},               // reaching 5 exactly does not wrap
      {4.999f, 1.25f, 0.0010624f, 0},            // passing 5: record 5 at home, then the wrap
  };
  for (const Case& c : cases) {
    ChessGame game = FinalPosition();
    game.moveClock = c.before;
    AdvanceChessGame(game, c.step);
    EXPECT_NEAR(game.moveClock, c.after, 2e-6) << c.before;
    EXPECT_EQ(game.arm.heldPiece, c.heldPiece) << c.before;
  }
  // Across the wrap the arm stays at home and the board as the game left it.
  ChessGame game = FinalPosition();
  game.moveClock = 4.999f;
  AdvanceChessGame(game, 1.25f);
  EXPECT_NEAR(game.arm.x, SquareX(0.0), 1e-6);
  EXPECT_NEAR(game.arm.z, SquareZ(7.0), 1e-6);
  EXPECT_EQ(BoardText(game), BoardText(FinalPosition()));
  AdvanceChessGame(game, 1.25f);
  EXPECT_EQ(game.arm.heldPiece, 9);  // record 1 again, just leaving home
  EXPECT_EQ(game.arm.gripper, 0.0);
  EXPECT_NEAR(game.arm.x, SquareX(0.0), 0.02);
  EXPECT_NEAR(game.arm.z, SquareZ(7.0), 0.02);
}

// A frame long enough to jump over the grip or the release still moves the
// piece: the board never keeps a piece the claw carries, nor loses one.
TEST(MoveClock, SlowFramesDoNotSkipTheGripOrTheRelease) {
  ChessGame game = InitialChessGame();
  game.moveClock = 0.18f;
  AdvanceChessGame(game, 0.07f / 0.00165f);  // to 0.25: over the whole grip
  EXPECT_EQ(game.board[CellAt(3, 6)], 0);
  EXPECT_EQ(VisiblePieces(game), 32);
  game.moveClock = 0.87f;
  AdvanceChessGame(game, 0.08f / 0.00165f);  // to 0.95: over the whole release
  EXPECT_EQ(game.board[CellAt(3, 5)], 9);
  EXPECT_EQ(VisiblePieces(game), 32);
}

// On the show's 60 fps grid the four moves play once in scene 5: the clock
// passes 4 just before 110.56 and the last frames take the arm towards home.
TEST(MoveClock, FourMovesPlayOnceInTheScene) {
  struct Case {
    double t;
    float clockMin, clockMax;
    bool finished;  // the board shows the position after the four moves
  } cases[] = {
      {86.4, 0.0f, 0.02f, false},
      {98.0, 1.9f, 1.95f, false},  // the knight placed, the queen still to move
      {110.5, 3.98f, 4.0f, true},
      {110.968, 4.05f, 4.08f, true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ReplayShowTo(c.t, 60.0), 4) << c.t;
    kChessGameScene.step();
    EXPECT_GE(chessGame.moveClock, c.clockMin) << c.t;
    EXPECT_LE(chessGame.moveClock, c.clockMax) << c.t;
    EXPECT_EQ(BoardText(chessGame) == BoardText(FinalPosition()), c.finished) << c.t << ": " << BoardText(chessGame);
  }
}

// Frame by frame through scene 5 on each grid, the claw never moves farther
// than its own speed allows for the clock advance of that frame: at most
// 25 units per unit of the clock (lowering a pawn, 0.78 over 0.032, is its
// fastest move; the longest carry, 1.52 over 0.158, is slower).
TEST(ChessArm, NoFrameJumps) {
  constexpr double kTopSpeed = 25.0;
  for (double fps : {30.0, 60.0, 120.0, 144.0}) {
    ResetCarriedState();
    FrameGrid grid(fps);
    bool seen = false;
    double largest = 0.0, x = 0, lift = 0, z = 0, clock = 0;
    for (grid.Advance(); demoTime <= kSceneWindows[4].hi; grid.Advance()) {
      const int scene = SceneIndexAt(demoTime);
      if (scene < 0) continue;
      kSceneWindows[scene].scene->step();
      if (scene != 4) continue;
      const ChessArm& arm = chessGame.arm;
      if (seen) {
        const double advance = chessGame.moveClock - clock + (chessGame.moveClock < clock ? 5.0 : 0.0);
        const double step = std::sqrt((arm.x - x) * (arm.x - x) + (arm.lift - lift) * (arm.lift - lift) +
                                      (arm.z - z) * (arm.z - z));
        EXPECT_LE(step, kTopSpeed * advance + 1e-6) << "fps " << fps << " t " << demoTime;
        largest = std::max(largest, step);
      }
      seen = true;
      x = arm.x, lift = arm.lift, z = arm.z, clock = chessGame.moveClock;
    }
    EXPECT_GT(chessGame.moveClock, 4.0f) << "fps " << fps << ": the trip home has begun";
    EXPECT_GT(largest, 0.0) << fps;
  }
}

TEST(ChessCamera, FollowShotCirclesTheClaw) {
  ASSERT_EQ(ReplayShowTo(106.0, 60.0), 4);
  kChessGameScene.step();
  const ChessArm& arm = chessGame.arm;
  EXPECT_NEAR(cameraTarget.x, arm.x, 1e-6);
  EXPECT_NEAR(cameraTarget.y, arm.lift + 1.0, 1e-6);
  EXPECT_NEAR(cameraTarget.z, arm.z, 1e-6);
  const double dx = cameraEye.x - arm.x, dz = cameraEye.z - arm.z;
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 0.5, 1e-5);
}

// --- Scene 6 ---

// Sets the clock to t and runs scene 6's step.
void StepGlassCubesAt(float t) {
  demoTime = t;
  frameStep = 1.25f;
  kGlassCubesScene.step();
}

// Just after 117.144 the twelve cubes stand in the block's set cells, 0.8
// apart, at whole right angles (angle 1: 0 or 180 degrees by k's parity).
TEST(GlassCubes, BlockLayoutAndOrientations) {
  const uint8_t layout[3][3][3] = {
      {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {1, 1, 1}, {0, 1, 0}}, {{0, 0, 0}, {1, 1, 1}, {0, 1, 0}}};
  StepGlassCubesAt(117.144f);
  EXPECT_EQ(glassObjectCount, 9) << "117.144 itself still belongs to the circling cubes";
  StepGlassCubesAt(std::nextafter(117.144f, 200.0f));
  ASSERT_EQ(glassObjectCount, 12);
  std::set<int> cells;
  int previous = -1;
  for (int k = 0; k < 12; ++k) {
    const GlassObject& cube = glassObjects[k];
    const double j = (cube.x + 1.2) / 0.8, i = (cube.y - 4.2) / 0.8, b = (cube.z + 0.8) / 0.8;
    const int ji = int(std::lround(j)), ii = int(std::lround(i)), bi = int(std::lround(b));
    EXPECT_NEAR(j, ji, 1e-5) << k;
    EXPECT_NEAR(i, ii, 1e-5) << k;
    EXPECT_NEAR(b, bi, 1e-5) << k;
    ASSERT_TRUE(ji >= 0 && ji < 3 && ii >= 0 && ii < 3 && bi >= 0 && bi < 3) << k;
    EXPECT_EQ(layout[bi][ii][ji], 1) << k;
    const int cell = bi * 9 + ii * 3 + ji;
    EXPECT_GT(cell, previous) << "cubes follow the layout with b outermost, then i, then j";
    previous = cell;
    cells.insert(cell);
    for (float angle : {cube.a, cube.b, cube.c}) EXPECT_EQ(std::fmod(angle, 90.0f), 0.0f) << k;
    EXPECT_EQ(std::fmod(cube.a, 360.0f), k % 2 ? 180.0f : 0.0f) << k;
  }
  EXPECT_EQ(cells.size(), 12u);
}

TEST(GlassCubes, NineCirclingCubes) {
  StepGlassCubesAt(113.0f);
  ASSERT_EQ(glassObjectCount, 9);
  for (int i = 0; i < 9; ++i) {
    const GlassObject& cube = glassObjects[i];
    EXPECT_NEAR(std::hypot(cube.x - 1.0, double(cube.z)), 1.2, 1e-5) << i;
    EXPECT_NEAR(cube.y, 5.42, 1.0 + 1e-5) << i;
  }
}

// The camera rolls during the first and third keyed shots, by the time
// since the block formed; the game of scene 5 stands still.
TEST(GlassCubes, RollAndTheGameStandsStill) {
  struct Case {
    float t;
    double roll;
  } cases[] = {
      {116.0f, 0.0},
      {118.0f, 10.0 * (118.0 - 117.144)},
      {119.0f, 0.0},
      {121.0f, -15.0 * (121.0 - 117.144)},
      {122.0f, 0.0},
  };
  const ChessGame before = chessGame;
  for (const Case& c : cases) {
    StepGlassCubesAt(c.t);
    StateReport report;
    kGlassCubesScene.report(report);
    const std::string& text = report.Text();
    const size_t at = text.find("roll ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::stod(text.substr(at + 5)), c.roll, 1e-3) << c.t;
  }
  EXPECT_EQ(chessGame.moveClock, before.moveClock);
  EXPECT_EQ(BoardText(chessGame), BoardText(before));
}

}  // namespace
