// IOCardSlot3: the placeholder card for expansion slot 3, a ROM of zeros and no registers.
#pragma once

#include <memory>

#include "core/hardware/io_card.h"

namespace kestrodyn::hardware {

// The placeholder card for expansion slot 3: a ROM of zeros, no registers.
class IOCardSlot3 : public IOCard {
 public:
  IOCardSlot3() : IOCard("IOCardSlot3") {}
  void Init(int slot) override;
};

std::shared_ptr<IOCardSlot3> NewIOCardSlot3();

}  // namespace kestrodyn::hardware
