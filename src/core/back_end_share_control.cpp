// The back end's slot controls: a bounded wait for the producer, then the producer's own control.
#include "core/back_end_share_control.h"

#include "base/clock.h"
#include "core/producer.h"

namespace kestrodyn::core {

// With a null clock the system clock is used. Only a reference is kept, so a clock passed in must
// outlive this object.
BackEndShareControl::BackEndShareControl(Clock* clock) : clock_(clock ? *clock : SystemClock()) {}

void BackEndShareControl::SetProducer(std::shared_ptr<Producer> producer) { producer_.store(std::move(producer)); }

// The first load comes before any sleep, so a producer already set costs no delay. Otherwise up to
// 200 sleeps of 50 ms, about 10 seconds, pass before null is returned. The shared pointer handed
// back keeps that producer alive through the caller's call, even if SetProducer replaces it
// meanwhile.
std::shared_ptr<Producer> BackEndShareControl::waitForProducer() {
  auto p = producer_.load();
  for (int n = 0; !p && n < kPolls; n++) {
    clock_.Sleep(kPoll);
    p = producer_.load();
  }
  return p;
}

std::vector<uint8_t> BackEndShareControl::Freeze(int slot) {
  auto p = waitForProducer();
  return p ? p->Freeze(slot) : std::vector<uint8_t>{};
}

void BackEndShareControl::Halt(int slot) {
  if (auto p = waitForProducer()) p->Halt(slot);
}

void BackEndShareControl::InjectCommands(int slot, const std::string& text) {
  if (auto p = waitForProducer()) p->InjectCommands(slot, text);
}

void BackEndShareControl::ResumeTheWorld(int slot) {
  if (auto p = waitForProducer()) p->ResumeTheWorld(slot);
}

void BackEndShareControl::StopTheWorld(int slot) {
  if (auto p = waitForProducer()) p->StopTheWorld(slot);
}

}  // namespace kestrodyn::core
