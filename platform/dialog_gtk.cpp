// The template dialog as a GTK window: a fixed layout of buttons, check
// boxes, an editable combo box, a group frame and a label, placed by
// converting dialog units with the base units of the dialog's own font.
#include <gtk/gtk.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/dialog.h"
#include "platform/window_system.h"

namespace {

// Shows a template as a modal GTK window and reports its clicks to a dialog procedure.
// RunModalDialog builds the widgets, sends Init, runs a nested GTK main loop and sends Destroy
// before it returns the stored result. Clicks travel through OnClicked and SendCommand to the
// procedure, which ends the dialog with DialogEnd. Ending is two steps: DialogEnd marks and hides
// the dialog, and the loop is quit once the busy count is back at zero. The Dialog services find
// their widgets through the shared pointer to the dialog on show, so they need one to be running.
struct ShownDialog {
  GtkWidget* window = nullptr;
  std::map<int, GtkWidget*> controls;
  DialogProcedure procedure = nullptr;
  bool ended = false;
  int result = 0;
  int busy = 0;  // procedure calls under way
};

// The innermost dialog running, or null. It points at a local of RunModalDialog, which puts back
// the previous value before that local goes away.
ShownDialog* shown = nullptr;
// Pending one-shot callback; RunAutomation clears it when it runs.
DialogAutomation automation = nullptr;
void* automationUser = nullptr;

// Null both when no dialog is running and when the id is unknown, so callers need a single check.
GtkWidget* Control(int id) {
  if (!shown) return nullptr;
  auto it = shown->controls.find(id);
  return it == shown->controls.end() ? nullptr : it->second;
}

// Quitting waits for the outermost call. If automation clicks a button whose command ends the
// dialog, busy goes 1, 2, 1 with no quit, and the loop is quit when RunAutomation brings it to 0.
void FinishIfEnded() {
  if (shown && shown->ended && shown->busy == 0) gtk_main_quit();
}

// Commands that arrive after DialogEnd, for instance while it pumps events, are dropped.
void SendCommand(int id) {
  if (!shown || shown->ended || !shown->procedure) return;
  ++shown->busy;
  shown->procedure(DialogMessage::Command, id);
  // A dialog opened by the procedure has restored the shared pointer by now, so this lowers the
  // same count that was raised above.
  --shown->busy;
  FinishIfEnded();
}

void OnClicked(GtkWidget*, gpointer idPointer) { SendCommand(GPOINTER_TO_INT(idPointer)); }

// Escape would cancel a dialog on the original platform, and the procedure
// ignores the cancel command: the key does nothing here either.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
  // TRUE stops GTK from handling the key any further; other keys go on to the focused control.
  return event->keyval == GDK_KEY_Escape ? TRUE : FALSE;
}

// There is no close box, and a close request from the window manager is
// ignored the same way.
gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

gboolean RunAutomation(gpointer) {
  if (automation && shown) {
    DialogAutomation run = automation;
    // Cleared before the call, so that the callback may install a successor and a dialog it opens
    // does not run it again.
    automation = nullptr;
    ++shown->busy;
    run(automationUser);
    --shown->busy;
    FinishIfEnded();
  }
  return G_SOURCE_REMOVE;
}

