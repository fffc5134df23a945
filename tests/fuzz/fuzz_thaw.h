// The common body of the thaw targets: a slot's words set from a list of writes, the dialect's thaw run over them,
// every variable and the program read back, and a freeze. Each write is a region byte, an index within the region
// and a value, one or eight bytes wide; the regions are zeroed first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/types/var_manager.h"
#include "fuzz_input.h"
#include "fuzz_slot.h"

namespace kestrodyn::fuzz {

struct ThawRegion {
  int start, size;
};

template <class D>
void ThawFromWrites(FuzzSlot<D>& slot, std::span<const ThawRegion> regions, const uint8_t* data, size_t size) {
  for (const ThawRegion& r : regions)
    for (int i = 0; i < r.size; ++i) slot.mm->WriteInterpreterMemorySilent(0, r.start + i, 0);
  FuzzInput in(data, size);
  while (in.Remaining() >= 4) {
    const ThawRegion& r = regions[in.Byte() % regions.size()];
    const int index = static_cast<int>(in.Unsigned(2) % static_cast<uint64_t>(r.size));
    const uint64_t value = in.Unsigned((in.Byte() & 1) ? 8 : 1);
    slot.mm->WriteInterpreterMemorySilent(0, r.start + index, value);
  }
  slot.dialect->PostThaw(*slot.ent);
  if (auto vm = slot.ent->GetLocal()) {
    for (const auto& name : vm->GetVarNames()) (void)vm->Get(name);
    for (const auto& name : vm->GetVarNamesIndexed()) (void)vm->Dimensions(name);
  }
  (void)slot.ent->GetCode().String();
  slot.dialect->PreFreeze(*slot.ent);
}

// The words just past the slot's 64 K, marked before a thaw and checked after it: a thaw writes none of them.
inline constexpr int kBeyondSlot = 0x10000;
inline constexpr int kBeyondWords = 0x200;
inline constexpr uint64_t kBeyondMark = 0x5A5A;

template <class D>
void MarkBeyondSlot(FuzzSlot<D>& slot) {
  for (int i = 0; i < kBeyondWords; ++i) slot.mm->WriteInterpreterMemorySilent(0, kBeyondSlot + i, kBeyondMark);
}

template <class D>
bool BeyondSlotChanged(FuzzSlot<D>& slot) {
  for (int i = 0; i < kBeyondWords; ++i)
    if (slot.mm->ReadInterpreterMemorySilent(0, kBeyondSlot + i) != kBeyondMark) return true;
  return false;
}

}  // namespace kestrodyn::fuzz
