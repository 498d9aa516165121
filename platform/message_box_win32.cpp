// Message boxes through the system's own message box, on top of the show;
// as on other systems, a line on stderr when there is no desktop.
#include "platform/message_box.h"

#include <windows.h>

#include <cstdio>

namespace {

MessageBoxHook messageHook = nullptr;

UINT IconFlags(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Exclamation: return MB_ICONEXCLAMATION;
    case MessageIcon::Stop: return MB_ICONSTOP;
    case MessageIcon::Information: return MB_ICONINFORMATION;
  }
  return 0;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { messageHook = hook; }

MessageAnswer ShowMessageBox(const char* text, const char* caption, MessageIcon icon, MessageButtons buttons) {
  if (messageHook) return messageHook(text, caption, icon, buttons);
  const UINT kind = buttons == MessageButtons::YesNo ? MB_YESNO : MB_OK;
  const int answer = MessageBoxA(nullptr, text, caption, kind | IconFlags(icon) | MB_TOPMOST);
  if (answer == 0) {  // no desktop to show it on: the text goes to stderr, a question is answered No
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  }
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  return answer == IDYES ? MessageAnswer::Yes : MessageAnswer::No;
}
