// One user connected to the fast socket server: its name, its own outgoing queue and its connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/share_server.h"
#include "linkweave/client/line_socket.h"
#include "linkweave/client/message_queue.h"

namespace kestrodyn::fastserv {

class Client final : public memory::ShareUser {
 public:
  static constexpr size_t kQueueRoom = 10000;
  static constexpr size_t kQueueLimit = 9000;

  Client(std::string name, std::unique_ptr<lwclient::LineSocket> conn, std::string token, int64_t now);

  const std::string& UserName() const override { return Name; }
  Error SendMessage(std::vector<uint8_t> message) override;
  // Ends the connection; the user's task sees it at its next turn.
  void Close();
  bool IsClosed() const { return closed_.load(std::memory_order_relaxed); }

  const std::string Name;
  // Messages waiting to be written to this user (what the user will receive).
  lwclient::MessageQueue Incoming{kQueueRoom};
  // MD5 of the name and both addresses; identifies the connection, never a secret.
  const std::string Token;
  std::atomic<int64_t> LastActive;
  const std::unique_ptr<lwclient::LineSocket> Conn;

 private:
  std::atomic<bool> closed_{false};
};

}  // namespace kestrodyn::fastserv
