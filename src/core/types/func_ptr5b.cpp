// A DEF FN record's value bytes written to and read from a slot's memory.
#include "core/types/func_ptr5b.h"

#include "core/types/slot_bytes.h"
#include "utils/number.h"

namespace kestrodyn::types {

std::string FuncPtr5b::String() const { return utils::IntToStr(GetPointer()); }

void FuncPtr5b::WriteMemory(memory::MemoryMap& mm, int slot, int addr) const {
  PokeBytes(mm, slot, addr, std::array{hi, lo, vhi, vlo, fb});
}

void FuncPtr5b::ReadMemory(memory::MemoryMap& mm, int slot, int addr) {
  const auto b = PeekBytes<5>(mm, slot, addr);
  hi = b[0];
  lo = b[1];
  vhi = b[2];
  vlo = b[3];
  fb = b[4];
}

}  // namespace kestrodyn::types
