// Cache cleaning against the real WinINet URL cache of the wine prefix.
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/browser_cache.h"

namespace {

struct CacheEntry {
  std::wstring url;
  DWORD recordSize;  // the buffer its enumeration record needs
};

// Every entry the enumeration without a pattern gives, in its order, each read with a buffer
// of exactly its own size.
std::vector<CacheEntry> ListCache() {
  std::vector<CacheEntry> entries;
  std::vector<char> buffer;
  DWORD size = 0;
  // Called with no buffer and size 0, the call can only fail; ERROR_INSUFFICIENT_BUFFER means an
  // entry exists and leaves its byte count in size. An empty cache gives another error and so an
  // empty list.
  HANDLE enumeration = FindFirstUrlCacheEntryW(nullptr, nullptr, &size);
  if (enumeration || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return entries;
  buffer.resize(size);
  auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
  enumeration = FindFirstUrlCacheEntryW(nullptr, entry, &size);
  if (!enumeration) return entries;
  for (;;) {
    // The URL pointer leads into buffer, so the text is copied into the entry before buffer is
    // reused.
    entries.push_back({entry->lpszSourceUrlName, size});
    // Back to 0 so that the next call again only reports a size. It doesn't advance the
    // enumeration: the second call below reads that same entry. At the end the error is a
    // different one and the loop stops.
    size = 0;
    if (FindNextUrlCacheEntryW(enumeration, nullptr, &size) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      break;
    buffer.assign(size, 0);
    entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    if (!FindNextUrlCacheEntryW(enumeration, entry, &size)) break;
  }
  FindCloseUrlCache(enumeration);
  return entries;
}

bool Listed(const std::vector<CacheEntry>& entries, const std::wstring& url) {
  for (const CacheEntry& entry : entries) {
    if (entry.url == url) return true;
  }
  return false;
}

// Returns void because the ASSERT macros need it. They leave only this helper, so a test goes on
// after a failure here.
void AddEntry(const std::wstring& url, const std::wstring& headers = L"") {
  wchar_t file[MAX_PATH] = {};
  ASSERT_TRUE(CreateUrlCacheEntryW(url.c_str(), 0, L"js", file, 0));
  HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(handle, "var cached = 1;", 15, &written, nullptr);
  // Opened with share mode 0, the file must be closed before the cache is given it.
  CloseHandle(handle);
  FILETIME never{};
  // A writable copy, since the commit takes a non-const pointer; its length is in characters, not
  // bytes.
  std::wstring info = headers;
  ASSERT_TRUE(CommitUrlCacheEntryW(url.c_str(), file, never, never, NORMAL_CACHE_ENTRY,
                                   info.empty() ? nullptr : &info[0],
                                   static_cast<DWORD>(info.size()), nullptr, nullptr));
}

std::wstring Url(int n) {
  return L"http://cache.test/game/file-" + std::to_wstring(n) + L".js";
}

TEST(BrowserCache, EveryEntryGoesAlsoOnesLargerThanTheFirst) {
  toolkit::ClearBrowserCache();
  for (int n = 0; n < 6; ++n) AddEntry(Url(n));
  const std::wstring longUrl = L"http://cache.test/" + std::wstring(1500, L'a') + L".js";
  AddEntry(longUrl);
  AddEntry(Url(6), L"HTTP/1.1 200 OK\r\nX-Padding: " + std::wstring(4000, L'p') + L"\r\n\r\n");

  const std::vector<CacheEntry> before = ListCache();
  // Six short entries, the long URL and the padded headers make 8, which also shows the first
  // cleaning left nothing behind.
  ASSERT_EQ(before.size(), 8u);
  for (int n = 0; n < 7; ++n) ASSERT_TRUE(Listed(before, Url(n)));
  ASSERT_TRUE(Listed(before, longUrl));
  // The cleaning's buffer starts at the first entry's size: a later entry must outgrow it.
  DWORD largest = 0;
  for (const CacheEntry& entry : before) largest = std::max(largest, entry.recordSize);
  ASSERT_LT(before.front().recordSize, largest);

  toolkit::ClearBrowserCache();
  EXPECT_TRUE(ListCache().empty());
}

TEST(BrowserCache, EmptyCacheStaysEmptyAndUsable) {
  toolkit::ClearBrowserCache();
  ASSERT_TRUE(ListCache().empty());
  toolkit::ClearBrowserCache();
  EXPECT_TRUE(ListCache().empty());
  AddEntry(Url(1));
  EXPECT_TRUE(Listed(ListCache(), Url(1)));
  toolkit::ClearBrowserCache();
}

TEST(BrowserCache, AnEntryInUseDoesNotStopTheOthers) {
  toolkit::ClearBrowserCache();
  for (int n = 0; n < 4; ++n) AddEntry(Url(n));
  // Locking the entry listed first puts the obstacle ahead of the others.
  const std::wstring first = ListCache().front().url;
  std::vector<char> buffer(16 * 1024);
  DWORD size = static_cast<DWORD>(buffer.size());
  ASSERT_TRUE(RetrieveUrlCacheEntryFileW(
      first.c_str(), reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data()), &size, 0));

  toolkit::ClearBrowserCache();
  const std::vector<CacheEntry> after = ListCache();
  // Retrieving locked the entry; it's released only after the listing, and before the last
  // cleaning so that one can remove it.
  UnlockUrlCacheEntryFileW(first.c_str(), 0);
  for (int n = 0; n < 4; ++n) {
    // The locked entry is exempt: whether it survives is not tested.
    if (Url(n) != first) EXPECT_FALSE(Listed(after, Url(n))) << n;
  }
  toolkit::ClearBrowserCache();
}

}  // namespace
