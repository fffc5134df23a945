// The slot 3 placeholder card: its ROM cleared to zeros when the card starts.
#include "core/hardware/io_card_slot3.h"

namespace kestrodyn::hardware {

void IOCardSlot3::Init(int slot) {
  IOCard::Init(slot);
  for (int i = 0; i < kROMWords; i++) SetROMWord(i, 0);
  Log("Initialising...");
}

std::shared_ptr<IOCardSlot3> NewIOCardSlot3() { return std::make_shared<IOCardSlot3>(); }

}  // namespace kestrodyn::hardware
