// Modal message boxes. With a window system they are GTK dialogs; without one
// the text goes to stderr as "CAPTION: text" and a Yes/No question is answered
// No, the safe choice.
#pragma once

enum class MessageIcon { Exclamation, Stop, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

MessageAnswer ShowMessageBox(const char* text, const char* caption, MessageIcon icon,
                             MessageButtons buttons);

// Takes over every message box until reset with null (tests record messages
// and script answers with it).
using MessageBoxHook = MessageAnswer (*)(const char* text, const char* caption, MessageIcon icon,
                                         MessageButtons buttons);
void SetMessageBoxHook(MessageBoxHook hook);
