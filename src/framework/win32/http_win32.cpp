#include <windows.h>
// These need windows.h first.
#include <wininet.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/file.h"
#include "base/text.h"
#include "base/wide.h"
#include "framework/file_system.h"
#include "framework/http.h"

namespace framework {
namespace {

struct InternetCloser {
  void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

struct HttpRequest {
  InternetHandle session;
  InternetHandle connection;
  InternetHandle request;
};

void SetTimeouts(HINTERNET handle, int seconds) {
  DWORD milliseconds = static_cast<DWORD>(seconds) * 1000;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                       INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    InternetSetOptionW(handle, option, &milliseconds, sizeof milliseconds);
  }
}

struct HttpTarget {
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring object;  // path and query
  bool secure = false;
};

// Only http and https URLs with a host name are fetched.
bool CrackHttpUrl(const std::string& url, HttpTarget* target) {
  const std::wstring wide = base::Wide(url);
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
  if (wide.empty() || !InternetCrackUrlW(wide.c_str(), 0, 0, &parts)) return false;
  target->secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  if ((parts.nScheme != INTERNET_SCHEME_HTTP && !target->secure) || parts.dwHostNameLength == 0)
    return false;
  target->host.assign(parts.lpszHostName, parts.dwHostNameLength);
  target->port = parts.nPort;
  target->object.assign(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength);
  if (parts.lpszExtraInfo) target->object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target->object.empty()) target->object = L"/";
  return true;
}

// Sends a GET. The answer is never taken from the cache nor written to it, and no cookies go
// either way.
bool SendGet(const std::string& url, int timeoutSeconds, DWORD extraFlags, HttpRequest* out,
             const std::function<bool(HINTERNET)>& opened = nullptr) {
  HttpTarget target;
  if (!CrackHttpUrl(url, &target)) return false;
  out->session.reset(InternetOpenW(L"launcher", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!out->session) return false;
  SetTimeouts(out->session.get(), timeoutSeconds);
  out->connection.reset(InternetConnectW(out->session.get(), target.host.c_str(), target.port,
                                         nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!out->connection) return false;
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                      INTERNET_FLAG_NO_UI | (target.secure ? INTERNET_FLAG_SECURE : 0) | extraFlags;
  out->request.reset(HttpOpenRequestW(out->connection.get(), L"GET", target.object.c_str(), nullptr,
                                      nullptr, nullptr, flags, 0));
  if (!out->request || (opened && !opened(out->request.get()))) return false;
  SetTimeouts(out->request.get(), timeoutSeconds);
  return HttpSendRequestW(out->request.get(), nullptr, 0, nullptr, 0);
}

DWORD StatusCode(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  return HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                        nullptr)
             ? status
             : 0;
}

bool IsSuccess(HINTERNET request) {
  const DWORD status = StatusCode(request);
  return status >= 200 && status <= 299;
}

void Close(HttpRequest* http) {
  http->request.reset();
  http->connection.reset();
  http->session.reset();
}

// The address a redirect leads to, resolved against the one that answered; empty unless it is
// an http or https address.
std::string RedirectTarget(HINTERNET request, const std::string& from) {
  wchar_t location[2048] = {};
  DWORD size = sizeof location;
  if (!HttpQueryInfoW(request, HTTP_QUERY_LOCATION, location, &size, nullptr)) return {};
  wchar_t combined[2048] = {};
  DWORD length = 2048;
  if (!InternetCombineUrlW(base::Wide(from).c_str(), location, combined, &length, ICU_NO_ENCODE))
    return {};
  const std::string target = base::FromWide(combined, length);
  HttpTarget checked;
  return CrackHttpUrl(target, &checked) ? target : std::string();
}

// A GET that follows at most kMaxRedirects redirects to http or https addresses; true once a
// 2xx answer came.
bool SendFollowing(std::string url, int stallSeconds, HttpRequest* http) {
  for (int hop = 0; hop <= kMaxRedirects && !url.empty(); ++hop) {
    Close(http);
    if (!SendGet(url, stallSeconds, INTERNET_FLAG_NO_AUTO_REDIRECT, http)) return false;
    const DWORD status = StatusCode(http->request.get());
    if (status >= 200 && status <= 299) return true;
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
      return false;
    url = RedirectTarget(http->request.get(), url);
  }
  return false;
}

// The Content-Length the server declared; false when it declared none (or nonsense).
bool DeclaredLength(HINTERNET request, uint64_t* length) {
  wchar_t text[32] = {};
  DWORD size = sizeof text;
  if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return false;
  *length = 0;
  for (const wchar_t* c = text; *c; ++c) {
    if (*c < L'0' || *c > L'9' || *length > UINT64_MAX / 10 - 9) return false;
    *length = *length * 10 + (*c - L'0');
  }
  return text[0] != 0;
}

// Streams the body into `sink` chunk by chunk. False on a read error, a body over `maxBytes`,
// a body shorter than the length the server declared (a connection cut off mid-body), or when
// the sink refuses a chunk.
bool ReadBody(HINTERNET request, uint64_t maxBytes,
              const std::function<bool(const char*, DWORD)>& sink) {
  uint64_t declared = 0;
  const bool hasLength = DeclaredLength(request, &declared);
  if (hasLength && declared > maxBytes) return false;
  std::vector<char> chunk(64 * 1024);
  uint64_t total = 0;
  DWORD got = 0;
  for (;;) {
    if (!InternetReadFile(request, chunk.data(), static_cast<DWORD>(chunk.size()), &got))
      return false;
    if (got == 0) break;
    total += got;
    if (total > maxBytes || !sink(chunk.data(), got)) return false;
  }
  return !hasLength || total == declared;
}

// A GET whose caller waits at most its deadline, whatever WinINet blocks on (name resolution,
// connection, a trickling body): the request runs on a thread of its own. One that outlives the
// deadline is abandoned; closing its request handle cancels the blocked call on Windows, and
// its own timeouts end it where that does not.
class BoundedGet {
 public:
  static bool Fetch(const std::string& url, int seconds, std::string* body) {
    auto get = std::make_shared<BoundedGet>();
    std::thread([get, url, seconds] { get->Run(url, seconds); }).detach();
    std::unique_lock<std::mutex> lock(get->m_mutex);
    if (!get->m_done.wait_for(lock, std::chrono::seconds(seconds),
                              [&] { return get->m_finished; })) {
      get->m_abandoned = true;
      if (get->m_request) InternetCloseHandle(get->m_request);
      return false;
    }
    *body = std::move(get->m_body);
    return get->m_ok;
  }

 private:
  void Run(const std::string& url, int seconds) {
    HttpRequest http;
    std::string body;
    const bool ok =
        SendGet(url, seconds, 0, &http, [this](HINTERNET request) { return Watch(request); }) &&
        IsSuccess(http.request.get()) &&
        ReadBody(http.request.get(), kMaxLinesPageBytes, [&body](const char* data, DWORD n) {
          body.append(data, n);
          return true;
        });
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_abandoned && m_request) http.request.release();  // the caller closed it
    m_finished = true;
    m_ok = ok;
    m_body = std::move(body);
    m_done.notify_one();
  }

  // False when the caller has already given up.
  bool Watch(HINTERNET request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_abandoned) m_request = request;
    return !m_abandoned;
  }

