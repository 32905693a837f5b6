// Desktop entries in the XDG desktop folder.
#include <dirent.h>
#include <gio/gio.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <cstring>
#include <fstream>

#include "base/text.h"
#include "framework/desktop_link.h"

namespace framework {

const char kLinkExtension[] = ".desktop";

std::string DesktopFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
  return folder ? folder : "";
}

bool ListLinkFiles(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  const size_t suffix = std::strlen(kLinkExtension);
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kLinkExtension) == 0)
      names->push_back(name);
  }
  closedir(dir);
  return true;
}

namespace {

// An Exec argument as the program sees it: "%%" stands for "%".
std::string WithoutFieldCodes(const std::string& argument) {
  std::string out;
  for (size_t i = 0; i < argument.size(); ++i) {
    out += argument[i];
    if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
  }
  return out;
}

}  // namespace

bool ReadLinkTarget(const std::string& linkPath, std::string* target) {
  GKeyFile* file = g_key_file_new();
  bool ok = false;
  if (g_key_file_load_from_file(file, linkPath.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    gchar** argv = nullptr;
    if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr) && argv[0]) {
      *target = WithoutFieldCodes(argv[0]);
      ok = true;
    }
    g_strfreev(argv);
    g_free(exec);
  }
  g_key_file_free(file);
  return ok;
}

namespace {

// Exec quoting of the desktop entry format: double quotes, with ", `, $ and \ escaped, and
// "%" doubled, since a single one starts a field code.
std::string QuotedExec(const std::string& path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// GLib checks an entry's program before it expands "%%", so a path holding "%" can't be
// started from one; and an entry is UTF-8 text.
std::string LinkTargetProblem(const std::string& target) {
  if (!g_utf8_validate(target.data(), static_cast<gssize>(target.size()), nullptr))
    return "the executable's path is not UTF-8";
  if (target.find('%') != std::string::npos) return "the executable's path holds \"%\"";
  for (unsigned char c : target)
    if (c < 0x20 || c == 0x7F) return "the executable's path holds a control character";
  return {};
}

namespace {

// GNOME and Xfce start a desktop entry on a double-click only once it is trusted: GNOME by
// metadata::trusted, Xfce by the checksum of the entry it trusted. Both live in GVfs's metadata
// store; without one the entry stays as written and nothing fails.
void MarkTrusted(const std::string& linkPath, const gchar* text, gsize length) {
  GFile* file = g_file_new_for_path(linkPath.c_str());
  g_file_set_attribute_string(file, "metadata::trusted", "true", G_FILE_QUERY_INFO_NONE, nullptr,
                              nullptr);
  gchar* checksum =
      g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(text), length);
  g_file_set_attribute_string(file, "metadata::xfce-exe-checksum", checksum, G_FILE_QUERY_INFO_NONE,
                              nullptr, nullptr);
  g_free(checksum);
  g_object_unref(file);
}

}  // namespace

bool CreateDesktopLink(const std::string& target, const std::string& linkPath,
                       const LinkFace& face) {
  GKeyFile* file = g_key_file_new();
  g_key_file_set_string(file, "Desktop Entry", "Type", "Application");
  g_key_file_set_string(file, "Desktop Entry", "Name", face.name.c_str());
  g_key_file_set_string(file, "Desktop Entry", "Exec", QuotedExec(target).c_str());
  g_key_file_set_string(file, "Desktop Entry", "Terminal", "false");
  if (!face.iconFile.empty())
    g_key_file_set_string(file, "Desktop Entry", "Icon", face.iconFile.c_str());
  if (!face.windowClass.empty())
    g_key_file_set_string(file, "Desktop Entry", "StartupWMClass", face.windowClass.c_str());
  gsize length = 0;
  gchar* text = g_key_file_to_data(file, &length, nullptr);
  g_key_file_free(file);
  // Written whole under a temporary name first, so a failure leaves no half file.
  const bool ok = g_file_set_contents(linkPath.c_str(), text, length, nullptr) &&
                  g_chmod(linkPath.c_str(), 0755) == 0;
  if (ok) MarkTrusted(linkPath, text, length);
  g_free(text);
  return ok;
}

}  // namespace framework
