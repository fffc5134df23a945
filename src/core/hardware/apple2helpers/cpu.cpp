// The per-slot processor table.
#include "core/hardware/apple2helpers/cpu.h"

#include <array>
#include <memory>

#include "base/panic.h"
#include "core/hardware/apple2helpers/internal.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"

namespace kestrodyn::apple2helpers {

namespace {

struct CPUEntry {
  std::unique_ptr<mos6502::Core6502> cpu;
  mos6502::SlotInterpreter* owner = nullptr;
  memory::MemoryMap* mm = nullptr;
};
// Touched by the slot's executor, and by the front end's meta keys.
std::array<CPUEntry, detail::kSlots> cpu6502;

}  // namespace

namespace detail {

mos6502::Core6502& GetCPU(SlotAccess& s, mos6502::SlotInterpreter* owner) {
  // A null owner is refused before the table is touched, so the slot keeps the processor it had.
  if (!owner) throw Panic("the slot's interpreter cannot own a processor");
  const int slot = SlotIndex(s.GetMemIndex());
  CPUEntry& e = cpu6502[static_cast<size_t>(slot)];
  // The cached processor is reused only while both the owner and the memory map are the same
  // objects.
  if (e.cpu && e.owner == owner && e.mm == &s.GetMemoryMap()) return *e.cpu;
  // This assignment destroys the slot's former processor, so references and pointers to it must
  // not be used after this call.
  e.cpu = mos6502::NewCore65C02(owner, 0, 0, 0, 0xFFEE, 0, 0x1F8);
  e.owner = owner;
  e.mm = &s.GetMemoryMap();
  mos6502::Core6502& p = *e.cpu;
  p.MemIndex = slot;
  if (!settings::PBState[slot]) {
    p.Inject(0x36, {0xF0, 0xFD});
    p.Inject(0xAA52, {0x02});
    p.Inject(0x3D0, {0x4C, 0xBF, 0x9D, 0x4C, 0x84, 0x9D});
    p.Inject(0x3F2, {0xBF, 0x9D, 0x38, 0x4C, 0x58, 0xFF, 0x4C, 0x65, 0xFF, 0x4C, 0x65, 0xFF, 0x65, 0xFF});
  }
  p.P |= 0x20 | 0x10 | 0x04;
  return p;
}

}  // namespace detail

mos6502::Core6502& GetCPU(interfaces::Interpretable& ent) {
  SlotOf s(ent);
  // The cast gives null for an interpreter of another kind, which the overload above answers with
  // a panic.
  return detail::GetCPU(s, dynamic_cast<mos6502::SlotInterpreter*>(&ent));
}

mos6502::Core6502* SlotCPU(const memory::MemoryMap& mm, int slot) {
  const CPUEntry& e = cpu6502[static_cast<size_t>(detail::SlotIndex(slot))];
  // An entry made for another memory map counts as no processor.
  return e.mm == &mm ? e.cpu.get() : nullptr;
}

void TrashCPU(interfaces::Interpretable& ent) {
  // Emptying the entry first makes the reuse test in GetCPU fail, which forces a new processor.
  cpu6502[static_cast<size_t>(detail::SlotIndex(ent.GetMemIndex()))] = CPUEntry{};
  GetCPU(ent);
}

}  // namespace kestrodyn::apple2helpers