// Base units as the original platform derives them from the dialog font: the
// average width of the 52 letters and the line height, in pixels.
void FontBaseUnits(GtkWidget* widget, int* baseX, int* baseY) {
  // The layout takes its font from the widget's style, so ApplyFont has to come first. The
  // division below rounds the mean width to the nearest pixel: 338 pixels for 52 letters is 6.5
  // each, and 338 / 26 = 13, (13 + 1) / 2 = 7.
  PangoLayout* layout = gtk_widget_create_pango_layout(
      widget, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  *baseX = (width / 26 + 1) / 2;
  *baseY = height;
  // A font that measures as nothing would collapse the whole layout to zero size, hence the
  // fallback units.
  if (*baseX <= 0) *baseX = 6;
  if (*baseY <= 0) *baseY = 13;
}

// Scales with rounding to nearest, halves away from zero. A horizontal dialog unit is a quarter of
// baseX and a vertical one an eighth of baseY: 50 units at baseX 7 is 350 / 4 = 87.5, so 88
// pixels. The product is formed in double, so it cannot overflow an int.
int MulDiv(int value, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

void ApplyFont(GtkWidget* window, const DialogTemplate& t) {
  // The style sheet is added for the whole screen; its selectors use this name to keep it off
  // other windows.
  gtk_widget_set_name(window, "veltrane-dialog");
  std::string css = "#veltrane-dialog, #veltrane-dialog * { font-family: \"" + std::string(t.fontName) +
                    "\", Sans; font-size: " + std::to_string(t.fontPoints) + "pt; }"
                    " #veltrane-dialog entry { min-height: 0; padding-top: 1px; padding-bottom: 1px; }"
                    " #veltrane-dialog button { min-height: 0; padding-top: 1px; padding-bottom: 1px; }"
                    " #veltrane-dialog checkbutton { padding-top: 0; padding-bottom: 0; }";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

// Buttons and check boxes carry their id as the signal's user data and so send commands; the other
// kinds are not connected and send none.
GtkWidget* MakeControl(const DialogControl& c) {
  switch (c.kind) {
    case DialogControlKind::PushButton: {
      GtkWidget* w = gtk_button_new_with_label(c.text);
      g_signal_connect(w, "clicked", G_CALLBACK(OnClicked), GINT_TO_POINTER(c.id));
      return w;
    }
    case DialogControlKind::CheckBox: {
      GtkWidget* w = gtk_check_button_new_with_label(c.text);
      g_signal_connect(w, "clicked", G_CALLBACK(OnClicked), GINT_TO_POINTER(c.id));
      return w;
    }
    case DialogControlKind::ComboBox: {
      GtkWidget* w = gtk_combo_box_text_new_with_entry();
      // A small width in characters lets the entry shrink to the template's width, which GTK
      // treats as a minimum.
      gtk_entry_set_width_chars(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w))), 4);
      return w;
    }
    case DialogControlKind::GroupBox: {
      GtkWidget* w = gtk_frame_new(c.text);
      gtk_frame_set_label_align(GTK_FRAME(w), 0.5f, 0.5f);
      return w;
    }
    case DialogControlKind::Static: {
      GtkWidget* w = gtk_label_new(c.text);
      gtk_label_set_justify(GTK_LABEL(w), GTK_JUSTIFY_CENTER);
      gtk_widget_set_halign(w, GTK_ALIGN_CENTER);
      gtk_widget_set_valign(w, GTK_ALIGN_CENTER);
      return w;
    }
  }
  return nullptr;
}

}  // namespace

int RunModalDialog(const DialogTemplate& t, DialogProcedure procedure) {
  if (!EnsureGtk()) return -1;

  ShownDialog dialog;
  dialog.procedure = procedure;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  dialog.window = window;
  gtk_window_set_title(GTK_WINDOW(window), t.caption);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_deletable(GTK_WINDOW(window), FALSE);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDeleteEvent), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
  ApplyFont(window, t);

  int baseX = 6, baseY = 13;
  FontBaseUnits(window, &baseX, &baseY);

  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, MulDiv(t.width, baseX, 4), MulDiv(t.height, baseY, 8));
  gtk_container_add(GTK_CONTAINER(window), fixed);

  GList* focusChain = nullptr;
  GtkWidget* firstTabStop = nullptr;
  for (int i = 0; i < t.controlCount; ++i) {
    const DialogControl& c = t.controls[i];
    GtkWidget* w = MakeControl(c);
    // A combo box keeps its natural height, as the height in a dialog template also covers the
    // dropped-down list.
    int height = c.kind == DialogControlKind::ComboBox ? -1 : MulDiv(c.height, baseY, 8);
    gtk_widget_set_size_request(w, MulDiv(c.width, baseX, 4), height);
    gtk_fixed_put(GTK_FIXED(fixed), w, MulDiv(c.x, baseX, 4), MulDiv(c.y, baseY, 8));
    // Controls with id -1 are left out, so the Dialog services cannot reach them.
    if (c.id != -1) dialog.controls[c.id] = w;
    if (c.tabStop) {
      focusChain = g_list_append(focusChain, w);
      if (!firstTabStop) firstTabStop = w;
    } else {
      gtk_widget_set_can_focus(w, FALSE);
    }
  }
  // Tab order is template order, as on the original platform.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_focus_chain(GTK_CONTAINER(fixed), focusChain);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_list_free(focusChain);

  ShownDialog* outer = shown;
  shown = &dialog;
  // Held during Init so that a command set off while the controls are filled cannot quit a loop
  // that has not started.
  ++dialog.busy;
  procedure(DialogMessage::Init, 0);
  --dialog.busy;

  // A dialog ended during Init is not shown and enters no loop.
  if (!dialog.ended) {
    gtk_widget_show_all(window);
    if (firstTabStop) gtk_widget_grab_focus(firstTabStop);
    // Queued as an idle call, so it runs from inside gtk_main below.
    if (automation) g_idle_add(RunAutomation, nullptr);
    gtk_main();
  }

  // Sent while the widgets exist and the shared pointer still names this dialog, so the procedure
  // can still read its controls.
  procedure(DialogMessage::Destroy, 0);
  gtk_widget_destroy(window);
  shown = outer;
  PumpGtkEvents();
  return dialog.result;
}

void DialogAddComboString(int id, const char* text) {
  if (GtkWidget* w = Control(id)) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w), text);
}

int DialogComboCount(int id) {
  GtkWidget* w = Control(id);
  if (!w) return 0;
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(w));
  return gtk_tree_model_iter_n_children(model, nullptr);
}

