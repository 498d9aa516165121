// Scene 5's game as plain data: the board, the move clock and the gantry
// arm, advanced by the scene's state step (no GL). Exposed for the tests.
#pragma once

#include <cstdint>

constexpr int kBoardSize = 8;
constexpr int kMoveCount = 5;  // records 1 .. 5; the last one only sends the arm home

// The arm, rewritten by every update except where a phase leaves a value.
struct ChessArm {
  double x = 0.0, z = 0.0;  // world position of the claw over the board
  double lift = 0.0;        // vertical offset: 0 raised, -(lift height) down on the board
  double spin = 0.0;        // degrees about y; kept when a phase does not turn the claw
  double gripper = 0.0;     // opening; 0 = closed and nothing carried
  int heldPiece = 0;        // code of the piece the record moves (drawn while the gripper is open)
};

struct ChessGame {
  float moveClock = 0.0f;                       // record - 1 plus phase, 0 .. 5, wraps past 5
  uint8_t board[kBoardSize * kBoardSize] = {};  // piece codes, row x 8 + column; row 0 the light back rank
  ChessArm arm;
};

// The game as the live show has it (carried state of the scene).
extern ChessGame chessGame;

// The game at program start: the opening position, the clock at 0.
ChessGame InitialChessGame();

// The arm at x = move clock + 1: record trunc(x), phase x - trunc(x). Moves
// the arm and empties or fills the board cells the phase asks for.
void UpdateArm(ChessGame& game, double x);

// One frame of the game: the clock advances by step x 0.00165, the
// arm follows, and the clock wraps past 5 (after the trip home, so the arm
// never jumps). step is in frame-step units.
void AdvanceChessGame(ChessGame& game, float step);

// World position of a board square (column, row; fractions allowed).
double SquareX(double column);
double SquareZ(double row);
