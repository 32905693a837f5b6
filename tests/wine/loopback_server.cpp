/*
 * Serves canned HTTP answers with one accept thread and one further thread per connection. The
 * constructor binds and listens before it starts the accept loop, and each accepted socket is read
 * up to the end of its request head, matched by path against the routes, handed to the handler and
 * then closed. The event m_stopping is shared by all these threads: setting it ends the accept
 * loop and wakes handlers waiting in Stall or Pause.
 */
#include "loopback_server.h"

#include <windows.h>
#include <ws2tcpip.h>

namespace wine_test {
namespace {

std::string ReadRequestPath(SOCKET client) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const int got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, got);
  }
  // The path lies between the first two spaces: "GET /ok HTTP/1.1" has them at 3 and 7, giving
  // "/ok". Without both spaces the path is empty.
  const size_t start = request.find(' ');
  const size_t end = request.find(' ', start + 1);
  return start == std::string::npos || end == std::string::npos
             ? std::string()
             : request.substr(start + 1, end - start - 1);
}

}  // namespace

int BindToFreeLoopbackPort(SOCKET sock) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int length = sizeof address;
  getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

LoopbackServer::LoopbackServer(std::map<std::string, Handler> routes)
    : m_routes(std::move(routes)), m_stopping(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  m_port = BindToFreeLoopbackPort(m_listener);
  listen(m_listener, SOMAXCONN);
  m_acceptor = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
  // The event is manual-reset, so it stays set and releases every waiting thread, not just one.
  SetEvent(m_stopping);
  // Only the accept thread appends to m_clients, so it must end before the vector is walked below.
  m_acceptor.join();
  closesocket(m_listener);
  for (std::thread& client : m_clients) client.join();
  CloseHandle(m_stopping);
  WSACleanup();
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackServer::Stall(int seconds) {
  WaitForSingleObject(m_stopping, seconds * 1000);
}

bool LoopbackServer::Pause(int milliseconds) {
  return WaitForSingleObject(m_stopping, milliseconds) == WAIT_TIMEOUT;
}

void LoopbackServer::Send(SOCKET client, const std::string& bytes) {
  send(client, bytes.data(), static_cast<int>(bytes.size()), 0);
}

LoopbackServer::Handler LoopbackServer::Answer(int status, const std::string& body,
                                               const std::string& headers) {
  return [=](SOCKET client, LoopbackServer*) {
    Send(client, "HTTP/1.1 " + std::to_string(status) +
                     " Status\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\nConnection: close\r\n" + headers + "\r\n" + body);
  };
}

void LoopbackServer::Serve() {
  while (WaitForSingleObject(m_stopping, 0) == WAIT_TIMEOUT) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_listener, &readable);
    // Waiting at most 100 ms lets the loop see m_stopping even when no client connects.
    timeval wait{0, 100 * 1000};
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
    SOCKET client = accept(m_listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    m_clients.emplace_back([this, client] {
      const auto route = m_routes.find(ReadRequestPath(client));
      if (route != m_routes.end())
        route->second(client, this);
      else
        Answer(404, "")(client, this);
      closesocket(client);
    });
  }
}

}  // namespace wine_test
