// The chess room and the two chess scenes on the headless display: the
// room's geometry-only drawing, frames of both scenes that leave their
// carried state alone and show the room's bright window, and scene 5's
// lamp depth drawn over its kept still casters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mesh/models.h"
#include "render/gl.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "scenes/carried_state.h"
#include "scenes/chess_room.h"
#include "scenes/scenes.h"
#include "scenes/toolkit.h"
#include "shell/frame_grid.h"
#include "shell/precalc.h"
#include "tests/support/gl_context.h"
#include "tests/test_render_fixtures.h"

namespace {

class ChessFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenTestGlContext(renderWidth, renderHeight));
    static bool built = false;
    if (!built) BuildAllContent();
    built = true;
  }
};

GLint CurrentProgram() {
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  return program;
}

// Standing in the room looking at the window wall, which only the window
// picture (mesh 0) covers; the floor fills the bottom of the view.
void LookAtWindowWall() {
  ResetFrameState();
  BindTarget(SceneTarget);
  ClearColour(0.0f);
  ClearDepth();
  SetSceneProjection(45.0f, 100.0f);
  ResetModelview();
  LookAt({0.0f, 6.0f, 9.0f}, {0.0f, 6.0f, -10.0f});
}

TEST_F(ChessFrames, RoomWithPositionsOnlyDrawsGeometryUnderTheCallersProgram) {
  const int cx = renderWidth / 2, cy = renderHeight / 2, floorY = 10;

  // Fixed function, untextured white: the floor is drawn, the window is not,
  // and no program or texturing is switched on.
  LookAtWindowWall();
  glDisable(GL_TEXTURE_2D);
  glColor3f(1.0f, 1.0f, 1.0f);
  DrawRoom(kPositions);
  EXPECT_EQ(CurrentProgram(), 0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(RgbNear(PixelAt(cx, cy), {0, 0, 0, 0})) << "the window picture was drawn";
  EXPECT_TRUE(RgbNear(PixelAt(cx, floorY), {255, 255, 255, 0})) << "the floor was not drawn";

  // Under the caller's program the program stays.
  LookAtWindowWall();
  UseProgram(ShadowPcfProgram);
  const GLint program = CurrentProgram();
  ASSERT_NE(program, 0);
  DrawRoom(kPositions);
  EXPECT_EQ(CurrentProgram(), program);
  UseNoProgram();

  // The lit set draws the bright window and ends with no program.
  LookAtWindowWall();
  UseProgram(ShadowPcfProgram);
  DrawRoom(kRoomLitSet);
  EXPECT_EQ(CurrentProgram(), 0);
  const Rgba window = PixelAt(cx, cy);
  EXPECT_GT(window.r + window.g + window.b, 3 * 128) << "the lit room shows no window";
  SavePicture("chess_room_lit", renderWidth, renderHeight);
  UnbindTarget();
}

std::string CarriedStateText() {
  StateReport report;
  ReportCarriedState(report);
  return report.Text();
}

// A frame of each scene: drawing changes no carried state (replaying steps
// alone gives what the live show has), and the picture shows what the shot
// must: the bright window behind the board in scene 5's first shot, and the
// flash right after scene 6's block cut brightening the cubes' frame.
TEST_F(ChessFrames, FramesLeaveTheirStateAndShowTheWindow) {
  ASSERT_EQ(ReplayShowTo(87.5, 60.0), 4);
  kChessGameScene.step();
  const std::string before = CarriedStateText();
  kChessGameScene.draw();
  EXPECT_EQ(CarriedStateText(), before);
  const Rgba window = PixelAt(renderWidth / 2, renderHeight * 3 / 4);
  const Rgba table = PixelAt(renderWidth / 2, renderHeight / 20);
  EXPECT_GT(window.r + window.g + window.b, 3 * 200) << "no bright window in the first shot";
  EXPECT_LT(table.r + table.g + table.b, 3 * 80) << "the table's side in the foreground is not dark";
  SavePicture("scene05_87_5", renderWidth, renderHeight);

  ASSERT_EQ(ReplayShowTo(117.16, 60.0), 5);
  kGlassCubesScene.step();
  const std::string cubesBefore = CarriedStateText();
  kGlassCubesScene.draw();
  EXPECT_EQ(CarriedStateText(), cubesBefore);
  SavePicture("scene06_117_16", renderWidth, renderHeight);
  // The flash adds almost 0.4 to every channel: nothing stays dark.
  int darkest = 255 * 3;
  for (int y = 0; y < renderHeight; y += 40)
    for (int x = 0; x < renderWidth; x += 40) {
      const Rgba p = PixelAt(x, y);
      darkest = std::min(darkest, p.r + p.g + p.b);
    }
  EXPECT_GT(darkest, 3 * 90) << "no flash just after the cut";
}

// ShadowTarget's depth, as the 32-bit values the texture holds.
std::vector<GLuint> ShadowDepth() {
  std::vector<GLuint> depth(size_t(ShadowTarget.width) * size_t(ShadowTarget.height));
  BindTarget(ShadowTarget);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, ShadowTarget.width, ShadowTarget.height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
  UnbindTarget();
  return depth;
}

// Scene 5's lamp depth drawn over the still casters kept from an earlier
// frame equals the one drawn whole, texel for texel. Each frame is drawn
// twice, the second time after binding the cache target, which has the
// still casters drawn again; so each case keeps the board of the case
// before: the same board with the piece carried on, then a board with that
// piece put down (at 97.8) in its new cell.
TEST_F(ChessFrames, LampDepthOverKeptCastersEqualsAWholeDraw) {
  struct Case {
    const char* name;
    double t;
  };
  const Case kCases[] = {
      {"first frame", 96.0},
      {"same board, the arm moved on", 97.5},
      {"the carried piece put down", 98.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ReplayShowTo(c.t, 60.0), 4);
    kChessGameScene.step();
    kChessGameScene.draw();
    const std::vector<GLuint> kept = ShadowDepth();
    BindTarget(StillDepthTarget);
    UnbindTarget();
    kChessGameScene.draw();
    const std::vector<GLuint> whole = ShadowDepth();
    size_t differing = 0;
    for (size_t i = 0; i < kept.size(); ++i) differing += kept[i] != whole[i];
    EXPECT_EQ(differing, 0u) << "texels differing from the whole draw, of " << kept.size();
  }
}

}  // namespace
