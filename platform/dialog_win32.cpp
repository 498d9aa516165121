// The template dialog as a real Win32 dialog box: the template is laid out
// in memory as a resource compiler would lay out a DIALOGEX resource, and
// the dialog manager does the rest (dialog units, tab order, Escape as the
// cancel command, which the procedure ignores).
#include "platform/dialog_win32.h"

#include <windows.h>

#include <string>

namespace {

// --- The template bytes ---

class TemplateWriter {
 public:
  void Word(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Dword(uint32_t v) {
    Word(static_cast<uint16_t>(v));
    Word(static_cast<uint16_t>(v >> 16));
  }
  void Short(int v) { Word(static_cast<uint16_t>(static_cast<int16_t>(v))); }
  void Byte(uint8_t v) { bytes_.push_back(v); }
  // A NUL-terminated UTF-16 string (the texts here are ASCII).
  void Text(const char* text) {
    for (const char* c = text; *c; ++c) Word(static_cast<unsigned char>(*c));
    Word(0);
  }
  // A predefined class or resource named by number: 0xFFFF, then the number.
  void Ordinal(uint16_t v) {
    Word(0xFFFF);
    Word(v);
  }
  void AlignDword() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Atoms of the predefined control classes in a template.
constexpr uint16_t kButtonClass = 0x0080;
constexpr uint16_t kStaticClass = 0x0082;
constexpr uint16_t kComboBoxClass = 0x0085;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | DS_MODALFRAME |
                               DS_3DLOOK | DS_CENTER | DS_ABSALIGN | DS_SETFONT | DS_FIXEDSYS;
constexpr DWORD kDialogExStyle = WS_EX_STATICEDGE;

struct ControlStyle {
  uint16_t classAtom;
  DWORD style;
  DWORD exStyle;
};

ControlStyle StyleOf(const DialogControl& c) {
  DWORD common = WS_CHILD | WS_VISIBLE | (c.tabStop ? WS_TABSTOP : 0);
  switch (c.kind) {
    case DialogControlKind::PushButton: return {kButtonClass, common | BS_PUSHBUTTON, 0};
    case DialogControlKind::CheckBox: return {kButtonClass, common | BS_AUTOCHECKBOX, 0};
    case DialogControlKind::ComboBox: return {kComboBoxClass, common | CBS_DROPDOWN | WS_VSCROLL, 0};
    case DialogControlKind::GroupBox:
      return {kButtonClass, common | BS_GROUPBOX | BS_CENTER, WS_EX_STATICEDGE | WS_EX_TRANSPARENT};
    case DialogControlKind::Static: return {kStaticClass, common | SS_CENTER | SS_CENTERIMAGE | WS_GROUP, 0};
  }
  return {kStaticClass, common, 0};
}

// --- The dialog shown ---

struct ShownDialog {
  HWND window = nullptr;
  DialogProcedure procedure = nullptr;
};

ShownDialog* shown = nullptr;
DialogAutomation automation = nullptr;
void* automationUser = nullptr;

// The automation runs from a timer: timer messages come only when the queue
// is empty, and the dialog manager shows a dialog (whose template lacks
// WS_VISIBLE) the first time its queue is empty.
constexpr UINT_PTR kAutomationTimer = 1;

HWND Control(int id) { return shown && shown->window ? GetDlgItem(shown->window, id) : nullptr; }

INT_PTR CALLBACK DialogWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (!shown) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      shown->window = window;
      if (automation) SetTimer(window, kAutomationTimer, 10, nullptr);
      return shown->procedure(DialogMessage::Init, 0) ? TRUE : FALSE;
    case WM_COMMAND:
      return shown->procedure(DialogMessage::Command, LOWORD(wParam)) ? TRUE : FALSE;
    case WM_DESTROY:
      return shown->procedure(DialogMessage::Destroy, 0) ? TRUE : FALSE;
    case WM_TIMER:
      if (wParam != kAutomationTimer || !IsWindowVisible(window)) return FALSE;
      KillTimer(window, kAutomationTimer);
      if (automation) {
        DialogAutomation run = automation;
        automation = nullptr;
        run(automationUser);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// Lets the dialog handle what is queued for it, as its own loop would.
void PumpDialogMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (shown && shown->window && IsDialogMessageA(shown->window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

std::vector<uint8_t> BuildDialogTemplate(const DialogTemplate& t) {
  TemplateWriter w;
  w.Word(1);       // dlgVer
  w.Word(0xFFFF);  // signature: extended template
  w.Dword(0);      // helpID
  w.Dword(kDialogExStyle);
  w.Dword(kDialogStyle);
  w.Word(static_cast<uint16_t>(t.controlCount));
  w.Short(0);  // x
  w.Short(0);  // y
  w.Short(t.width);
  w.Short(t.height);
  w.Word(0);  // no menu
  w.Word(0);  // the dialog class
  w.Text(t.caption);
  w.Word(static_cast<uint16_t>(t.fontPoints));
  w.Word(FW_NORMAL);
  w.Byte(FALSE);  // italic
  w.Byte(DEFAULT_CHARSET);
  w.Text(t.fontName);
  for (int i = 0; i < t.controlCount; ++i) {
    const DialogControl& c = t.controls[i];
    const ControlStyle style = StyleOf(c);
    w.AlignDword();
    w.Dword(0);  // helpID
    w.Dword(style.exStyle);
    w.Dword(style.style);
    w.Short(c.x);
    w.Short(c.y);
    w.Short(c.width);
    w.Short(c.height);
    w.Dword(static_cast<uint32_t>(c.id));  // -1 stays 0xFFFFFFFF
    w.Ordinal(style.classAtom);
    w.Text(c.text);
    w.Word(0);  // no creation data
  }
  return w.Take();
}

int RunModalDialog(const DialogTemplate& t, DialogProcedure procedure) {
  const std::vector<uint8_t> bytes = BuildDialogTemplate(t);
  // The template must start on a DWORD boundary.
  std::vector<DWORD> aligned((bytes.size() + 3) / 4);
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(aligned.data()));

  ShownDialog dialog;
  dialog.procedure = procedure;
  ShownDialog* outer = shown;
  shown = &dialog;
  const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                                 reinterpret_cast<LPCDLGTEMPLATEA>(aligned.data()), nullptr,
                                                 DialogWindowProcedure, 0);
  shown = outer;
  return static_cast<int>(result);
}

void DialogAddComboString(int id, const char* text) {
  if (HWND w = Control(id)) SendMessageA(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

int DialogSelectComboPrefix(int id, const char* prefix) {
  HWND w = Control(id);
  if (!w) return -1;
  const LRESULT index = SendMessageA(w, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(prefix));
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

int DialogComboSelection(int id) {
  HWND w = Control(id);
  if (!w) return -1;
  const LRESULT index = SendMessageA(w, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

int DialogComboCount(int id) {
  HWND w = Control(id);
  return w ? static_cast<int>(SendMessageA(w, CB_GETCOUNT, 0, 0)) : 0;
}

std::string DialogControlText(int id) {
  HWND w = Control(id);
  if (!w) return {};
  char text[256] = {};
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// Into a combo box the text is typed, character by character, over the
// whole of its edit field, so that the box reacts as to a user (its list
// then has no current selection).
void DialogSetControlText(int id, const char* text) {
  HWND w = Control(id);
  if (!w) return;
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(w, &info) && info.hwndItem) {
    SendMessageA(info.hwndItem, EM_SETSEL, 0, -1);
    SendMessageA(info.hwndItem, WM_CHAR, VK_BACK, 1);
    for (const char* c = text; *c; ++c) SendMessageA(info.hwndItem, WM_CHAR, static_cast<unsigned char>(*c), 1);
  } else {
    SetWindowTextA(w, text);
  }
  PumpDialogMessages();
}

void DialogSetCheck(int id, bool checked) {
  if (shown && shown->window) CheckDlgButton(shown->window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool DialogIsChecked(int id) {
  return shown && shown->window && IsDlgButtonChecked(shown->window, id) == BST_CHECKED;
}

void DialogEnd(int result) {
  if (!shown || !shown->window) return;
  EndDialog(shown->window, result);
}

void SetDialogAutomation(DialogAutomation run, void* user) {
  automation = run;
  automationUser = user;
}

void DialogClick(int id) {
  if (HWND w = Control(id)) SendMessageA(w, BM_CLICK, 0, 0);
}

// The key goes to the control with the focus and through the dialog
// manager, which turns Escape into the cancel command.
void DialogPressEscape() {
  if (!shown || !shown->window) return;
  HWND target = GetFocus();
  if (!target) target = shown->window;
  PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageA(target, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001u));
  PumpDialogMessages();
}

void DialogRequestClose() {
  if (!shown || !shown->window) return;
  SendMessageA(shown->window, WM_SYSCOMMAND, SC_CLOSE, 0);
  PumpDialogMessages();
}

bool DialogVisible() { return shown && shown->window && IsWindowVisible(shown->window); }

bool DialogHasCloseBox() {
  return shown && shown->window && (GetWindowLongA(shown->window, GWL_STYLE) & WS_SYSMENU) != 0;
}

int DialogFocusedControl() {
  if (!shown || !shown->window) return 0;
  for (HWND w = GetFocus(); w && w != shown->window; w = GetParent(w))
    if (GetParent(w) == shown->window) return GetDlgCtrlID(w);
  return 0;
}

bool DialogControlRect(int id, int* x, int* y, int* width, int* height) {
  HWND w = Control(id);
  if (!w) return false;
  RECT r;
  GetWindowRect(w, &r);
  MapWindowPoints(nullptr, shown->window, reinterpret_cast<POINT*>(&r), 2);
  *x = r.left;
  *y = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return true;
}
