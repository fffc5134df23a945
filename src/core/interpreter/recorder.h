// The session recorder of a slot: logged writes, processor snapshots, paging and video flags and sound, turned
// by a poller task into timed chunks of blocks, written as block files or kept in memory for rewinding.
//
//   auto r = interpreter::NewRecorder(interp, "/local/video001.rec", {});  // folder made; "" keeps blocks in memory
//   (*r)->Start();   // "FUL" and "CPU" chunks first; the slot's writes now reach Receive
//   (*r)->Stop();    // closing snapshot, last block completed; GetMemBlocks() holds the last 500 blocks
//
// A chunk: delay (3 bytes, µs since the previous timed chunk), L (3), one transport frame, L again. Delays
// beyond 24 bits are carried by filler "BMU" chunks with no records in front of the chunk.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "core/interfaces/countable.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/change_ring.h"
#include "core/memory/memory_change.h"
#include "linkweave/link_weave_bundle.h"

namespace kestrodyn {
class Clock;
}
namespace kestrodyn::memory {
class ChangeRing;
class MemoryMap;
}

namespace kestrodyn::interpreter {

class Interpreter;

inline constexpr int64_t kRecorderSnapshotCycles = 102'300;
inline constexpr size_t kRecorderBlockSize = 0x40000;
inline constexpr size_t kRecorderMemBlocks = 500;
inline constexpr int64_t kRecorderMaxDelay = 0xFFFFFF;
// The most writes of the slot that one "BMU" chunk holds.
inline constexpr size_t kRecorderRunWrites = 4096;

// One event on its way to the poller. Plain words for the common kinds, so that queueing a one-word write
// allocates nothing; a run of words or a sample buffer owns its words.
struct RecorderEvent {
  enum class Kind : uint8_t { cpu, mem, audio, memmode, vidmode };
  Kind kind = Kind::mem;
  bool bytepacked = false;
  int8_t nv = 0;  // mem: words in v (new, old), or -1 when words holds them
  int32_t count = 0, rate = 0;
  int64_t global = 0;
  // The slot's record ring position when the event was queued: the writes before it come first.
  size_t mark = 0;
  // mem: new, old; memmode/vidmode: last, new.
  std::array<uint64_t, 2> v{};
  // cpu: PC, P, SP, A, X, Y, video flags, memory flags, speed; audio: the samples; mem: a run's words.
  std::unique_ptr<std::vector<uint64_t>> words{};
};

// The queue between the event producers (any task) and the poller. A producer takes the lock for one append
// into storage that keeps its room; the poller takes all waiting events at once by swapping. The slot's
// writes themselves go into its record ring; each event is marked with the ring's position.
class RecorderEventStream {
 public:
  explicit RecorderEventStream(memory::ChangeRing& ring);
  void Put(RecorderEvent&& e);
  // Moves every waiting event, oldest first, into out (emptied first).
  void TakeAll(std::vector<RecorderEvent>& out);
  // A hint without the lock.
  bool CanGet() const { return size_.load(std::memory_order_relaxed) != 0; }

 private:
  memory::ChangeRing& ring_;
  std::mutex mu_;
  std::vector<RecorderEvent> events_;
  std::atomic<size_t> size_{0};
};

class Recorder final : public interfaces::Countable, public std::enable_shared_from_this<Recorder> {
 public:
  Recorder(Interpreter& source, const std::string& folder, interfaces::ByteBlocks blocks);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // withTask false leaves the poller to the caller (Drain), for tests that drive time by hand.
  void Start(bool withTask = true);
  void Stop();
  bool IsRecording() const { return running_.load(std::memory_order_relaxed); }
  void SetVidMode(int64_t mode);
  void SetMemMode(int64_t mode);
  void LogCPU();
  void Receive(const memory::MemoryChange& change);
  void ReceiveRawAudio(int count, int rate, bool packed, const std::vector<uint64_t>& words);
  void WriteBlock(int64_t delay, const linkweave::LinkWeaveBundle& bundle);
  void CommitBlock();
  Error FreezeInitial();
  void Out(const std::vector<uint8_t>& bytes) { blockbuffer_.insert(blockbuffer_.end(), bytes.begin(), bytes.end()); }
  // Turns every queued event and every write waiting in the slot's record ring into chunks, in the order
  // they came; returns how many it took. The time of the batch is read once, at its first timed chunk.
  size_t Drain();

