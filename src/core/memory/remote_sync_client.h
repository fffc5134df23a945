// RemoteSyncClient: what the memory map needs of the fast socket client that mirrors a slot to a remote instance.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrodyn::memory {

// What the memory map needs of the fast-socket client that mirrors a slot to
// a remote instance.
class RemoteSyncClient {
 public:
  static constexpr int kConnected = 6;

  virtual ~RemoteSyncClient() = default;
  virtual int State() const = 0;
  virtual int RIndex() const = 0;
  virtual void SetRIndex(int index) = 0;
  // Queues one message for the server; waits while the queue is full.
  virtual void PutOutgoing(std::vector<uint8_t> message) = 0;
};

}  // namespace kestrodyn::memory
