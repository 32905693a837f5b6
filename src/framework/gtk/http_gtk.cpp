/*
 * Blocking HTTP GETs over libsoup, each on a session of its own that ends with the call.
 * HttpGetLines limits both the total time, through a Deadline thread that cancels the request, and
 * the size of the text. HttpDownload and HttpReadHead share Fetch, which follows redirects itself
 * and limits only the time without progress; its Send has to succeed before Read is called.
 */
#include <glib.h>
#include <libsoup/soup.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "base/file.h"
#include "base/text.h"
#include "framework/file_system.h"
#include "framework/http.h"

namespace framework {

namespace {

// Cancels a blocking request when its whole time is up, however the server trickles.
class Deadline {
 public:
  explicit Deadline(int seconds) : m_thread([this, seconds] { Watch(seconds); }) {}
  ~Deadline() {
    {
      // Set under the lock, or the watcher could miss the wake-up between testing the flag and
      // going to sleep, and the join would last until the timeout.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_finished = true;
    }
    m_wake.notify_one();
    m_thread.join();
    g_object_unref(m_cancellable);
  }
  GCancellable* cancellable() const { return m_cancellable; }

 private:
  void Watch(int seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // False means the time ran out with the flag still unset. With 10 seconds and an answer after
    // 3, the destructor wakes this early and nothing is cancelled.
    if (!m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; }))
      g_cancellable_cancel(m_cancellable);
  }

  GCancellable* m_cancellable = g_cancellable_new();
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_finished = false;
  // Declared last: members are built in this order, and the thread uses the others as soon as it
  // starts.
  std::thread m_thread;
};

}  // namespace

bool HttpGetLines(const std::string& url, int timeoutSeconds, std::vector<std::string>* lines) {
  lines->clear();
  SoupSession* session = soup_session_new_with_options("timeout", timeoutSeconds, "idle-timeout",
                                                       timeoutSeconds, nullptr);
  SoupMessage* message = soup_message_new("GET", url.c_str());
  if (message == nullptr) {
    g_object_unref(session);
    return false;
  }
  Deadline deadline(timeoutSeconds);
  GInputStream* body = soup_session_send(session, message, deadline.cancellable(), nullptr);
  std::string text;
  bool ok = body && SOUP_STATUS_IS_SUCCESSFUL(soup_message_get_status(message));
  if (ok) {
    // Read with a limit, so that a hostile server can't fill the memory.
    char chunk[16 * 1024];
    gssize got = 0;
    // A piece that would pass the limit is not appended and leaves got positive, so only a body
    // read to its end, with got 0, counts as success.
    while ((got = g_input_stream_read(body, chunk, sizeof chunk, deadline.cancellable(), nullptr)) >
               0 &&
           text.size() + got <= kMaxLinesPageBytes)
      text.append(chunk, got);
    ok = got == 0;
  }
  if (ok) *lines = base::SplitLines(text);
  if (!ok) soup_session_abort(session);
  if (body) g_object_unref(body);
  g_object_unref(message);
  g_object_unref(session);
  return ok;
}

