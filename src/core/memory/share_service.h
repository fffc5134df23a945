// Slot sharing: streams a slot's memory changes and audio to the users connected to its socket server, sends
// snapshots, applies users' input writes through their paddle profiles and lets the owner type, halt, hand on
// ownership and pick profiles.
//
//   auto share = NewShareService(mm, factory);   // factory: makes the socket server (fastserv)
//   if (Error e = share->Start(control, slot, 8580 + slot)) ...   // the port could not be opened
//   ...                                          // writes of the slot reach users in "B" batches every 5 ms
//   share->Stop();
//
// Wire messages (code byte, payload): to users "B" batches, "A" snapshot, "E" audio, "N"/"P"/0x00 replies;
// from users "D" input write, "@" snapshot request, and for the owner "M", "O", "Q", "S". What only this side
// sends is dropped when a user sends it.
//
// A snapshot is made on a task of the service's own, once per change of the slot, and answers everyone who asks
// until the next change; a user's bytes pay for the host CPU a new one costs (kCPUPerByte each).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "core/memory/change_ring.h"
#include "core/memory/memory_change.h"
#include "core/memory/memory_range.h"
#include "core/memory/share_control.h"
#include "core/memory/share_server.h"

namespace kestrodyn::memory {

class MemoryMap;

// Paddle profiles: a user's paddle cell -> the shared slot's cell that receives it (0: dropped).
using PaddleRoutes = std::map<int, int>;
const std::map<std::string, PaddleRoutes>& PROFILES();
// The profile name for a name or its long alias (PADDLE0 ... JOYSTICK1, PADDLENONE); empty when unknown.
std::string CanonicalProfile(const std::string& name);

class ShareService {
 public:
  static constexpr size_t kInChannelRoom = ChangeRing::kRoom;
  static constexpr size_t kMaxBlockWords = 65535;
  static constexpr size_t kMaxTypedText = 1024;
  static constexpr size_t kMaxBatchBytes = 1 << 20;
  static constexpr auto kTick = std::chrono::milliseconds(5);
  // With nobody connected the sender looks this seldom; a connection or a full queue wakes it at once.
  static constexpr auto kAloneTick = std::chrono::seconds(1);
  // A user gets at most one snapshot in this time.
  static constexpr auto kSnapshotInterval = std::chrono::seconds(1);
  // The host CPU that a byte a user sends pays for: a new snapshot is made only for users whose bytes cover
  // what the last one cost.
  static constexpr auto kCPUPerByte = std::chrono::milliseconds(5);
  // Built-in users and their profiles, before anyone connects.
  static constexpr const char* kBuiltinUser0 = "player0";
  static constexpr const char* kBuiltinUser1 = "player1";

  ShareService(MemoryMap& mm, ShareServerFactory factory, Clock& clock = SystemClock());
  ~ShareService();
  ShareService(const ShareService&) = delete;
  ShareService& operator=(const ShareService&) = delete;

  // Starts or restarts sharing; an error (and nothing installed) when the port cannot be opened.
  Error Start(std::shared_ptr<ShareControl> sc, int slotid, int port);
  void Stop();
  // The slot's change logger: an enqueue on the writer's task that never waits long, and not at all while no
  // sender runs. The memory map queues the slot's writes on the same ring without the call.
  void Post(const MemoryChange& change);
  void Audio(int c, int rate, bool bytepacked, const std::vector<uint64_t>& indata);
  void OnConnect(const std::string& name);
  void OnDisconnect();

  Error MemHandler(ShareUser& user, ShareServer& s, std::span<const uint8_t> message);
  Error FullHandler(ShareUser& user, ShareServer& s, std::span<const uint8_t> message);
  Error OwnershipHandler(ShareUser& user, ShareServer& s, std::span<const uint8_t> message);
  Error ControlHandler(ShareUser& user, ShareServer& s, std::span<const uint8_t> message);
  Error CommandHandler(ShareUser& user, ShareServer& s, std::span<const uint8_t> message);
  Error ExecHandler(ShareUser& user, ShareServer& s, std::span<const uint8_t> message);

