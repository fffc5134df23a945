// A string descriptor in a slot's memory, and the string it points at fetched.
#include "core/types/string_ptr3b.h"

#include <algorithm>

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
  FetchInto(mm, slot, text);
  return text;
}

void StringPtr3b::FetchInto(memory::MemoryMap& mm, int slot, std::string& text) const {
  const int base = GetPointer();
  // Most texts are of plain ASCII in one page of plain memory: copied at once.
  if (static_cast<unsigned>(slot) < memory::kSlots && (base & 0xFF) + length <= 256) {
    if (const memory::WordCell* page = mm.BlockMapper(slot).DirectRead(base >> 8)) {
      const memory::WordCell* words = page + (base & 0xFF);
      text.resize(length);
      int i = 0;
      for (; i < length; i++) {
        const uint64_t w = memory::Load(words[i]);
        if (w >= 0x80) break;
        text[static_cast<size_t>(i)] = static_cast<char>(w);
      }
      if (i == length) return;
    }
  }
  text.clear();
  text.reserve(length);
  for (int i = 0; i < length;) {
    // A page of plain memory is looked up once, as each word's read would find it.
    const int at = (base + i) & 0xFFFF;
    const int run = std::min(length - i, 256 - (at & 0xFF));
    const memory::WordCell* page =
        static_cast<unsigned>(slot) < memory::kSlots ? mm.BlockMapper(slot).DirectRead(at >> 8) : nullptr;
    for (int k = 0; k < run; k++, i++) {
      const uint64_t w = page ? memory::Load(page[(at & 0xFF) + k]) : PeekWord(mm, slot, base + i);
      if (w < 0x80) {
        text += static_cast<char>(w);
      } else {
        utils::AppendUTF8(text, w > 0x10FFFF ? utils::kReplacementChar : static_cast<char32_t>(w));
      }
    }
  }
}

}  // namespace kestrodyn::types
