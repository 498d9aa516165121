// The template dialog on Windows is an extended dialog template built in
// memory and shown by DialogBoxIndirectParam. The window styles that a
// resource script would give each control follow from its kind:
//
//   dialog     WS_POPUP | WS_CAPTION (no system menu) | WS_CLIPSIBLINGS |
//              WS_CLIPCHILDREN | DS_MODALFRAME | DS_3DLOOK | DS_CENTER |
//              DS_ABSALIGN | DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS),
//              extended WS_EX_STATICEDGE; the font at FW_NORMAL, upright,
//              DEFAULT_CHARSET
//   every control   WS_CHILD | WS_VISIBLE, plus WS_TABSTOP when it is a tab stop
//   PushButton BS_PUSHBUTTON      CheckBox BS_AUTOCHECKBOX
//   ComboBox   CBS_DROPDOWN | WS_VSCROLL
//   GroupBox   BS_GROUPBOX | BS_CENTER, extended WS_EX_STATICEDGE | WS_EX_TRANSPARENT
//   Static     SS_CENTER | SS_CENTERIMAGE | WS_GROUP
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialog.h"

// The DLGTEMPLATEEX bytes for a template (the layout that a resource
// compiler writes for a DIALOGEX resource).
std::vector<uint8_t> BuildDialogTemplate(const DialogTemplate& dialogTemplate);
