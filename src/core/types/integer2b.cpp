// An Integer2b written to and read from a slot's memory, and its text.
#include "core/types/integer2b.h"

#include "core/types/slot_bytes.h"
#include "utils/number.h"

namespace kestrodyn::types {

std::string Integer2b::String() const { return utils::IntToStr(GetValue()); }

void Integer2b::WriteMemory(memory::MemoryMap& mm, int slot, int addr) const {
  PokeBytes(mm, slot, addr, std::array{hi, lo});
}

void Integer2b::ReadMemory(memory::MemoryMap& mm, int slot, int addr) {
  const auto b = PeekBytes<2>(mm, slot, addr);
  hi = b[0];
  lo = b[1];
}

}  // namespace kestrodyn::types