namespace {

bool IsFollowedRedirect(guint status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The address a redirect leads to, resolved against the one that answered; empty unless it is
// an http or https address.
std::string RedirectTarget(SoupMessage* message) {
  const char* location =
      soup_message_headers_get_one(soup_message_get_response_headers(message), "Location");
  GUri* next = location ? g_uri_parse_relative(soup_message_get_uri(message), location,
                                               static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr)
                        : nullptr;
  if (next == nullptr) return {};
  const char* scheme = g_uri_get_scheme(next);
  std::string target;
  if (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0) {
    gchar* text = g_uri_to_string(next);
    target = text;
    g_free(text);
  }
  g_uri_unref(next);
  return target;
}

// One GET session for a download: a 2xx answer's body, after following at most kMaxRedirects
// redirects to http or https addresses.
class Fetch {
 public:
  explicit Fetch(int stallSeconds)
      : m_session(soup_session_new_with_options("timeout", stallSeconds, "idle-timeout",
                                                stallSeconds, nullptr)) {}
  ~Fetch() {
    // Closing an unfinished body would read the rest of it to keep the connection: drop the
    // connection instead.
    if (!m_finished) soup_session_abort(m_session);
    if (m_body) g_object_unref(m_body);
    if (m_message) g_object_unref(m_message);
    g_object_unref(m_session);
  }

  bool Send(std::string url) {
    // hop counts requests, so a limit of 2 redirects would allow 3 requests. An empty target ends
    // the loop as a failure.
    for (int hop = 0; hop <= kMaxRedirects && !url.empty(); ++hop) {
      Reset();
      m_message = soup_message_new("GET", url.c_str());
      if (m_message == nullptr) return false;
      // libsoup would otherwise follow redirects itself, past the scheme check and the hop limit.
      soup_message_add_flags(m_message, SOUP_MESSAGE_NO_REDIRECT);
      m_body = soup_session_send(m_session, m_message, nullptr, nullptr);
      if (m_body == nullptr) return false;
      const guint status = soup_message_get_status(m_message);
      if (SOUP_STATUS_IS_SUCCESSFUL(status)) return true;
      if (!IsFollowedRedirect(status)) return false;
      url = RedirectTarget(m_message);
    }
    return false;
  }

  // The next piece of the body: its size, 0 at its end, negative on an error.
  gssize Read(char* buffer, size_t size) {
    return g_input_stream_read(m_body, buffer, size, nullptr, nullptr);
  }

  void Finished() { m_finished = true; }

 private:
  // Makes way for the next hop; the pointers are cleared so that an early return from Send doesn't
  // make the destructor release them twice.
  void Reset() {
    if (m_body) soup_session_abort(m_session);
    if (m_body) g_object_unref(m_body);
    if (m_message) g_object_unref(m_message);
    m_body = nullptr;
    m_message = nullptr;
  }

  SoupSession* m_session;
  SoupMessage* m_message = nullptr;
  GInputStream* m_body = nullptr;
  bool m_finished = false;
};

}  // namespace

bool HttpDownload(const std::string& url, const std::string& path, int stallSeconds,
                  uint64_t maxBytes) {
  Fetch fetch(stallSeconds);
  if (!fetch.Send(url)) return false;
  // Opened only after a good answer, so a failed request leaves no file; a path already taken
  // fails and its file is kept.
  FILE* file = OpenNewFile(path);
  if (file == nullptr) return false;
  std::vector<char> chunk(256 * 1024);
  gssize got = 0;
  bool written = true;
  uint64_t total = 0;
  while (written && (got = fetch.Read(chunk.data(), chunk.size())) > 0) {
    total += static_cast<uint64_t>(got);
    written =
        total <= maxBytes && std::fwrite(chunk.data(), 1, got, file) == static_cast<size_t>(got);
  }
  // fclose comes first so that it runs in every case; it also reports buffered data that couldn't
  // be written.
  const bool ok = std::fclose(file) == 0 && written && got == 0;
  if (ok) fetch.Finished();
  if (!ok) base::RemoveFile(path);
  return ok;
}

bool HttpReadHead(const std::string& url, int stallSeconds, size_t maxBytes, std::string* text) {
  text->clear();
  Fetch fetch(stallSeconds);
  if (!fetch.Send(url)) return false;
  char chunk[16 * 1024];
  gssize got = 0;
  while (text->size() < maxBytes && (got = fetch.Read(chunk, sizeof chunk)) > 0)
    text->append(chunk, static_cast<size_t>(got));
  // The last piece can overshoot: with a limit of 20000, two full reads give 32768 bytes, cut back
  // here.
  if (text->size() > maxBytes) text->resize(maxBytes);
  if (got == 0) fetch.Finished();
  // Stopping at the limit is a success too. After a read error the text keeps what had arrived.
  return got >= 0;
}

}  // namespace framework
