// IOCard's slot ROM: set from a profile's image and registered with the slot's memory unit at $Cn00.
#include "core/hardware/io_card.h"

#include "base/str_printf.h"
#include "core/hardware/hardware_host.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::hardware {

IOCard::IOCard(std::string name) : Name(std::move(name)) {}

IOCard::~IOCard() = default;

void IOCard::Done(int slot) { Log("Shutdown for %s in slot %d", Name, slot); }

void IOCard::Init(int slot) {
  Log("Startup for %s in slot %d", Name, slot);
  Slot = slot;
}

void IOCard::SetROM(const std::vector<uint64_t>& data) {
  for (size_t i = 0; i < data.size() && i < kROMWords; i++) memory::Store(rom_[i], data[i]);
}

void IOCard::SetMemory(memory::MemoryMap* m, int slot) {
  mm = m;
  index = slot;
}

void IOCard::LoadROM(HardwareHost& ent, int addr) {
  memory::MemoryMap* m = &ent.GetMemoryMap();
  const int slot = static_cast<int>(ent.GetMemIndex());
  const int n = (addr - 0xC000) / 256;
  const std::string label = StrPrintf("slot%d.rom", n);
  std::vector<uint64_t> words(kROMWords);
  for (int i = 0; i < kROMWords; i++) words[i] = ROM(i);
  auto block = memory::NewMemoryBlockROM(m, (slot % 10) * 0x100000, addr, kROMWords, false, label, words);
  if (n == 3) block->SetState("off");
  m->BlockMapper(slot).Register(block);
  // From here on the block's words are the card's ROM, so SetROM shows at once.
  rom_ = block->mcb.Data[0].data();
  block_ = std::move(block);
  Log("Added rom to mapper for %s at 0x%x", Name, addr);
}

}  // namespace kestrodyn::hardware
