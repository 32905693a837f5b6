// Shell links on the Windows desktop, through IShellLinkW and IPersistFile.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "base/path.h"
#include "base/text.h"
#include "framework/desktop_link.h"

namespace framework {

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

std::wstring Wide(const std::string& ansi) {
  const std::u16string text = base::AnsiToUtf16(ansi);
  return std::wstring(text.begin(), text.end());
}

}  // namespace

std::string DesktopFolder() {
  char path[MAX_PATH] = {};
  return SHGetSpecialFolderPathA(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE) ? path : "";
}

bool ListLinkFiles(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*.lnk").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    names->push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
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
    wchar_t path[MAX_PATH] = {};
    ok = SUCCEEDED(file->Load(Wide(linkPath).c_str(), STGM_READ)) &&
         SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0));
    if (ok) *target = base::Utf16ToAnsi(std::u16string(path, path + wcslen(path)));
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
bool CreateDesktopLink(const std::string& target, const std::u16string& linkPath, const LinkFace&) {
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
    ok = SUCCEEDED(file->Save(reinterpret_cast<const wchar_t*>(linkPath.c_str()), FALSE));
    file->Release();
  }
  link->Release();
  return ok;
}

}  // namespace framework
