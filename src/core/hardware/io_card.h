// IOCard: the base of the peripheral cards, holding the 256-byte slot ROM the memory unit reads in place.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/hardware/slot_card.h"
#include "core/memory/words.h"
#include "log/klog.h"

namespace kestrodyn::memory {
class MemoryBlock;
class MemoryMap;
}  // namespace kestrodyn::memory

namespace kestrodyn::hardware {

// The common base of the cards: a 256-byte slot ROM, one byte per word, that
// the slot's ROM block reads in place once the card has been loaded.
class IOCard : public SlotCard {
 public:
  static constexpr int kROMWords = 256;

  explicit IOCard(std::string name);
  ~IOCard() override;

  std::string CardName() override { return Name; }
  void Done(int slot) override;
  void HandleIO(int, uint64_t&, IOType) override {}
  void Init(int slot) override;
  void LoadROM(HardwareHost& ent, int addr) override;
  // Copies the first 256 words; a shorter list leaves the rest as it was.
  void SetROM(const std::vector<uint64_t>& data) override;
  void SetMemory(memory::MemoryMap* m, int slot);

  // The ROM byte at $Cn00 + i.
  uint64_t ROM(int i) const { return memory::Load(rom_[i & 0xFF]); }
  void SetROMWord(int i, uint64_t v) { memory::Store(rom_[i & 0xFF], v); }

  // A debug line for the card. The log drops every line, so the card's name
  // tag is not built here (cards log on their register path).
  template <class... V>
  void Log(const char* format, const V&... items) const {
    klog::Printf(format, items...);
  }

  std::string Name;
  int Slot = 0;
  memory::MemoryMap* mm = nullptr;
  int index = 0;

 private:
  std::array<memory::WordCell, kROMWords> own_{};
  // Until the card is loaded its own words; then the words of its ROM block.
  memory::WordCell* rom_ = own_.data();
  std::shared_ptr<memory::MemoryBlock> block_;
};

}  // namespace kestrodyn::hardware
