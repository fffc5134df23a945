// CardFactory: making the peripheral card a profile names, and registering further card kinds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/hardware/slot_card.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::hardware {

// The drive-activity function the I/O chip gives a card: true when a motor
// starts, false when it stops.
using ActivityCallback = std::function<void(bool)>;
using CardConstructor =
    std::function<std::shared_ptr<SlotCard>(memory::MemoryMap* mm, int index, ActivityCallback acb)>;

// Makes the card of the kind named exactly (case and length matter), or none.
std::shared_ptr<SlotCard> CardFactory(const std::string& name, memory::MemoryMap* mm, int index,
                                      ActivityCallback acb);

// Adds a card kind, or replaces the constructor of one; returns the previous
// constructor (empty when there was none).
CardConstructor RegisterCardKind(const std::string& name, CardConstructor make);

}  // namespace kestrodyn::hardware
