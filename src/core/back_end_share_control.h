// The back end's slot controls for slot sharing: they reach the producer once one exists, waiting for it in
// bounded polls, so sharing can start before the producer is built or while it is rebuilt.
//
//   auto pp = std::make_shared<core::BackEndShareControl>();
//   mm.Share(0, pp, 8580);        // given to slot sharing at once
//   pp->SetProducer(producer);    // when the back end has built its producer
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/share_control.h"

namespace kestrodyn {
class Clock;
}

namespace kestrodyn::core {

class Producer;

class BackEndShareControl final : public memory::ShareControl {
 public:
  static constexpr auto kPoll = std::chrono::milliseconds(50);
  // How many polls a control waits for the producer before it does nothing.
  static constexpr int kPolls = 200;

  explicit BackEndShareControl(Clock* clock = nullptr);
  void SetProducer(std::shared_ptr<Producer> producer);

  // Each waits for the producer like the others; Freeze gives no bytes when none came in time.
  std::vector<uint8_t> Freeze(int slot) override;
  void Halt(int slot) override;
  void InjectCommands(int slot, const std::string& text) override;
  void ResumeTheWorld(int slot) override;
  void StopTheWorld(int slot) override;

 private:
  std::shared_ptr<Producer> waitForProducer();

  Clock& clock_;
  std::atomic<std::shared_ptr<Producer>> producer_;
};

}  // namespace kestrodyn::core