  int Connections() const { return connections_.load(); }
  std::string ProfileOf(const std::string& user) const;
  // Changes dropped because the queue stayed full or no sender ran.
  uint64_t Dropped() const;
  // Changes taken off the queue by the sender.
  uint64_t Taken() const { return taken_.load(std::memory_order_relaxed); }
  // Snapshots made so far, each from a Freeze of the slot.
  uint64_t SnapshotsMade() const { return snapshotsMade_.load(std::memory_order_relaxed); }
  ShareServer* Server() { return s_.get(); }

 private:
  struct Typing {
    bool halt;
    std::string text;
  };
  void BusyBee();
  void AddToBatch(const ChangeRing::Entry& change, std::vector<uint8_t>& batch, uint32_t& count);
  void Flush(std::vector<uint8_t>& batch, uint32_t& count);
  void Typist();
  void Snapshotter(std::stop_token stop);
  void Spoke();
  void ForgetSnapshot();
  void Changed() { generation_.fetch_add(1, std::memory_order_acq_rel); }
  struct Account {
    std::weak_ptr<const ShareUser> user;
    int64_t spent = 0;  // nanoseconds of host CPU its snapshots cost
  };
  // The user's account, and the host CPU it may still spend in nanoseconds; snapshotMu_ held.
  Account& AccountLocked(const ShareUser& user);
  int64_t CreditLocked(const ShareUser& user);
  Error QueueTyping(ShareUser& user, ShareServer& s, std::span<const uint8_t> message, bool halt);
  void StopSender();
  // The slot's hints, for the sender's test and the writers' page filter.
  void RefreshHints();
  bool InHints(int offset) const;
  ChangeRing& Ring();
  void UninstallLoggers();

  MemoryMap& mm_;
  ShareServerFactory factory_;
  Clock& clock_;
  std::unique_ptr<ShareServer> s_;
  int port_ = 0;
  std::atomic<int> slotid_{0};
  std::atomic<std::shared_ptr<ShareControl>> sc_;  // read by the connection tasks and the typist
  std::atomic<int> connections_{0};

  mutable std::mutex mapperMu_;
  std::map<std::string, std::string> mapper_;

  // InChannel: the slot's ring in the memory map.
  std::atomic<ChangeRing*> ring_{nullptr};
  std::atomic<bool> senderRunning_{false};
  std::atomic<uint64_t> taken_{0};
  std::vector<MemoryRange> hints_;  // the sender's (and Start's before the sender runs)
  std::jthread sender_;

  // Moves on with every change of the slot that the share sees: a snapshot stands for the slot while it holds.
  std::atomic<uint64_t> generation_{0};
  std::atomic<uint64_t> snapshotsMade_{0};
  std::atomic<bool> someoneAsks_{false};  // asking_ is not empty
  std::mutex snapshotMu_;  // guards the fields below; never held while a snapshot is made
  std::condition_variable_any snapshotWanted_;
  std::shared_ptr<const std::vector<uint8_t>> snapshot_;  // the last "A" message, kept while users are connected
  uint64_t snapshotGeneration_ = 0;
  int64_t snapshotCost_ = 0;  // host CPU the last one took, in nanoseconds
  std::vector<std::weak_ptr<ShareUser>> asking_;  // users waiting for a snapshot newer than snapshot_
  bool askingChanged_ = false;  // a user asked, or one who waits spoke, since the snapshotter last looked
  std::map<std::string, int64_t> answered_;  // when each user last got a snapshot
  std::map<const ShareUser*, Account> accounts_;
  std::jthread snapshotter_;

  std::mutex typeMu_;
  std::condition_variable typeReady_;
  std::deque<Typing> typing_;
  bool typistStop_ = false;
  std::jthread typist_;
};

std::unique_ptr<ShareService> NewShareService(MemoryMap& mm, ShareServerFactory factory, Clock& clock = SystemClock());

}  // namespace kestrodyn::memory
