// Shell links on the Windows desktop, through IShellLinkW and IPersistFile.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "base/path.h"
#include "base/wide.h"
#include "framework/desktop_link.h"

namespace framework {

using base::FromWide;
using base::Wide;

const char kLinkExtension[] = ".lnk";

namespace {

// COM for the duration of one shell-link operation.
class ComScope {
 public:
  ComScope() : m_ok(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (m_ok) CoUninitialize();
  }
  bool ok() const { return m_ok; }

 private:
  bool m_ok;
};

// The target as the link's item list names it, in UTF-16 throughout. The link's other copy of
// the path may have been written in the system code page (Wine writes only that one), which
// can't spell every folder.
bool TargetOf(IShellLinkW* link, std::string* target) {
  wchar_t path[MAX_PATH] = {};
  LPITEMIDLIST items = nullptr;
  bool ok = SUCCEEDED(link->GetIDList(&items)) && items && SHGetPathFromIDListW(items, path);
  CoTaskMemFree(items);
  if (!ok) ok = SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0));
  if (ok) *target = FromWide(path);
  return ok;
}

}  // namespace

std::string DesktopFolder() {
  wchar_t path[MAX_PATH] = {};
  return SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE) ? FromWide(path)
                                                                               : std::string();
}

bool ListLinkFiles(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(folder + "\\*.lnk").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    names->push_back(FromWide(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

bool ReadLinkTarget(const std::string& linkPath, std::string* target) {
  ComScope com;
  IShellLinkW* link = nullptr;
  if (!com.ok() || FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, reinterpret_cast<void**>(&link))))
    return false;
  IPersistFile* file = nullptr;
  bool ok = false;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    ok = SUCCEEDED(file->Load(Wide(linkPath).c_str(), STGM_READ)) && TargetOf(link, target);
    file->Release();
  }
  link->Release();
  return ok;
}

std::string LinkTargetProblem(const std::string&) {
  return {};
}

// The shell names a link after its file and shows the target's own icon. The client starts in
// its own folder, where an update leaves what the next start removes.
bool CreateDesktopLink(const std::string& target, const std::string& linkPath, const LinkFace&) {
  ComScope com;
  IShellLinkW* link = nullptr;
  if (!com.ok() || FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, reinterpret_cast<void**>(&link))))
    return false;
  link->SetPath(Wide(target).c_str());
  link->SetWorkingDirectory(Wide(base::FolderOf(target)).c_str());
  IPersistFile* file = nullptr;
  bool ok = false;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    ok = SUCCEEDED(file->Save(Wide(linkPath).c_str(), FALSE));
    file->Release();
  }
  link->Release();
  return ok;
}

}  // namespace framework
