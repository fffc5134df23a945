// Periodic ticks for the frame loop and the bus clock: at most one tick is pending, so a slow
// taker gets no burst of ticks afterwards.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/clock.h"

namespace kestrodyn::bus {

class Ticker {
 public:
  virtual ~Ticker() = default;
  // Takes the pending tick; false when none is due yet. Never blocks.
  virtual bool TakeTick() = 0;
  // How long a taker may sleep before the next tick can be due; a ticker that cannot tell says 1 ms.
  virtual std::chrono::nanoseconds UntilNext() { return std::chrono::milliseconds(1); }
};

// Makes the ticker of one clock start; tests pass their own.
using TickerFactory = std::function<std::unique_ptr<Ticker>(std::chrono::nanoseconds period)>;

// Ticks every period of the clock's time, from the moment it is made; ticks missed while
// nobody took them are dropped.
std::unique_ptr<Ticker> NewClockTicker(Clock& clock, std::chrono::nanoseconds period);

// Ticks at grid() + k periods, the grid read at every look, so that ticks move with a grid that moves (a clock
// followed that was restarted); the first tick is the first grid point after the moment it is made, and ticks
// missed while nobody took them are dropped.
std::unique_ptr<Ticker> NewGridTicker(Clock& clock, std::chrono::nanoseconds period, std::function<int64_t()> grid);

// Blocks until the ticker ticks, sleeping on the clock until the tick is due.
void WaitTick(Ticker& ticker, Clock& clock);

}  // namespace kestrodyn::bus
