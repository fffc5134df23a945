// The process-wide display bus that the front end sets.
#include "mos6502/display_bus.h"

#include <atomic>

namespace kestrodyn::mos6502 {

namespace {
std::atomic<DisplayBus*> bus{nullptr};
}

void SetDisplayBus(DisplayBus* b) { bus.store(b, std::memory_order_release); }
DisplayBus* GetDisplayBus() { return bus.load(std::memory_order_acquire); }

}  // namespace kestrodyn::mos6502
