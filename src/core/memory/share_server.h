// What a slot's share service needs of the socket server that carries it. The fast socket server implements
// it; the memory map only sees this interface, so it builds without the network modules.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace kestrodyn::memory {

// One connected user as a request handler sees it. Users are held by shared pointers, so a handler may keep
// hold of one (weak_from_this) past its call.
class ShareUser : public std::enable_shared_from_this<ShareUser> {
 public:
  virtual ~ShareUser() = default;
  virtual const std::string& UserName() const = 0;
  // The user has left, or has ended its side of the connection: what it asked for is no longer wanted.
  virtual bool IsGone() const = 0;
  // The bytes this user has sent, its connection's handshake and its hello included.
  virtual uint64_t BytesReceived() const = 0;
  // Queues a message for this user alone; "buffer full" when over 9000 messages or a few MiB wait.
  virtual Error SendMessage(std::vector<uint8_t> message) = 0;
  // The same for a message that other users may be sent too: the bytes are shared, not copied.
  virtual Error SendShared(std::shared_ptr<const std::vector<uint8_t>> message) = 0;
};

class ShareServer {
 public:
  // A request handler: the sender, the server and the message with its code byte.
  using Handler = std::function<Error(ShareUser& sender, ShareServer& server, std::span<const uint8_t> message)>;

  virtual ~ShareServer() = default;
  virtual void SetMappings(std::map<uint8_t, Handler> mappings) = 0;
  virtual void SetOnConnect(std::function<void(const std::string& name)> f) = 0;
  virtual void SetOnDisconnect(std::function<void()> f) = 0;
  // Opens the port and starts serving; the error when the port cannot be opened (nothing then runs).
  virtual Error Start() = 0;
  // Ends serving and waits for the server's tasks.
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
  // Queues a message for every connected user; never waits.
  virtual void SendToAll(std::vector<uint8_t> message) = 0;
  virtual bool IsOwner(const ShareUser& user) const = 0;
  virtual bool TransferOwnership(const ShareUser& user, const std::string& name) = 0;
  virtual bool IsUserConnected(const std::string& name) const = 0;
};

// Makes a server for a service address ("host:port", or ":port" for the loopback address).
using ShareServerFactory = std::function<std::unique_ptr<ShareServer>(const std::string& service)>;

}  // namespace kestrodyn::memory
