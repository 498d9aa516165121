// Dialog 103: the resolution list, five check boxes, Start and Cancel.
#include "shell/settings_dialog.h"

#include "shell/show.h"

namespace {

//  id     kind                        text                                                 x    y    w    h   tab stop
const DialogControl kControls[] = {
    {1007, DialogControlKind::PushButton, "Start",                                            15,  20,  104, 30, true},
    {1008, DialogControlKind::PushButton, "Cancel",                                           15,  54,  104, 22, true},
    {1009, DialogControlKind::ComboBox,   "",                                                 129, 20,  70,  76, true},
    {1010, DialogControlKind::CheckBox,   "windowed",                                         129, 37,  48,  10, true},
    {1011, DialogControlKind::CheckBox,   "Vsync",                                            129, 47,  35,  10, true},
    {-1,   DialogControlKind::GroupBox,   "Options",                                          7,   7,   197, 99, false},
    {-1,   DialogControlKind::Static,     "Veltrane by Halvork, 2026",                        55,  92,  113, 11, false},
    {1012, DialogControlKind::CheckBox,   "Speed Up! (possible some problems with rendering)", 19, 81,  180, 10, true},
    {1013, DialogControlKind::CheckBox,   "sound post fx",                                    129, 57,  60,  10, true},
    {1014, DialogControlKind::CheckBox,   "save soundtrack",                                  129, 67,  69,  10, true},
};

// Null means RunShow; the choice is made when Start is pressed, so a runner can be set at any time
// before that.
ShowRunner showRunner = nullptr;
// Kept apart from the dialog's own result, which is what RunSettingsDialog returns.
int showResult = 0;

// The names go in as 1 to kResolutionCount, in order. ReadControls depends on this when it turns a
// list position into a resolution index.
void FillControls() {
  for (int i = 1; i <= kResolutionCount; ++i) DialogAddComboString(kResolutionBox, ResolutionName(i));
  DialogSelectComboPrefix(kResolutionBox, "1280*720");
  DialogSetCheck(kWindowedBox, false);
  DialogSetCheck(kVsyncBox, true);
  DialogSetCheck(kSoundPostFxBox, true);
  DialogSetCheck(kSpeedUpBox, false);
  DialogSetCheck(kSaveSoundtrackBox, false);
}

// A typed entry (no current selection) counts when it names a list entry or
// a positive "W*H" size; anything else falls back to "1280*720".
DemoSettings ReadControls() {
  DemoSettings s;
  s.vsync = DialogIsChecked(kVsyncBox);
  const int selection = DialogComboSelection(kResolutionBox);
  // The list counts from 0 and resolution indices from 1, so the first entry gives index 1. A
  // negative selection means the text was typed.
  if (selection >= 0) {
    s.resolutionIndex = selection + 1;
  } else {
    s.resolutionIndex = ParseResolutionText(DialogControlText(kResolutionBox), &s.typedWidth, &s.typedHeight);
    // Index 0 marks a custom size held in typedWidth and typedHeight. With a list entry both are
    // zeroed, so that the two ways of giving a size never disagree.
    if (s.resolutionIndex != 0) s.typedWidth = s.typedHeight = 0;
  }
  s.windowed = DialogIsChecked(kWindowedBox);
  s.speedUp = DialogIsChecked(kSpeedUpBox);
  s.soundPostFx = DialogIsChecked(kSoundPostFxBox);
  s.saveSoundtrack = DialogIsChecked(kSaveSoundtrackBox);
  return s;
}

// Returns true for a message it has dealt with and false for the rest, such as a click on a check
// box, whose state is read only on Start.
bool SettingsDialogProcedure(DialogMessage message, int controlId) {
  switch (message) {
    case DialogMessage::Init:
      FillControls();
      return true;
    case DialogMessage::Destroy:
      return true;
    case DialogMessage::Command:
      if (controlId == kStartButton) {
        // The controls are read before the dialog is ended, and the result goes to the global
        // settings as well as to the runner.
        demoSettings = ReadControls();
        DialogEnd(0);  // hidden now; the show runs inside this handler
        // Blocks until the show is over, so the result is stored before RunModalDialog can return.
        showResult = (showRunner ? showRunner : RunShow)(demoSettings);
        return true;
      }
      if (controlId == kCancelButton) {
        DialogEnd(0);
        return true;
      }
      return false;
  }
  return false;
}

}  // namespace

// The control count is derived from the table, so a row added there is picked up here.
const DialogTemplate kSettingsDialog = {
    "Veltrane 64K intro ver1.01", 211, 113, "MS Shell Dlg", 8,
    kControls, static_cast<int>(sizeof kControls / sizeof kControls[0]),
};

int RunSettingsDialog() {
  // Cleared first, so a cancelled dialog reports 0 and not the result of an earlier show.
  showResult = 0;
  return RunModalDialog(kSettingsDialog, SettingsDialogProcedure);
}

int LastShowResult() { return showResult; }

void SetShowRunner(ShowRunner runner) { showRunner = runner; }
