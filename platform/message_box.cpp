// Message boxes as GTK dialogs, or as lines on stderr without a display.
#include "platform/message_box.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "platform/window_system.h"

namespace {

// Passes each message to the hook if one is set, otherwise to a modal GTK dialog, and to stderr
// when EnsureGtk reports failure. The hook comes before any GTK call, so a hooked run needs no
// display. The dialog's response is then reduced to one of the three answers.
MessageBoxHook messageHook = nullptr;

GtkMessageType GtkTypeOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Exclamation: return GTK_MESSAGE_WARNING;
    case MessageIcon::Stop: return GTK_MESSAGE_ERROR;
    case MessageIcon::Information: return GTK_MESSAGE_INFO;
  }
  return GTK_MESSAGE_OTHER;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { messageHook = hook; }

MessageAnswer ShowMessageBox(const char* text, const char* caption, MessageIcon icon,
                             MessageButtons buttons) {
  if (messageHook) return messageHook(text, caption, icon, buttons);

  if (!EnsureGtk()) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  }

  // The text is passed as an argument to "%s", so a percent sign in it is shown as it is and not
  // taken for a format.
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GtkTypeOf(icon),
                                          buttons == MessageButtons::YesNo ? GTK_BUTTONS_YES_NO
                                                                           : GTK_BUTTONS_OK,
                                          "%s", text);
  gtk_window_set_title(GTK_WINDOW(box), caption);
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gint response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  PumpGtkEvents();

  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  // Closing the dialog without choosing a button gives another response code, which counts as No.
  return response == GTK_RESPONSE_YES ? MessageAnswer::Yes : MessageAnswer::No;
}
