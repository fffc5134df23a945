// The fast socket client: the user's side of a shared slot. `Do` advances its state machine one step; `Run`
// (or Start, on a task of its own) steps it until the user asks it to stop.
//
//   FSClient c("localhost", ":8581", "alice");
//   c.OnConnect = [] { ... };
//   c.Start();                          // dial, hello, welcome, then exchange messages
//   c.Outgoing.TryPush({'@', '1'});     // one message to the server
//   auto m = c.Incoming.PopWait(50ms);  // messages no custom handler took
//   c.Stop();
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "core/memory/remote_sync_client.h"
#include "linkweave/client/line_socket.h"
#include "linkweave/client/message_queue.h"

namespace kestrodyn::fsclient {

enum class ClientState : int {
  NewConnection = 0,
  CreatingSocket = 1,
  WaitingForRetry = 2,
  SocketFailure = 3,
  SendingHandshake = 4,
  WaitingForWelcome = 5,
  Connected = 6,
  Error = 7,
  ShutdownRequested = 8,
  DisconnectedByRequest = 9,
  ProtocolError = 10,
};

// "New Connection", "Connected", ... as the states are shown.
const char* StateText(ClientState s);

class FSClient final : public memory::RemoteSyncClient {
 public:
  static constexpr size_t kQueueRoom = 10000;
  static constexpr int kMaxTries = 10;
  static constexpr auto kRetryWait = std::chrono::milliseconds(500);
  // A snapshot of a slot is the largest message a server sends.
  static constexpr size_t kMaxMessage = 32 * 1024 * 1024;

  FSClient(std::string host, std::string service, std::string name, Clock& clock = SystemClock());
  ~FSClient() override;

  // One step; false only once disconnected by request.
  bool Do();
  void Run();
  void Start();
  // Asks for the shutdown and waits for the task.
  void Stop();

  // RemoteSyncClient.
  int State() const override { return static_cast<int>(state_.load()); }
  int RIndex() const override { return rindex_.load(std::memory_order_relaxed); }
  void SetRIndex(int index) override { rindex_.store(index, std::memory_order_relaxed); }
  void PutOutgoing(std::vector<uint8_t> message) override;

  ClientState GetState() const { return state_.load(); }

  const std::string Host, Service, Name;
  std::string Token;  // sent in the hello when not empty
  lwclient::MessageQueue Incoming{kQueueRoom};
  lwclient::MessageQueue Outgoing{kQueueRoom};
  std::atomic<bool> Quit{false};
  std::atomic<bool> ReConnect{false};
  std::atomic<bool> Connected{false};
  std::function<void()> OnConnect;
  // Set before Start: handlers by message code, called on the client's task with the whole message.
  std::map<uint8_t, std::function<void(std::span<const uint8_t>)>> CustomHandler;

 private:
  void Handle(std::vector<uint8_t> message);
  void CountFailure();
  void Send(std::span<const uint8_t> message);
  void Exchange();

  Clock& clock_;
  std::atomic<ClientState> state_{ClientState::NewConnection};
  std::atomic<int> rindex_{0};
  int tries_ = 0;
  std::unique_ptr<lwclient::LineSocket> conn_;
  std::jthread task_;
};

}  // namespace kestrodyn::fsclient
