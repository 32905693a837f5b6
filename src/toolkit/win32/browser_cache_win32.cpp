// The web browser control keeps its files in the WinINet URL cache: every content entry found
// by an enumeration without a search pattern is deleted.
#include <windows.h>
#include <wininet.h>

#include <cstdlib>

#include "toolkit/browser_cache.h"

namespace toolkit {
namespace {

INTERNET_CACHE_ENTRY_INFOW* Allocate(DWORD size) {
  return static_cast<INTERNET_CACHE_ENTRY_INFOW*>(std::malloc(size));
}

// Reads the next entry into *entry, growing the buffer and reading the same entry again when
// it doesn't fit. False at the end of the enumeration, on any other failure and when memory
// runs out.
bool NextEntry(HANDLE enumeration, INTERNET_CACHE_ENTRY_INFOW** entry, DWORD* size) {
  for (;;) {
    if (FindNextUrlCacheEntryW(enumeration, *entry, size)) return true;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    std::free(*entry);
    *entry = Allocate(*size);
    if (*entry == nullptr) return false;
  }
}

}  // namespace

void ClearBrowserCache() {
  DWORD size = 0;
  FindFirstUrlCacheEntryW(nullptr, nullptr, &size);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return;  // an empty cache ends here
  INTERNET_CACHE_ENTRY_INFOW* entry = Allocate(size);
  if (entry == nullptr) return;
  HANDLE enumeration = FindFirstUrlCacheEntryW(nullptr, entry, &size);
  if (enumeration == nullptr) {
    std::free(entry);
    return;
  }
  // An entry in use can't be deleted; it stays and the others still go.
  DeleteUrlCacheEntryW(entry->lpszSourceUrlName);
  while (NextEntry(enumeration, &entry, &size)) DeleteUrlCacheEntryW(entry->lpszSourceUrlName);
  FindCloseUrlCache(enumeration);
  std::free(entry);
}

}  // namespace toolkit
