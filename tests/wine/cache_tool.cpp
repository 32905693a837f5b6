// Puts entries into the WinINet URL cache and lists what is there, so that a test can see what
// the client's cache cleaning leaves. Usage: cache_tool add URL... | cache_tool list
#include <windows.h>

#include <wininet.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The order of the steps matters. CreateUrlCacheEntryW only reserves a file name, the body is then
// written to that file, and the commit at the end is what ties the URL to it and makes it an entry
// that List can find.
bool Add(const wchar_t* url) {
  wchar_t file[MAX_PATH] = {};
  if (!CreateUrlCacheEntryW(url, 0, L"js", file, 0)) return false;
  HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // 15 is the length of the text without its terminator, so the cached body is exactly the script.
  WriteFile(handle, "var cached = 1;", 15, &written, nullptr);
  CloseHandle(handle);
  FILETIME never{};
  return CommitUrlCacheEntryW(url, file, never, never, NORMAL_CACHE_ENTRY, nullptr, 0, nullptr,
                              nullptr);
}

void List() {
  DWORD size = 0;
  // Called without a buffer only to learn the size of the first entry. An empty cache fails with
  // another error, and nothing is printed.
  FindFirstUrlCacheEntryW(nullptr, nullptr, &size);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return;
  std::vector<char> buffer(size);
  auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
  HANDLE find = FindFirstUrlCacheEntryW(nullptr, entry, &size);
  if (find == nullptr) return;
  for (;;) {
    std::wprintf(L"%ls\n", entry->lpszSourceUrlName);
    // The call overwrites size with what it needs, so it must be reset to the real capacity before
    // each new entry.
    size = static_cast<DWORD>(buffer.size());
    while (!FindNextUrlCacheEntryW(find, entry, &size)) {
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        FindCloseUrlCache(find);
        return;
      }
      buffer.resize(size);
      entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    }
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && std::wstring(argv[1]) == L"list") {
    List();
    return 0;
  }
  if (argc < 3 || std::wstring(argv[1]) != L"add") return 2;
  for (int i = 2; i < argc; ++i)
    if (!Add(argv[i])) return 1;
  return 0;
}
