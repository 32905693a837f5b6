/*
 * Fetches pages and files over HTTP with libsoup, blocking the calling thread, and covers a few
 * small system needs: a per-user data folder, a network adapter's hardware address and starting
 * another program. Each fetch makes a session for that one call, and a failed one aborts the
 * session before the body is released. A page has one time limit for the whole request, while a
 * download is limited by how long the server stays silent and by its size.
 */
#include <glib.h>
#include <ifaddrs.h>
#include <libsoup/soup.h>
#include <linux/if_packet.h>
#include <net/if.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "base/text.h"
#include "framework/network.h"

namespace framework {

namespace {

// Cancels a blocking request when its whole time is up, however the server trickles.
class Deadline {
 public:
  explicit Deadline(int seconds) : m_thread([this, seconds] { Watch(seconds); }) {}
  ~Deadline() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_finished = true;
    }
    // The thread may still be about to cancel, so the cancellable is released only after the join.
    m_wake.notify_one();
    m_thread.join();
    g_object_unref(m_cancellable);
  }
  GCancellable* cancellable() const { return m_cancellable; }

 private:
  void Watch(int seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The result is m_finished itself: false means the time ran out. It is tested before the first
    // wait too, so a request that ends at once isn't missed.
    if (!m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; }))
      g_cancellable_cancel(m_cancellable);
  }

  GCancellable* m_cancellable = g_cancellable_new();
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_finished = false;
  // Declared last because members are initialised in this order, and the thread uses the others as
  // soon as it starts.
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
  // Started before the request is sent, so connecting, headers and body share one budget.
  Deadline deadline(timeoutSeconds);
  GInputStream* body = soup_session_send(session, message, deadline.cancellable(), nullptr);
  std::string text;
  bool ok = body && SOUP_STATUS_IS_SUCCESSFUL(soup_message_get_status(message));
  if (ok) {
    // Read with a limit, so that a hostile server can't fill the memory.
    char chunk[16 * 1024];
    gssize got = 0;
    while ((got = g_input_stream_read(body, chunk, sizeof chunk, deadline.cancellable(), nullptr)) >
               0 &&
           text.size() + got <= kMaxLinesPageBytes)
      text.append(chunk, got);
    // Zero is the end of the page; negative is an error or the deadline; positive is a chunk that
    // didn't fit. A page of exactly kMaxLinesPageBytes still passes.
    ok = got == 0;
  }
  if (ok) *lines = base::SplitLines(text);
  if (!ok) soup_session_abort(session);
  if (body) g_object_unref(body);
  g_object_unref(message);
  g_object_unref(session);
  return ok;
}

bool HttpDownload(const std::string& url, const std::string& path, int stallSeconds,
                  uint64_t maxBytes) {
  SoupSession* session =
      soup_session_new_with_options("timeout", stallSeconds, "idle-timeout", stallSeconds, nullptr);
  SoupMessage* message = url.empty() ? nullptr : soup_message_new("GET", url.c_str());
  bool ok = false;
  if (message) {
    soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    GInputStream* body = soup_session_send(session, message, nullptr, nullptr);
    if (body && SOUP_STATUS_IS_SUCCESSFUL(soup_message_get_status(message))) {
      // Opened only after a 2xx answer, so a refused request creates no file.
      FILE* file = std::fopen(path.c_str(), "wb");
      if (file) {
        char chunk[64 * 1024];
        gssize got = 0;
        bool written = true;
        uint64_t total = 0;
        GError* error = nullptr;
        while (written &&
               (got = g_input_stream_read(body, chunk, sizeof chunk, nullptr, &error)) > 0) {
          total += static_cast<uint64_t>(got);
          // Counted before writing: with maxBytes 100000 and two chunks of 65536, the total of
          // 131072 stops the second from being written.
          written =
              total <= maxBytes && std::fwrite(chunk, 1, got, file) == static_cast<size_t>(got);
        }
        // fclose comes first so that it runs in every case; it also reports buffered data that
        // couldn't be written.
        ok = std::fclose(file) == 0 && written && got == 0;
        if (error) g_error_free(error);
        if (!ok) std::remove(path.c_str());
      }
    }
    // Closing an unfinished body would read the rest of it to keep the connection: drop the
    // connection instead.
    if (!ok) soup_session_abort(session);
    if (body) g_object_unref(body);
    g_object_unref(message);
  }
  g_object_unref(session);
  return ok;
}

std::string AppDataFolder() {
  gchar* folder = g_build_filename(g_get_user_data_dir(),
                                   g_get_prgname() ? g_get_prgname() : "launcher", nullptr);
  g_mkdir_with_parents(folder, 0700);
  std::string result = folder;
  g_free(folder);
  return result;
}

bool FirstAdapterAddress(std::array<uint8_t, 6>* address) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if (entry->ifa_flags & IFF_LOOPBACK) continue;
    auto* link = reinterpret_cast<sockaddr_ll*>(entry->ifa_addr);
    // A shorter address can't fill the six bytes; `address` stays untouched unless an entry
    // qualifies.
    if (link->sll_halen < 6) continue;
    std::memcpy(address->data(), link->sll_addr, 6);
    found = true;
  }
  freeifaddrs(list);
  return found;
}

bool StartProcess(const std::string& path) {
  gchar* argv[] = {const_cast<gchar*>(path.c_str()), nullptr};
  return g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace framework
