// The back end: the task that owns the slot producer. It builds a producer, runs it under the crash guard, and
// when a fault escapes, reports it (locally; to the service only by consent) and builds a fresh one.
//
//   backend::BackEnd be(*ram);
//   be.Start(noUpdate);                    // the back-end task; the first producer boots slot 0
//   auto p = be.Producer();                // any task: a reference that keeps this producer alive
//   if (be.TakeRebootNeeded()) ...         // the render callback, after a crash
//   mm.Share(n, be.PP(), port);            // waits for a producer, bounded
//   be.Stop(timeout);                      // ends the producer's loop and the task; false when it did not end
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/shared_value.h"

namespace kestrodyn {
class Clock;
}
namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn::core {
class BackEndShareControl;
class Producer;
}  // namespace kestrodyn::core

namespace kestrodyn::backend {

class BackEnd {
 public:
  using PostCallback = std::function<void(int64_t)>;
  using ProducerFactory = std::function<std::shared_ptr<core::Producer>(memory::MemoryMap&, Clock&)>;
  using ProducerLoop = std::function<void(core::Producer&)>;

  // Crashes within the window past this many are not reported.
  static constexpr int kReportLimit = 3;
  static constexpr auto kReportWindow = std::chrono::seconds(60);
  // A producer that dies sooner than this crashed at once: the next one waits, longer each time.
  static constexpr auto kQuickCrash = std::chrono::seconds(2);
  static constexpr auto kFirstBackOff = std::chrono::milliseconds(250);
  static constexpr auto kMostBackOff = std::chrono::seconds(30);
  // How long a replaced producer's readers get before it is destroyed on the back-end task.
  static constexpr auto kRetireWait = std::chrono::seconds(2);

  struct Options {
    Clock* clock = nullptr;       // none: the real clock
    ProducerFactory make{};       // none: NewProducer with the boot command
    ProducerLoop loop{};          // none: the producer's own loop
    std::string crashFolder{};    // none: the user folder's "Crashes"
  };

  explicit BackEnd(memory::MemoryMap& ram);
  BackEnd(memory::MemoryMap& ram, Options o);
  ~BackEnd();
  BackEnd(const BackEnd&) = delete;
  BackEnd& operator=(const BackEnd&) = delete;

  void Start(bool noUpdate, PostCallback post = {});
  // Ends the task within timeout; the last producer is destroyed on it. False when it did not end in time.
  bool Stop(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

  // The back-end task's body: producer after producer until stopped.
  void Run(bool noUpdate, const PostCallback& post);
  // One producer's life: built, prompted, given the post callback, its loop run.
  void RunCore(bool noUpdate, const PostCallback& post);
  void HandleException(std::exception_ptr fault);

  std::shared_ptr<core::Producer> Producer() const { return ProducerMain.Get(); }
  bool TakeRebootNeeded() { return REBOOT_NEEDED.exchange(false, std::memory_order_relaxed); }
  std::shared_ptr<core::BackEndShareControl> PP() const { return VPP; }
  // Producers built so far, and faults handled.
  int Built() const { return built_.load(); }
  int Faults() const { return faults_.load(); }
  bool Stopping() const { return stop_.load(); }

 private:
  // The producer out of ProducerMain, destroyed here once its readers let go (bounded).
  void retire();
  // Sleeps in short steps; false when stopped meanwhile.
  bool pause(std::chrono::nanoseconds d);

  memory::MemoryMap& ram_;
  Clock& clock_;
  Options o_;
  // Readers copy the pointer, so a replaced producer lives until they let go. Written by the back-end task only.
  SharedValue<std::shared_ptr<core::Producer>> ProducerMain;
  std::shared_ptr<core::BackEndShareControl> VPP;
  std::atomic<bool> REBOOT_NEEDED{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  std::atomic<int> built_{0}, faults_{0};
  // The back-end task's own.
  std::deque<int64_t> reported_;
  int quickCrashes_ = 0;
  int64_t builtAt_ = 0;
  std::jthread task_;
};

}  // namespace kestrodyn::backend
