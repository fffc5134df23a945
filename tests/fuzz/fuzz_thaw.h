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

}  // namespace kestrodyn::fuzz
