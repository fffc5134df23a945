#include "core/types/integer2b.h"

#include "core/types/slot_bytes.h"
#include "utils/number.h"

namespace kestrodyn::types {

std::string Integer2b::String() const { return utils::IntToStr(GetValue()); }

void Integer2b::WriteMemory(memory::MemoryMap& mm, int slot, int addr) const {
  PokeWord(mm, slot, addr, hi);
  PokeWord(mm, slot, addr + 1, lo);
}

void Integer2b::ReadMemory(memory::MemoryMap& mm, int slot, int addr) {
  hi = PeekByte(mm, slot, addr);
  lo = PeekByte(mm, slot, addr + 1);
}

}  // namespace kestrodyn::types