  // Countable
  void AdjustClock(int64_t) override {}
  void Decrement(int64_t) override {}
  std::string ImA() override { return "RECORDER"; }
  void Increment(int64_t cycles) override;
  // The cycles up to the next snapshot: until it falls due they can be handed over in one call.
  int64_t Horizon() override { return std::max<int64_t>(kRecorderSnapshotCycles - accCycles_, 1); }

  // The completed blocks, oldest first.
  interfaces::ByteBlocks GetMemBlocks() const;
  const std::vector<uint8_t>& BlockBuffer() const { return blockbuffer_; }
  int64_t BlockNum() const { return blocknum_; }
  int64_t AccCycles() const { return accCycles_; }
  // The error of a failed block write ("" while none), after which the recording stopped.
  std::string WriteError() const;
  // Points the recorder at a folder, emptied of blocks, numbering files from blocknum.
  void Redirect(const std::string& folder, int64_t blocknum);

 private:
  friend Result<std::shared_ptr<Recorder>> NewRecorder(Interpreter&, const std::string&, interfaces::ByteBlocks);
  void Poll(std::stop_token stop);
  void Convert(RecorderEvent& e);
  // A "BMU" chunk of one change: new values, then old ones.
  void ConvertChange(int64_t global, std::span<const uint64_t> values);
  void AddWrite(int64_t global, uint64_t value, uint64_t old);
  void FlushWrites();
  // Converts the writes of the ring queued before the position; one-word writes in a row share a chunk.
  size_t TakeRing(size_t before);
  // Appends a binary chunk of the id and payload_ through the reused frame buffer.
  void WriteChunk(int64_t delay, const char* id);
  void AppendChunk(int64_t delay, std::span<const uint8_t> frame);
  int64_t TimedDelay();
  void Unhook();
  void Fail(const std::string& text);

  Interpreter& source_;
  memory::MemoryMap& mm_;
  int slot_;
  Clock& clock_;
  memory::ChangeRing& ring_;
  int64_t lastupdate_ = 0, batchNow_ = 0;
  bool clockRead_ = false;
  // The executor's, touched on every instruction it counts: on a line of their own, away from the poller's.
  alignas(64) std::atomic<bool> running_{false};
  int64_t accCycles_ = 0;
  alignas(64) std::string pathname_;
  int64_t blocknum_ = 1;
  std::vector<uint8_t> blockbuffer_;
  std::shared_ptr<RecorderEventStream> muChan_;
  bool usemem_ = true;
  interfaces::ByteBlocks memblocks_;
  std::vector<uint8_t> spare_;  // a dropped block's storage, for the next block
  mutable std::mutex blocksMu_;  // memblocks_, read by other tasks while the poller adds
  int64_t lastmemmode_ = 0, lastvidmode_ = 0;
  bool started_ = false, finished_ = false;
  std::atomic<bool> failed_{false};
  std::string writeError_;
  std::vector<RecorderEvent> work_;
  struct Write {
    int64_t global;
    uint64_t old;
  };
  // The ring's writes waiting for their chunk: their new values already stuffed into runFrame_ up to
  // runEnd_, behind kRunHead bytes of room for the frame's head.
  static constexpr size_t kRunHead = 10;
  std::vector<Write> run_;
  uint8_t* runEnd_ = nullptr;
  std::array<memory::ChangeRing::Entry, 256> taken_;  // the ring's changes taken in one go
  std::vector<uint8_t> payload_, frame_;  // the poller's, reused from chunk to chunk
  std::vector<uint8_t> runFrame_;         // the frame of the run of writes, sized once
  std::jthread poller_;
};

// A recorder for the folder ("" for a live recording kept in memory); the folder is made through the file
// layer. With blocks, the last one is taken back so that new chunks continue it.
Result<std::shared_ptr<Recorder>> NewRecorder(Interpreter& source, const std::string& folder,
                                              interfaces::ByteBlocks blocks);

}  // namespace kestrodyn::interpreter
