// A connected user of the fast socket server.
#include "fastserv/client.h"

#include <poll.h>

namespace kestrodyn::fastserv {

Client::Client(std::string name, std::unique_ptr<lwclient::LineSocket> conn, std::string token, int64_t now)
    : Name(std::move(name)), Token(std::move(token)), LastActive(now), Conn(std::move(conn)) {}

Error Client::SendMessage(std::vector<uint8_t> message) {
  return SendShared(std::make_shared<const std::vector<uint8_t>>(std::move(message)));
}

Error Client::SendShared(std::shared_ptr<const std::vector<uint8_t>> message) {
  if (!Incoming.TryPush(std::move(message), kQueueLimit + 1, kQueueBytes)) return Error("buffer full");
  return {};
}

bool Client::IsGone() const {
  if (IsClosed()) return true;
  // The peer's end shut: what it sent before may still be buffered, but nobody waits for the answers.
  pollfd p{Conn->Fd(), POLLRDHUP, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}

void Client::Close() {
  if (!closed_.exchange(true)) Conn->Shutdown();
}

}  // namespace kestrodyn::fastserv
