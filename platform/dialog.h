// A modal dialog built from a template of controls in dialog units, driven
// by a dialog procedure as on the original platform: the procedure is called
// once to fill the controls and then with each command (a button clicked),
// and it ends the dialog with DialogEnd. The dialog is a GTK window.
#pragma once

#include <string>

enum class DialogControlKind { PushButton, CheckBox, ComboBox, GroupBox, Static };

struct DialogControl {
  int id;  // -1 for controls that send no commands
  DialogControlKind kind;
  const char* text;
  int x, y, width, height;  // dialog units
  bool tabStop;
};

struct DialogTemplate {
  const char* caption;
  int width, height;  // dialog units
  const char* fontName;
  int fontPoints;
  const DialogControl* controls;
  int controlCount;
};

enum class DialogMessage { Init, Command, Destroy };

// Returns true when it handled the message.
using DialogProcedure = bool (*)(DialogMessage message, int controlId);

// Shows the dialog modally and returns the result given to DialogEnd, or -1
// when there is no window system.
int RunModalDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure);

// --- Control services for the procedure (and tests), on the dialog shown ---
void DialogAddComboString(int id, const char* text);
int DialogSelectComboPrefix(int id, const char* prefix);  // index selected, or -1
int DialogComboSelection(int id);                         // -1 when the text was typed
int DialogComboCount(int id);
std::string DialogControlText(int id);
void DialogSetControlText(int id, const char* text);
void DialogSetCheck(int id, bool checked);
bool DialogIsChecked(int id);
// Hides the dialog at once; RunModalDialog returns when the procedure does.
void DialogEnd(int result);

// --- Automation, for tests ---
// Called once, from the dialog's own loop, after it has been shown.
using DialogAutomation = void (*)(void* user);
void SetDialogAutomation(DialogAutomation automation, void* user);
void DialogClick(int id);      // as a mouse click on a button
void DialogPressEscape();      // a key press of Escape delivered to the dialog
void DialogRequestClose();     // the window manager's close request
bool DialogVisible();
bool DialogHasCloseBox();
int DialogFocusedControl();    // id of the control with keyboard focus, 0 when none
// The control's allocation in pixels, relative to the dialog's client area.
bool DialogControlRect(int id, int* x, int* y, int* width, int* height);