// Selects the first row that starts with the prefix, ignoring ASCII case: "80" picks "800" over a
// later "80". An empty prefix matches the first row that has text. Without a match the selection
// stays as it was.
int DialogSelectComboPrefix(int id, const char* prefix) {
  GtkWidget* w = Control(id);
  if (!w) return -1;
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(w));
  GtkTreeIter iter;
  int index = 0;
  const size_t prefixLength = std::char_traits<char>::length(prefix);
  for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok;
       ok = gtk_tree_model_iter_next(model, &iter), ++index) {
    // The model hands out a copy of the string, which has to be freed on each pass.
    gchar* text = nullptr;
    gtk_tree_model_get(model, &iter, 0, &text, -1);
    bool match = text && g_ascii_strncasecmp(text, prefix, prefixLength) == 0;
    g_free(text);
    if (match) {
      gtk_combo_box_set_active(GTK_COMBO_BOX(w), index);
      return index;
    }
  }
  return -1;
}

int DialogComboSelection(int id) {
  GtkWidget* w = Control(id);
  return w ? gtk_combo_box_get_active(GTK_COMBO_BOX(w)) : -1;
}

std::string DialogControlText(int id) {
  GtkWidget* w = Control(id);
  if (!w) return {};
  if (GTK_IS_COMBO_BOX(w)) {
    GtkWidget* entry = gtk_bin_get_child(GTK_BIN(w));
    return gtk_entry_get_text(GTK_ENTRY(entry));
  }
  // Covers check boxes too, since GtkCheckButton derives from GtkButton.
  if (GTK_IS_BUTTON(w)) return gtk_button_get_label(GTK_BUTTON(w));
  if (GTK_IS_FRAME(w)) return gtk_frame_get_label(GTK_FRAME(w));
  if (GTK_IS_LABEL(w)) return gtk_label_get_text(GTK_LABEL(w));
  return {};
}

// Group boxes and labels are left unchanged.
void DialogSetControlText(int id, const char* text) {
  GtkWidget* w = Control(id);
  if (!w) return;
  if (GTK_IS_COMBO_BOX(w)) {
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w))), text);
  } else if (GTK_IS_BUTTON(w)) {
    gtk_button_set_label(GTK_BUTTON(w), text);
  }
}

void DialogSetCheck(int id, bool checked) {
  GtkWidget* w = Control(id);
  if (w && GTK_IS_TOGGLE_BUTTON(w)) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), checked);
}

bool DialogIsChecked(int id) {
  GtkWidget* w = Control(id);
  return w && GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
}

// Does not quit the loop itself: that happens when the procedure or automation call under way
// returns. Pumping here lets the window vanish even if the procedure goes on working.
void DialogEnd(int result) {
  if (!shown) return;
  shown->ended = true;
  shown->result = result;
  gtk_widget_hide(shown->window);
  PumpGtkEvents();
}

void SetDialogAutomation(DialogAutomation run, void* user) {
  automation = run;
  automationUser = user;
}

// Runs the command before returning, through the same signal as a real click. The id must belong
// to a button or check box.
void DialogClick(int id) {
  if (GtkWidget* w = Control(id)) gtk_button_clicked(GTK_BUTTON(w));
}

void DialogPressEscape() {
  if (!shown) return;
  GdkWindow* gdkWindow = gtk_widget_get_window(shown->window);
  if (!gdkWindow) return;
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free releases the event's window, so the event needs a reference of its own.
  event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = GDK_KEY_Escape;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow));
  // GTK expects a key event to name the device it came from.
  if (seat) gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
  gtk_main_do_event(event);
  gdk_event_free(event);
  PumpGtkEvents();
}

// Takes the path of a real close request, so OnDeleteEvent answers it and keeps the window from
// being destroyed.
void DialogRequestClose() {
  if (!shown) return;
  GdkWindow* gdkWindow = gtk_widget_get_window(shown->window);
  if (!gdkWindow) return;
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  event->any.window = GDK_WINDOW(g_object_ref(gdkWindow));
  event->any.send_event = TRUE;
  gtk_main_do_event(event);
  gdk_event_free(event);
  PumpGtkEvents();
}

bool DialogVisible() { return shown && gtk_widget_get_visible(shown->window); }

bool DialogHasCloseBox() { return shown && gtk_window_get_deletable(GTK_WINDOW(shown->window)); }

int DialogFocusedControl() {
  if (!shown) return 0;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(shown->window));
  // Focus may sit in an inner widget, such as the entry of a combo box, so the search climbs until
  // it meets a registered control.
  for (GtkWidget* w = focus; w; w = gtk_widget_get_parent(w))
    for (const auto& [id, control] : shown->controls)
      if (control == w) return id;
  return 0;
}

// On false the outputs are left untouched.
bool DialogControlRect(int id, int* x, int* y, int* width, int* height) {
  GtkWidget* w = Control(id);
  if (!w) return false;
  GtkAllocation a;
  gtk_widget_get_allocation(w, &a);
  *x = a.x;
  *y = a.y;
  *width = a.width;
  *height = a.height;
  return true;
}
