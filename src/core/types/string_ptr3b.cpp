#include "core/types/string_ptr3b.h"

#include "core/types/slot_bytes.h"
#include "utils/number.h"
#include "utils/utf8.h"

namespace kestrodyn::types {

std::string StringPtr3b::String() const { return utils::IntToStr(GetPointer()); }

void StringPtr3b::WriteMemory(memory::MemoryMap& mm, int slot, int addr) const {
  PokeWord(mm, slot, addr, length);
  PokeWord(mm, slot, addr + 1, hi);
  PokeWord(mm, slot, addr + 2, lo);
}

void StringPtr3b::ReadMemory(memory::MemoryMap& mm, int slot, int addr) {
  length = PeekByte(mm, slot, addr);
  hi = PeekByte(mm, slot, addr + 1);
  lo = PeekByte(mm, slot, addr + 2);
}

std::string StringPtr3b::FetchString(memory::MemoryMap& mm, int slot) const {
  std::string text;
  const int base = GetPointer();
  for (int i = 0; i < length; i++) {
    const uint64_t w = PeekWord(mm, slot, base + i);
    utils::AppendUTF8(text, w > 0x10FFFF ? utils::kReplacementChar : static_cast<char32_t>(w));
  }
  return text;
}

}  // namespace kestrodyn::types
