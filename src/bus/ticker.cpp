// A ticker over the injectable clock.
#include "bus/ticker.h"

#include <algorithm>
#include <utility>

namespace kestrodyn::bus {

namespace {

// Two tickers share one contract: TakeTick compares the clock with a due time and UntilNext gives
// the sleep until it, which WaitTick alternates. One stores its next due time, while the other
// stores when it last ticked and derives the due time from the grid on each call.
class ClockTicker final : public Ticker {
 public:
  ClockTicker(Clock& clock, int64_t period) : clock_(clock), period_(period > 0 ? period : 1) {
    next_ = clock_.NowNanos() + period_;
  }

  std::chrono::nanoseconds UntilNext() override {
    // At least 1 ns, even when the tick is overdue.
    return std::chrono::nanoseconds(std::max<int64_t>(next_ - clock_.NowNanos(), 1));
  }

  bool TakeTick() override {
    // With period 10, next_ 100 and now 125, next_ moves on by 10 * (2 + 1) to 130; the ticks at
    // 110 and 120 are lost.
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

class GridTicker final : public Ticker {
 public:
  GridTicker(Clock& clock, int64_t period, std::function<int64_t()> grid)
      : clock_(clock), period_(period > 0 ? period : 1), grid_(std::move(grid)), last_(clock_.NowNanos()) {}

  std::chrono::nanoseconds UntilNext() override {
    return std::chrono::nanoseconds(std::max<int64_t>(NextAfter(last_) - clock_.NowNanos(), 1));
  }

  bool TakeTick() override {
    const int64_t now = clock_.NowNanos();
    if (now < NextAfter(last_)) return false;
    // The time of taking, not the grid point, so points already passed are skipped.
    last_ = now;
    return true;
  }

 private:
  // The first grid point after t.
  int64_t NextAfter(int64_t t) const {
    const int64_t g = grid_ ? grid_() : 0;
    // Negative when the grid has moved past t. With g 100, t 95 and period 10, below is -1 and the
    // result 100; plain division would give 110.
    const int64_t d = t - g;
    const int64_t below = d >= 0 ? d / period_ : -((-d + period_ - 1) / period_);  // floor(d / period)
    return g + (below + 1) * period_;
  }

  Clock& clock_;
  int64_t period_;
  std::function<int64_t()> grid_;
  int64_t last_;
};

}  // namespace

std::unique_ptr<Ticker> NewGridTicker(Clock& clock, std::chrono::nanoseconds period, std::function<int64_t()> grid) {
  return std::make_unique<GridTicker>(clock, period.count(), std::move(grid));
}

std::unique_ptr<Ticker> NewClockTicker(Clock& clock, std::chrono::nanoseconds period) {
  return std::make_unique<ClockTicker>(clock, period.count());
}

void WaitTick(Ticker& ticker, Clock& clock) {
  while (!ticker.TakeTick()) clock.Sleep(ticker.UntilNext());
}

}  // namespace kestrodyn::bus
