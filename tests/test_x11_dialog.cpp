// The settings dialog under a real (virtual) X server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/window_system.h"
#include "shell/settings_dialog.h"

namespace {

struct Observed {
  std::vector<std::string> entries;
  int selection = -2;
  int focused = 0;
  bool closeBox = true;
  bool visibleAfterEscape = false;
  bool visibleAfterClose = false;
  bool checks[5] = {};
  int startX = 0, startY = 0, startW = 0, startH = 0;
  int cancelX = 0, cancelY = 0, cancelW = 0, cancelH = 0;
  int comboX = 0;
};

struct DialogRun {
  std::string typedText;  // typed into the resolution box before Start, when set
  bool toggleSpeedUp = false;
  int button = kStartButton;
  Observed seen;
  int showRuns = 0;
  bool dialogVisibleDuringShow = true;
  DemoSettings settings;
};

DialogRun* current = nullptr;

int RecordShow(const DemoSettings& settings) {
  current->showRuns++;
  current->settings = settings;
  current->dialogVisibleDuringShow = DialogVisible();
  return 0;
}

void Drive(void* user) {
  DialogRun& run = *static_cast<DialogRun*>(user);
  Observed& o = run.seen;
  for (int i = 0; i < DialogComboCount(kResolutionBox); ++i) {
    // Walk the list through its selection, then put the default back.
    DialogSelectComboPrefix(kResolutionBox, ResolutionName(i + 1));
    o.entries.push_back(DialogControlText(kResolutionBox));
  }
  DialogSelectComboPrefix(kResolutionBox, "1280*720");
  o.selection = DialogComboSelection(kResolutionBox);
  o.focused = DialogFocusedControl();
  o.closeBox = DialogHasCloseBox();
  const int boxes[5] = {kWindowedBox, kVsyncBox, kSpeedUpBox, kSoundPostFxBox, kSaveSoundtrackBox};
  for (int i = 0; i < 5; ++i) o.checks[i] = DialogIsChecked(boxes[i]);
  DialogControlRect(kStartButton, &o.startX, &o.startY, &o.startW, &o.startH);
  DialogControlRect(kCancelButton, &o.cancelX, &o.cancelY, &o.cancelW, &o.cancelH);
  int y, w, h;
  DialogControlRect(kResolutionBox, &o.comboX, &y, &w, &h);

  DialogPressEscape();
  o.visibleAfterEscape = DialogVisible();
  DialogRequestClose();
  o.visibleAfterClose = DialogVisible();

  if (!run.typedText.empty()) DialogSetControlText(kResolutionBox, run.typedText.c_str());
  if (run.toggleSpeedUp) DialogClick(kSpeedUpBox);
  DialogClick(run.button);
}

int RunDialog(DialogRun& run) {
  current = &run;
  SetShowRunner(RecordShow);
  SetDialogAutomation(Drive, &run);
  int result = RunSettingsDialog();
  SetShowRunner(nullptr);
  current = nullptr;
  return result;
}

class SettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(HasWindowSystem()) << "these tests need an X server (run under xvfb-run)"; }
};

TEST_F(SettingsDialog, DefaultsLayoutAndKeys) {
  DialogRun run;
  EXPECT_EQ(RunDialog(run), 0);
  const Observed& o = run.seen;
  EXPECT_EQ(o.entries, (std::vector<std::string>{"640*480", "800*600", "1024*768", "1280*720", "1280*760",
                                                 "1280*800", "1280*1024"}));
  EXPECT_EQ(o.selection, 3);
  EXPECT_EQ(o.focused, kStartButton);  // the first tab stop
  EXPECT_FALSE(o.closeBox);
  EXPECT_TRUE(o.visibleAfterEscape);  // Escape does nothing
  EXPECT_TRUE(o.visibleAfterClose);   // neither does a close request
  // windowed off, Vsync on, Speed Up off, sound post fx on, save soundtrack off
  EXPECT_FALSE(o.checks[0]);
  EXPECT_TRUE(o.checks[1]);
  EXPECT_FALSE(o.checks[2]);
  EXPECT_TRUE(o.checks[3]);
  EXPECT_FALSE(o.checks[4]);
  // Dialog-unit geometry: Start 104 x 30 above Cancel 104 x 22 in one column,
  // the list to their right.
  EXPECT_EQ(o.startX, o.cancelX);
  EXPECT_EQ(o.startW, o.cancelW);
  EXPECT_NEAR(double(o.startH) / o.cancelH, 30.0 / 22.0, 0.1);
  EXPECT_GT(o.cancelY, o.startY + o.startH - 1);
  EXPECT_GT(o.comboX, o.startX + o.startW);
  // Start ran the show once, with the dialog already hidden.
  EXPECT_EQ(run.showRuns, 1);
  EXPECT_FALSE(run.dialogVisibleDuringShow);
  EXPECT_EQ(run.settings.resolutionIndex, 4);
  EXPECT_TRUE(run.settings.vsync);
  EXPECT_FALSE(run.settings.windowed);
  EXPECT_FALSE(run.settings.speedUp);
  EXPECT_TRUE(run.settings.soundPostFx);
  EXPECT_FALSE(run.settings.saveSoundtrack);
}

TEST_F(SettingsDialog, CancelEndsWithoutTheShow) {
  DialogRun run;
  run.button = kCancelButton;
  EXPECT_EQ(RunDialog(run), 0);
  EXPECT_EQ(run.showRuns, 0);
}

TEST_F(SettingsDialog, StartReadsTheControls) {
  struct Case {
    const char* typed;
    int index, width, height;
  } cases[] = {
      {"", 4, 0, 0},                 // the selected default entry
      {"800*600", 2, 0, 0},          // typed text naming an entry
      {"1920*1080", 0, 1920, 1080},  // a size of one's own
      {"big", 4, 0, 0},              // unreadable: "1280*720"
  };
  for (const Case& c : cases) {
    DialogRun run;
    run.typedText = c.typed;
    run.toggleSpeedUp = true;
    EXPECT_EQ(RunDialog(run), 0);
    ASSERT_EQ(run.showRuns, 1) << c.typed;
    EXPECT_EQ(run.settings.resolutionIndex, c.index) << c.typed;
    EXPECT_EQ(run.settings.typedWidth, c.width) << c.typed;
    EXPECT_EQ(run.settings.typedHeight, c.height) << c.typed;
    EXPECT_TRUE(run.settings.speedUp);
  }
}

}  // namespace
