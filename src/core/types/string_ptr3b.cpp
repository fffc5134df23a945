#include "core/types/string_ptr3b.h"

#include "core/types/slot_bytes.h"
#include "utils/number.h"
#include "utils/utf8.h"

namespace kestrodyn::types {

std::string StringPtr3b::String() const { return utils::IntToStr(GetPointer()); }

void StringPtr3b::WriteMemory(memory::MemoryMap& mm, int slot, int addr) const {
  PokeBytes(mm, slot, addr, std::array{length, hi, lo});
}

void StringPtr3b::ReadMemory(memory::MemoryMap& mm, int slot, int addr) {
  const auto b = PeekBytes<3>(mm, slot, addr);
  length = b[0];
  hi = b[1];
  lo = b[2];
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
