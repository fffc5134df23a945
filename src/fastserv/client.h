// One user connected to the fast socket server: its name, its own outgoing queue and its connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/share_server.h"
#include "linkweave/client/line_socket.h"
#include "fastserv/outbox.h"

namespace kestrodyn::fastserv {

class Client final : public memory::ShareUser {
 public:
  static constexpr size_t kQueueRoom = 10000;
  static constexpr size_t kQueueLimit = 9000;
  // What may wait for a user that reads slowly or not at all, in bytes: past it a message for every user drops
  // the user, and a reply is dropped.
  static constexpr size_t kQueueBytes = 4 << 20;
  // What a user has sent before its hello: the two IPv4 segments of its side of the TCP handshake (SYN with
  // its options, then ACK with timestamps).
  static constexpr uint64_t kHandshakeBytes = 60 + 52;

  Client(std::string name, std::unique_ptr<lwclient::LineSocket> conn, std::string token, int64_t now);

  const std::string& UserName() const override { return Name; }
  bool IsGone() const override;
  uint64_t BytesReceived() const override { return received_.load(std::memory_order_relaxed); }
  // Counts a line the user sent, with its line end.
  void Received(size_t lineBytes) { received_.fetch_add(lineBytes + 1, std::memory_order_relaxed); }
  Error SendMessage(std::vector<uint8_t> message) override;
  Error SendShared(std::shared_ptr<const std::vector<uint8_t>> message) override;
  // Ends the connection; the user's task sees it at its next turn.
  void Close();
  bool IsClosed() const { return closed_.load(std::memory_order_relaxed); }

  const std::string Name;
  // Messages waiting to be written to this user (what the user will receive).
  Outbox Incoming;
  // MD5 of the name and both addresses; identifies the connection, never a secret.
  const std::string Token;
  std::atomic<int64_t> LastActive;
  const std::unique_ptr<lwclient::LineSocket> Conn;

 private:
  std::atomic<bool> closed_{false};
  std::atomic<uint64_t> received_{kHandshakeBytes};
};

}  // namespace kestrodyn::fastserv
