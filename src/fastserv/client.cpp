// A connected user of the fast socket server.
#include "fastserv/client.h"

namespace kestrodyn::fastserv {

Client::Client(std::string name, std::unique_ptr<lwclient::LineSocket> conn, std::string token, int64_t now)
    : Name(std::move(name)), Token(std::move(token)), LastActive(now), Conn(std::move(conn)) {}

Error Client::SendMessage(std::vector<uint8_t> message) {
  if (!Incoming.TryPush(std::move(message), kQueueLimit + 1)) return Error("buffer full");
  return {};
}

void Client::Close() {
  if (!closed_.exchange(true)) Conn->Shutdown();
}

}  // namespace kestrodyn::fastserv
