// A small HTTP server on 127.0.0.1 for the network tests: each path has its own behaviour,
// including hostile ones (stalling, cutting the connection, endless bodies).
#pragma once

#include <winsock2.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace wine_test {

// Binds `sock` to a free port on 127.0.0.1 and returns that port.
int BindToFreeLoopbackPort(SOCKET sock);

class LoopbackServer {
 public:
  // Answers a request for a path through its connected socket; the server closes it after.
  using Handler = std::function<void(SOCKET client, LoopbackServer* server)>;

  explicit LoopbackServer(std::map<std::string, Handler> routes);
  ~LoopbackServer();

  int port() const { return m_port; }
  std::string Url(const std::string& path) const;
  // Blocks a stalling handler until the server shuts down or `seconds` pass.
  void Stall(int seconds);
  // Blocks a handler for `milliseconds`; false when the server shuts down meanwhile.
  bool Pause(int milliseconds);

  static void Send(SOCKET client, const std::string& bytes);
  // A complete answer with a Content-Length.
  static Handler Answer(int status, const std::string& body, const std::string& headers = "");

 private:
  void Serve();

  std::map<std::string, Handler> m_routes;
  SOCKET m_listener = INVALID_SOCKET;
  int m_port = 0;
  HANDLE m_stopping = nullptr;
  std::thread m_acceptor;
  std::vector<std::thread> m_clients;
};

}  // namespace wine_test