  std::mutex m_mutex;
  std::condition_variable m_done;
  HINTERNET m_request = nullptr;
  bool m_abandoned = false;
  bool m_finished = false;
  bool m_ok = false;
  std::string m_body;
};

}  // namespace

bool HttpGetLines(const std::string& url, int timeoutSeconds, std::vector<std::string>* lines) {
  lines->clear();
  std::string body;
  if (!BoundedGet::Fetch(url, timeoutSeconds, &body)) return false;
  *lines = base::SplitLines(body);
  return true;
}

bool HttpDownload(const std::string& url, const std::string& path, int stallSeconds,
                  uint64_t maxBytes) {
  HttpRequest http;
  const bool sent = SendFollowing(url, stallSeconds, &http);
  FILE* file = sent ? OpenNewFile(path) : nullptr;
  if (file == nullptr) {
    Close(&http);
    return false;
  }
  const bool read = ReadBody(http.request.get(), maxBytes, [file](const char* data, DWORD n) {
    return std::fwrite(data, 1, n, file) == n;
  });
  const bool ok = std::fclose(file) == 0 && read;
  if (!ok) base::RemoveFile(path);
  Close(&http);
  return ok;
}

bool HttpReadHead(const std::string& url, int stallSeconds, size_t maxBytes, std::string* text) {
  text->clear();
  HttpRequest http;
  bool ok = SendFollowing(url, stallSeconds, &http);
  std::vector<char> chunk(16 * 1024);
  DWORD got = 1;
  while (ok && got > 0 && text->size() < maxBytes) {
    ok = InternetReadFile(http.request.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got);
    if (ok) text->append(chunk.data(), got);
  }
  if (text->size() > maxBytes) text->resize(maxBytes);
  Close(&http);
  return ok;
}

}  // namespace framework
