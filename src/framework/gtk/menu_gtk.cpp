// Popup menus on GTK: a GtkMenu in a loop of its own until it closes.
#include <gtk/gtk.h>

#include "base/text.h"
#include "framework/menu.h"
#include "framework/window.h"

namespace framework {

// Returns only after the menu has closed; the command is sent from here, not from the item's
// handler.
void CMenu::TrackPopupMenu(CPoint screen, CWnd* owner) {
  GtkWidget* menu = gtk_menu_new();
  UINT chosen = 0;
  for (const Item& item : m_items) {
    GtkWidget* entry = gtk_menu_item_new_with_label(base::Utf16ToUtf8(item.text).c_str());
    g_object_set_data(G_OBJECT(entry), "command", GUINT_TO_POINTER(item.id));
    // The handler writes to a local variable, which stays valid because the nested loop below runs
    // within this call.
    g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkWidget* w, UINT* out) {
                       *out = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(w), "command"));
                     }),
                     &chosen);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
  gtk_widget_show_all(menu);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect_swapped(menu, "deactivate", G_CALLBACK(g_main_loop_quit), loop);
  // Relative to the root window, so screen coordinates are used as they are.
  GdkRectangle at{screen.x, screen.y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(menu), gdk_get_default_root_window(), &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
  g_main_loop_run(loop);
  // The chosen item's activation follows the menu's deactivation.
  while (gtk_events_pending()) gtk_main_iteration();
  g_main_loop_unref(loop);
  gtk_widget_destroy(menu);
  // Sent after the menu is destroyed. An id of 0 counts as no choice, as when the menu is
  // dismissed.
  if (chosen && owner) owner->SendMessage(WM_COMMAND, chosen, 0);
}

}  // namespace framework
