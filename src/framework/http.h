// HTTP GETs over the platform's client (libsoup on Linux, WinINet on Windows): a page read as
// text lines, a download into a new file, and the head of a body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace framework {

// The largest page HttpGetLines reads; a longer one counts as a failure.
constexpr uint64_t kMaxLinesPageBytes = 1024 * 1024;

// GETs `url` and splits the body into lines. False when the page can't be opened (no
// connection, an HTTP error status, not the whole page within `timeoutSeconds` in all, or a
// page longer than kMaxLinesPageBytes). Blocks: call it off the interface thread.
bool HttpGetLines(const std::string& url, int timeoutSeconds, std::vector<std::string>* lines);

// Downloads follow at most this many redirects, and only to http or https addresses.
constexpr int kMaxRedirects = 5;

// GETs `url` into the file `path`, which it creates (see OpenNewFile), streaming; only a 2xx
// answer counts. On any failure (status, connection, a server that stalls for `stallSeconds`,
// a body longer than `maxBytes`, a write error) the partial file is removed and false
// returned. Safe on any thread.
bool HttpDownload(const std::string& url, const std::string& path, int stallSeconds,
                  uint64_t maxBytes);

// GETs the first `maxBytes` bytes of the body of `url` (the whole body when shorter); the
// rest is never read. False when no 2xx answer came or the read failed.
bool HttpReadHead(const std::string& url, int stallSeconds, size_t maxBytes, std::string* text);

}  // namespace framework
