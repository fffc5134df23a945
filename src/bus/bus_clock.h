// The bus: the one lock that keeps a display synchronisation and the drawing of a frame apart,
// and the periodic clock whose ticks run the synchronisation.
//
//   bus::Bus().SetSyncCallback([&] { CopyLayers(); });
//   bus::Bus().StartClock(16666666ns);      // a task now calls Sync on every tick
//   bus::Bus().SyncDo([&] { DrawFrame(); }); // never overlaps a Sync
//   bus::Bus().StopClock();
//
// The lock is not re-entrant: Sync or SyncDo from inside the callback or function that holds
// it raises a Panic instead of deadlocking.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/atomic_callback.h"
#include "base/clock.h"
#include "bus/ticker.h"
#include "mos6502/display_bus.h"

namespace kestrodyn::bus {

class BusClock final : public mos6502::DisplayBus {
 public:
  // An empty factory makes tickers over the clock.
  explicit BusClock(Clock& clock = SystemClock(), TickerFactory tickers = {});
  ~BusClock() override;
  BusClock(const BusClock&) = delete;
  BusClock& operator=(const BusClock&) = delete;

  // Starts, or restarts, the clock; a period of zero or less changes nothing.
  void StartClock(std::chrono::nanoseconds period);
  void StopClock() override;
  // Restarts with the last period; nothing before the first start.
  void StartDefault() override;
  // The synchronisation step under the bus lock.
  void Sync() override;
  // f under the bus lock; the lock is free again when f throws.
  void SyncDo(const std::function<void()>& f);

  void SetSyncCallback(std::function<void()> cb) { syncCallback_.Set(std::move(cb)); }
  std::chrono::nanoseconds ClockTime() const { return std::chrono::nanoseconds(clockTime_.load(std::memory_order_relaxed)); }
  // The clock time the last start's ticks count from: they come a whole number of periods after it.
  int64_t TickOrigin() const { return origin_.load(std::memory_order_relaxed); }
  bool Running() const { return thread_.joinable(); }
  // Whether the clock was started and not stopped since; any task may ask.
  bool Ticking() const { return ticking_.load(std::memory_order_relaxed); }
  // Ticker tasks alive now.
  int TickerTasks() const { return tasks_.load(std::memory_order_relaxed); }
  // Ticker tasks waiting now for the bus lock that another task holds.
  int LockWaiters() const { return lockWaiters_.load(std::memory_order_relaxed); }

 private:
  void Locked(const std::function<void()>& f);
  // f with the lock already held; frees it on the way out.
  void RunLocked(const std::function<void()>& f);
  // Takes the bus lock when it is free, waiting for its release while running holds; false when the clock stopped.
  bool Acquire(const std::atomic<bool>* running);
  void Release();
  void SyncWhile(const std::atomic<bool>& running);
  void TickerBody(std::unique_ptr<Ticker> ticker, std::shared_ptr<std::atomic<bool>> running);
  void JoinRetired();
  // Stops the running task; the thread to join, or none when the task stopped itself.
  std::jthread TakeTicker();

  Clock& clock_;
  TickerFactory tickers_;
  AtomicCallback<void()> syncCallback_;
  std::atomic<int64_t> clockTime_{0};
  std::atomic<int64_t> origin_{0};
  std::atomic<int> tasks_{0};
  std::atomic<bool> ticking_{false};

  // The bus lock: held_ under state_; a release or a stop wakes the tasks waiting for it.
  std::mutex state_;
  std::condition_variable released_;
  bool held_ = false;
  std::atomic<int> lockWaiters_{0};
  std::atomic<std::thread::id> owner_{};

  // Starting and stopping may come from several tasks.
  std::recursive_mutex control_;
  std::shared_ptr<std::atomic<bool>> running_;
  std::jthread thread_;
  // Tasks stopped from their own thread, joined at the next start or stop from another.
  std::vector<std::jthread> retired_;
};

// The process-wide bus; the processor reaches it through SetDisplayBus.
BusClock& Bus();

}  // namespace kestrodyn::bus
