// The content build in its fixed order, the loading screen's pieces and the
// commands built on them, on a headless context.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/quit_request.h"
#include "shell/command_line.h"
#include "mesh/models.h"
#include "music/module_build.h"
#include "platform/quit_signals.h"
#include "platform/resources.h"
#include "render/gl.h"
#include "render/passes.h"
#include "render/programs.h"
#include "render/render_target.h"
#include "render/state.h"
#include "render/targets.h"
#include "shell/demo_loop.h"
#include "shell/display.h"
#include "shell/loading_screen.h"
#include "shell/precalc.h"
#include "tests/support/gl_context.h"
#include "tests/support/message_log.h"

namespace {

TEST(PrecalcOrder, ThirteenProgressPointsThenTheModule) {
  int count = 0;
  const PrecalcStep* steps = PrecalcSteps(&count);
  std::vector<int> progress;
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back(steps[i].name);
    if (steps[i].progress) progress.push_back(steps[i].progress);
  }
  EXPECT_EQ(progress, (std::vector<int>{1, 5, 10, 15, 20, 40, 50, 60, 70, 80, 85, 90, 100}));
  ASSERT_GE(count, 3);
  EXPECT_EQ(names.front(), "black frame");
  EXPECT_EQ(names.back(), "module");
  EXPECT_EQ(steps[count - 1].progress, 0);  // the bar stays at 100 while the music is made
  // The loading screen's own content comes before the first progress point.
  const std::vector<std::string> first(names.begin(), names.begin() + 6);
  EXPECT_EQ(first, (std::vector<std::string>{"black frame", "names", "loading targets", "loading textures",
                                             "loading programs", "loader"}));
}

// --- Quit requests during the loading screen ---

std::vector<std::string> stepsRun;

void OnSignal(int signal) { RequestQuit(QuitReason::Signal, signal); }

// Each case's first step asks for a quit while it runs, as a signal or the
// window system would in the middle of a slow step; the step ends normally.
TEST(PrecalcQuit, AQuitDuringAStepEndsPrecalcWhenTheStepEnds) {
  struct Case {
    const char* name;
    void (*during)();
    QuitReason reason;
    int signal;
  } cases[] = {
      {"SIGTERM", [] { raise(SIGTERM); }, QuitReason::Signal, SIGTERM},
      {"SIGINT", [] { raise(SIGINT); }, QuitReason::Signal, SIGINT},
      {"SIGHUP", [] { raise(SIGHUP); }, QuitReason::Signal, SIGHUP},
      {"Escape", [] { InjectWindowEvent({WindowEventKind::KeyDown, kKeyEscape}); }, QuitReason::User, 0},
      {"window closed", [] { InjectWindowEvent({WindowEventKind::CloseRequest, 0}); }, QuitReason::User, 0},
      {"window lost", [] { InjectWindowEvent({WindowEventKind::Lost, 0}); }, QuitReason::WindowLost, 0},
  };
  const QuitSignals signals(OnSignal);
  for (const Case& c : cases) {
    static void (*during)();
    during = c.during;
    const PrecalcStep steps[] = {
        {"slow", [] { stepsRun.push_back("slow"); during(); stepsRun.push_back("slow ended"); }, 0},
        {"next", [] { stepsRun.push_back("next"); }, 0},
    };
    ClearQuitRequest();
    stepsRun.clear();
    InjectWindowEvent({WindowEventKind::KeyDown, 'a'});  // waiting before: swallowed, no quit
    EXPECT_FALSE(RunPrecalcSteps(steps, 2)) << c.name;
    EXPECT_EQ(stepsRun, (std::vector<std::string>{"slow", "slow ended"})) << c.name;
    EXPECT_EQ(QuitRequestReason(), c.reason) << c.name;
    EXPECT_EQ(QuitRequestSignal(), c.signal) << c.name;
    WindowEvent left;
    EXPECT_FALSE(PeekWindowEvent(&left)) << c.name << ": events left waiting";
  }
  ClearQuitRequest();
}

// One full build for the rest of the file: everything precalc makes.
class BuiltContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(OpenTestGlContext(renderWidth, renderHeight));
    log = new MessageLog;
    stopRequested = false;
    BuildAllContent();
  }
  static void TearDownTestSuite() {
    delete log;
    log = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(OpenTestGlContext(renderWidth, renderHeight)); }
  static MessageLog* log;
};
MessageLog* BuiltContent::log = nullptr;

TEST_F(BuiltContent, EverythingExistsWithoutAMessage) {
  EXPECT_TRUE(log->messages().empty()) << log->Lines().front();
  EXPECT_FALSE(stopRequested);

  for (int slot = 1; slot <= 58; ++slot) {
    if (slot == 28) continue;  // no script fills it
    EXPECT_TRUE(glIsTexture(slot)) << "texture slot " << slot;
  }
  for (const TargetSpec& spec : kTargetTable) {
    gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, spec.target->framebuffer);
    EXPECT_EQ(gl.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT)) << spec.name;
  }
  gl.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  for (const ProgramEntry& entry : kProgramCatalogue) EXPECT_NE(entry.program->handle, 0u) << entry.name;
  for (int i = 0; i < kModelCount; ++i) EXPECT_FALSE(kModelTable[i].model->meshes.empty()) << kModelTable[i].name;
}

