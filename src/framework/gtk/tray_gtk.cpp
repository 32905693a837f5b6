// The notification-area icon on GTK: a StatusNotifierItem where a host shows them (KDE, GNOME
// with its AppIndicator extension), else an XEmbed tray icon. The indicator library decides
// which, and switches when a host comes or goes.
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <string>

#include "base/text.h"
#include "framework/app_icon.h"
#include "framework/gtk/native_gtk.h"
#include "framework/menu.h"
#include "framework/tray.h"
#include "framework/window.h"

namespace framework {
namespace {

struct Tray {
  CWnd* window = nullptr;
  UINT id = 0;
  UINT message = 0;
  std::string tip;
  GtkStatusIcon* xembedIcon = nullptr;
  AppIndicator* indicator = nullptr;
};

Tray& TheTray() {  // one per process, kept to the end
  static Tray tray;
  return tray;
}

void Notify(LPARAM mouseMessage) {
  const Tray& tray = TheTray();
  if (LiveWindows().count(tray.window))
    tray.window->SendMessage(tray.message, tray.id, mouseMessage);
}

void ShowXembedIcon(bool show) {
  Tray& tray = TheTray();
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (tray.xembedIcon == nullptr && show) {
    GdkPixbuf* pixbuf = AppIconPixbuf();
    tray.xembedIcon = pixbuf ? gtk_status_icon_new_from_pixbuf(pixbuf)
                             : gtk_status_icon_new_from_icon_name("applications-games");
    gtk_status_icon_set_tooltip_text(tray.xembedIcon, tray.tip.c_str());
    g_signal_connect(tray.xembedIcon, "activate",
                     G_CALLBACK(+[](GtkStatusIcon*) { Notify(WM_LBUTTONUP); }), nullptr);
    g_signal_connect(tray.xembedIcon, "popup-menu",
                     G_CALLBACK(+[](GtkStatusIcon*, guint, guint) { Notify(WM_RBUTTONUP); }),
                     nullptr);
  }
  if (tray.xembedIcon) gtk_status_icon_set_visible(tray.xembedIcon, show);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// The indicator library's fallback shows a menu on a click; ours toggles, as the icon does
// on every other tray.
GtkStatusIcon* Fallback(AppIndicator*) {
  ShowXembedIcon(true);
  return nullptr;
}

void Unfallback(AppIndicator*, GtkStatusIcon*) {
  ShowXembedIcon(false);
}

GType IndicatorType() {
  static GType type = g_type_register_static_simple(
      app_indicator_get_type(), "LauncherTrayIndicator", sizeof(AppIndicatorClass),
      +[](gpointer klass, gpointer) {
        auto* indicatorClass = static_cast<AppIndicatorClass*>(klass);
        indicatorClass->fallback = Fallback;
        indicatorClass->unfallback = Unfallback;
      },
      sizeof(AppIndicator), nullptr, GTypeFlags(0));
  return type;
}

GtkWidget* AppendEntry(GtkWidget* menu, const std::u16string& text) {
  GtkWidget* entry = gtk_menu_item_new_with_label(base::Utf16ToUtf8(text).c_str());
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  return entry;
}

// The host shows this menu on a click; its first entry does what a click does elsewhere, and
// a middle click (the host's secondary activation) chooses it too.
GtkWidget* IndicatorMenu(const std::u16string& tip, const CMenu& menu, GtkWidget** toggle) {
  GtkWidget* shell = gtk_menu_new();
  *toggle = AppendEntry(shell, tip);
  g_signal_connect(*toggle, "activate", G_CALLBACK(+[](GtkWidget*) { Notify(WM_LBUTTONUP); }),
                   nullptr);
  gtk_menu_shell_append(GTK_MENU_SHELL(shell), gtk_separator_menu_item_new());
  for (const CMenu::Item& item : menu.items()) {
    GtkWidget* entry = AppendEntry(shell, item.text);
    g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkWidget*, gpointer command) {
                       const Tray& tray = TheTray();
                       if (LiveWindows().count(tray.window))
                         tray.window->SendMessage(WM_COMMAND, GPOINTER_TO_UINT(command), 0);
                     }),
                     GUINT_TO_POINTER(item.id));
  }
  gtk_widget_show_all(shell);
  return shell;
}

}  // namespace

bool AddTrayIcon(CWnd* window, UINT id, UINT callbackMessage, const std::u16string& tip,
                 const CMenu& menu) {
  Tray& tray = TheTray();
  if (tray.indicator) return true;
  tray.window = window;
  tray.id = id;
  tray.message = callbackMessage;
  tray.tip = base::Utf16ToUtf8(tip);
  const std::string& iconFile = AppIconFile();
  tray.indicator = APP_INDICATOR(
      g_object_new(IndicatorType(), "id", AppId(), "category", "ApplicationStatus", "icon-name",
                   iconFile.empty() ? "applications-games" : iconFile.c_str(), "title",
                   tray.tip.c_str(), nullptr));
  GtkWidget* toggle = nullptr;
  app_indicator_set_menu(tray.indicator, GTK_MENU(IndicatorMenu(tip, menu, &toggle)));
  app_indicator_set_secondary_activate_target(tray.indicator, toggle);
  app_indicator_set_status(tray.indicator, APP_INDICATOR_STATUS_ACTIVE);
  return true;
}

}  // namespace framework
