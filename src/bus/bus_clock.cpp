// The bus lock, the ticker task and the process-wide bus.
#include "bus/bus_clock.h"

#include <exception>

#include "base/console.h"
#include "base/panic.h"
#include "base/thread_name.h"
#include "fmt/kfmt.h"

namespace kestrodyn::bus {

BusClock::BusClock(Clock& clock, TickerFactory tickers) : clock_(clock), tickers_(std::move(tickers)) {
  if (!tickers_) tickers_ = [this](std::chrono::nanoseconds d) { return NewClockTicker(clock_, d); };
}

BusClock::~BusClock() {
  StopClock();
  std::lock_guard<std::recursive_mutex> g(control_);
  retired_.clear();
}

void BusClock::StartClock(std::chrono::nanoseconds period) {
  if (period.count() <= 0) return;
  std::jthread old;
  {
    std::lock_guard<std::recursive_mutex> g(control_);
    clockTime_.store(period.count(), std::memory_order_relaxed);
    old = TakeTicker();
    origin_.store(clock_.NowNanos(), std::memory_order_relaxed);
    auto running = std::make_shared<std::atomic<bool>>(true);
    running_ = running;
    ticking_.store(true, std::memory_order_relaxed);
    tasks_.fetch_add(1, std::memory_order_relaxed);
    thread_ = std::jthread([this, t = tickers_(period), running]() mutable {
      NameThisThread("bus-clock");
      TickerBody(std::move(t), running);
    });
  }
  // Joined outside the control lock: the old task may be in a synchronisation that starts or
  // stops the clock itself.
  if (old.joinable()) old.join();
  kfmt::Println("Start");
}

void BusClock::StopClock() {
  std::jthread old;
  {
    std::lock_guard<std::recursive_mutex> g(control_);
    old = TakeTicker();
  }
  if (old.joinable()) old.join();
}

std::jthread BusClock::TakeTicker() {
  JoinRetired();
  if (!thread_.joinable()) return {};
  ticking_.store(false, std::memory_order_relaxed);
  // Once stopped, the task no longer waits for the bus lock, so joining it is bounded even
  // when the caller holds that lock.
  running_->store(false, std::memory_order_relaxed);
  running_.reset();
  {
    // A task waiting for the bus lock sees the stop.
    std::lock_guard<std::mutex> g(state_);
  }
  released_.notify_all();
  std::jthread t = std::move(thread_);
  thread_ = std::jthread();
  kfmt::Println("Stop");
  if (t.get_id() == std::this_thread::get_id()) {
    retired_.push_back(std::move(t));
    return {};
  }
  return t;
}

void BusClock::StartDefault() { StartClock(ClockTime()); }

void BusClock::JoinRetired() {
  for (auto it = retired_.begin(); it != retired_.end();) {
    if (it->get_id() == std::this_thread::get_id()) {
      ++it;
      continue;
    }
    it->join();
    it = retired_.erase(it);
  }
}

void BusClock::TickerBody(std::unique_ptr<Ticker> ticker, std::shared_ptr<std::atomic<bool>> running) {
  while (running->load(std::memory_order_relaxed)) {
    try {
      if (ticker->TakeTick()) {
        SyncWhile(*running);
        continue;
      }
    } catch (const std::exception& e) {
      ProcessLog(std::string("bus clock: ") + e.what());
    } catch (...) {
      ProcessLog("bus clock: unknown fault");
    }
    // A stop is seen within a period: the ticker wakes only when its tick is due.
    clock_.Sleep(ticker->UntilNext());
  }
  tasks_.fetch_sub(1, std::memory_order_relaxed);
}

bool BusClock::Acquire(const std::atomic<bool>* running) {
  std::unique_lock<std::mutex> g(state_);
  if (held_) {
    if (running != nullptr) lockWaiters_.fetch_add(1, std::memory_order_relaxed);
    released_.wait(g, [&] { return !held_ || (running != nullptr && !running->load(std::memory_order_relaxed)); });
    if (running != nullptr) lockWaiters_.fetch_sub(1, std::memory_order_relaxed);
    if (held_) return false;
  }
  held_ = true;
  return true;
}

void BusClock::Release() {
  {
    std::lock_guard<std::mutex> g(state_);
    held_ = false;
  }
  released_.notify_all();
}

void BusClock::Locked(const std::function<void()>& f) {
  if (owner_.load(std::memory_order_relaxed) == std::this_thread::get_id())
    throw Panic("bus lock taken again by the task that holds it");
  Acquire(nullptr);
  RunLocked(f);
}

void BusClock::RunLocked(const std::function<void()>& f) {
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  struct Freed {
    BusClock& bus;
    ~Freed() {
      bus.owner_.store(std::thread::id(), std::memory_order_relaxed);
      bus.Release();
    }
  } freed{*this};
  if (f) f();
}

void BusClock::SyncWhile(const std::atomic<bool>& running) {
  // Waits for the lock only while the clock runs, so a stop never waits on a held bus lock.
  if (!Acquire(&running)) return;
  RunLocked([this] {
    if (auto cb = syncCallback_.Get()) (*cb)();
  });
}

void BusClock::Sync() {
  Locked([this] {
    if (!syncCallback_.IsSet()) return;
    if (auto cb = syncCallback_.Get()) (*cb)();
  });
}

void BusClock::SyncDo(const std::function<void()>& f) { Locked(f); }

BusClock& Bus() {
  static BusClock bus;
  return bus;
}

}  // namespace kestrodyn::bus