TEST_F(BuiltContent, TheFinishedModuleReplacedTheTemplate) {
  ResourceBytes module;
  ASSERT_TRUE(FindResource(ResourceType::Raw, 158, &module));
  std::vector<SampleSlot> slots;
  std::string error;
  ASSERT_TRUE(DeriveSlotTable(module.data, module.size, &slots, &error)) << error;
  for (const SampleSlot& s : slots) {
    if (s.bytes == 0) continue;
    bool anyNonZero = false;
    for (size_t i = 0; i < s.bytes && !anyNonZero; ++i) anyNonZero = module.data[s.offset + i] != 0;
    EXPECT_TRUE(anyNonZero) << "slot " << s.slot << " still holds the template's zeros";
  }
}

// The outro is only drawing: a quit ends it after the frame under way.
TEST_F(BuiltContent, AQuitEndsTheOutroAtOnce) {
  int presented = 0;
  SetSwapObserver([](void* user) { ++*static_cast<int*>(user); }, &presented);
  ClearQuitRequest();
  InjectWindowEvent({WindowEventKind::KeyDown, kKeyEscape});
  EXPECT_FALSE(PlayLoadingOutro());
  SetSwapObserver(nullptr, nullptr);
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(QuitRequestReason(), QuitReason::User);
  ClearQuitRequest();
}

// Segment i of the bar is centred at (0.2 i + 0.09, 0.1 + 0.135) in units of
// half the picture; its centre is a bright disc.
std::vector<bool> LitSegments() {
  const int y = int((0.1 + 0.135) / 2.0 * renderHeight);
  std::vector<unsigned char> row = ReadPixelsRgb(0, y, renderWidth, 1);
  std::vector<bool> lit;
  for (int i = 0; i < 10; ++i) {
    const int x = int((0.2 * i + 0.09) / 2.0 * renderWidth);
    lit.push_back(row[3 * x] > 160 && row[3 * x + 1] > 160 && row[3 * x + 2] > 160);
  }
  return lit;
}

TEST_F(BuiltContent, BarSegmentsByProgress) {
  struct Case {
    int percent, visible;
  } cases[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {55, 6}, {99, 10}, {100, 10}};  // the 11th lies off the picture
  for (const Case& c : cases) {
    BindTarget(PostTarget);
    ResetFrameState();
    DrawLoadingBar(c.percent, 1.0f);
    std::vector<bool> expected(10, false);
    for (int i = 0; i < c.visible; ++i) expected[i] = true;
    EXPECT_EQ(LitSegments(), expected) << c.percent << " %";
    UnbindTarget();
  }
}

TEST_F(BuiltContent, CrossFadeWeighsSnapshotAgainstTheNewPicture) {
  BindTarget(SnapshotTarget);
  ClearColour(0.0f);
  BindTarget(PostTarget);
  ClearColour(1.0f);
  UnbindTarget();
  struct Case {
    float x;
    int level;
  } cases[] = {{0.0f, 0}, {0.25f, 64}, {0.5f, 128}, {1.0f, 255}};
  for (const Case& c : cases) {
    CrossFadeFromSnapshot(c.x);
    std::vector<unsigned char> p = ReadPixelsRgb(renderWidth / 2, renderHeight / 2, 1, 1);
    EXPECT_NEAR(p[0], c.level, 2) << "x = " << c.x;
  }
}

// The full loading picture: drawing the 5.6-million-triangle object on the
// software renderer takes seconds, so this is the one test that does it.
TEST_F(BuiltContent, LoadingPictureAtOneHundred) {
  DrawLoadingPicture(100);
  BindTarget(PostTarget);
  // The right-hand segments lie over the black background.
  const std::vector<bool> segments = LitSegments();
  EXPECT_TRUE(segments[7] && segments[8] && segments[9]);
  // The caption's white letters, with its dark halo around them.
  std::vector<unsigned char> caption = ReadPixelsRgb(0, int(0.465 / 2.0 * renderHeight), renderWidth / 3, 1);
  int white = 0;
  for (int x = 0; x < renderWidth / 3; ++x) white += caption[3 * x] > 200 && caption[3 * x + 2] > 200;
  EXPECT_GT(white, 10);
  // The object fills much of the left half at progress 100.
  std::vector<unsigned char> middle = ReadPixelsRgb(0, renderHeight / 2, renderWidth, 1);
  int lit = 0;
  for (int x = 0; x < renderWidth / 2; ++x) lit += middle[3 * x] + middle[3 * x + 1] > 60;
  EXPECT_GT(lit, renderWidth / 4);
  UnbindTarget();
}

// --- Commands ---

int RunVeltrane(std::vector<std::string> words) {
  std::vector<char*> argv;
  static std::string program = "veltrane";
  argv.push_back(program.data());
  for (std::string& w : words) argv.push_back(w.data());
  return RunCommandLine(int(argv.size()), argv.data());
}

TEST(ContentCommands, ArgumentsAreChecked) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunVeltrane({"frame", "0", "x.png"}), 2);  // no scene at 0: still loading
  EXPECT_EQ(RunVeltrane({"frame", "191.2", "x.png"}), 2);
  EXPECT_EQ(RunVeltrane({"frame", "abc", "x.png"}), 2);
  EXPECT_EQ(RunVeltrane({"frame", "10", "x.png", "--fps", "0"}), 2);
  EXPECT_EQ(RunVeltrane({"loading", "101", "x.png"}), 2);
  EXPECT_EQ(RunVeltrane({"loading", "50", "x.png", "--fade", "2"}), 2);
  EXPECT_EQ(RunVeltrane({"bench", "--frames", "-1"}), 2);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("no scene runs at T = 0"), std::string::npos) << errors;
}

}  // namespace
