// A ticker over the injectable clock.
#include "bus/ticker.h"

#include <algorithm>

namespace kestrodyn::bus {

namespace {

class ClockTicker final : public Ticker {
 public:
  ClockTicker(Clock& clock, int64_t period) : clock_(clock), period_(period > 0 ? period : 1) {
    next_ = clock_.NowNanos() + period_;
  }

  std::chrono::nanoseconds UntilNext() override {
    return std::chrono::nanoseconds(std::max<int64_t>(next_ - clock_.NowNanos(), 1));
  }

  bool TakeTick() override {
    const int64_t now = clock_.NowNanos();
    if (now < next_) return false;
    // Keep the phase, drop what was missed.
    next_ += period_ * ((now - next_) / period_ + 1);
    return true;
  }

 private:
  Clock& clock_;
  int64_t period_;
  int64_t next_;
};

}  // namespace

std::unique_ptr<Ticker> NewClockTicker(Clock& clock, std::chrono::nanoseconds period) {
  return std::make_unique<ClockTicker>(clock, period.count());
}

void WaitTick(Ticker& ticker, Clock& clock) {
  while (!ticker.TakeTick()) clock.Sleep(ticker.UntilNext());
}

}  // namespace kestrodyn::bus
