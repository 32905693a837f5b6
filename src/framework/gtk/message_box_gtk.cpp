/*
 * Shows a modal GTK dialog in place of a Windows message box, translating the MB_ flags into
 * buttons and the response back into IDOK or IDCANCEL.
 */
#include <gtk/gtk.h>

#include "base/text.h"
#include "framework/gtk/native_gtk.h"
#include "framework/message_box.h"

namespace framework {

int ShowMessageBox(CWnd* owner, const std::u16string& text, const std::u16string& caption,
                   UINT type) {
  // The low four bits choose the button set; any set other than MB_OKCANCEL gets a single OK
  // button.
  const bool okCancel = (type & 0x0F) == MB_OKCANCEL;
  // The text is passed through "%s" so that a percent sign in it isn't read as a format.
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s",
                             base::Utf16ToUtf8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), base::Utf16ToUtf8(caption).c_str());
  // Only a top-level owner's widget is a GtkWindow, which the cast needs.
  if (owner && owner->native() && owner->native()->topLevel)
    gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(owner->native()->widget));
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), (type & (MB_SYSTEMMODAL | MB_TASKMODAL)) != 0);
  // GTK's own labels, in the desktop's language as Windows labels its boxes.
  gtk_dialog_add_button(GTK_DIALOG(dialog), g_dgettext("gtk30", "_OK"), GTK_RESPONSE_OK);
  if (okCancel)
    gtk_dialog_add_button(GTK_DIALOG(dialog), g_dgettext("gtk30", "_Cancel"), GTK_RESPONSE_CANCEL);
  // MB_DEFBUTTON2 counts only when there is a second button.
  const bool cancelIsDefault = okCancel && (type & MB_DEFBUTTON2);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog),
                                  cancelIsDefault ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK);
  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  // The pending events are handled before returning, so that the closed box leaves the screen even
  // if the caller is busy next.
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  // A single OK button answers OK however the box is closed, as on Windows.
  return response == GTK_RESPONSE_OK || !okCancel ? IDOK : IDCANCEL;
}

}  // namespace framework
