// The names of a set of memory switches, built once per value for the switch path.
#include "core/hardware/memory_flag.h"

#include <array>
#include <atomic>
#include <memory>

namespace kestrodyn::hardware {

namespace {
constexpr int kFlagBits = 13;
}

std::string MemoryFlagString(MemoryFlag f) {
  struct Name {
    MemoryFlag bit;
    const char* text;
    bool whenSet;
  };
  static constexpr std::array<Name, kFlagBits> kNames{{
      {MF_80STORE, "80STORE", true},
      {MF_ALTZP, "ALTZP", true},
      {MF_AUXREAD, "AUXREAD", true},
      {MF_AUXWRITE, "AUXWRITE", true},
      {MF_BANK2, "BANK2", true},
      {MF_HIGHRAM, "HIGHRAM", true},
      {MF_HIRES, "HIRES", true},
      {MF_PAGE2, "PAGE2", true},
      {MF_SLOTC3ROM, "SLOTC3ROM", true},
      {MF_SLOTCXROM, "INTCXROM", false},
      {MF_WRITERAM, "WRITERAM", true},
      {MF_EXPC8ROM, "EXPC8ROM", true},
      {MF_INTC8ROM, "INTC8ROM", true},
  }};
  std::string out;
  for (const Name& n : kNames) {
    if (((f & n.bit) != 0) != n.whenSet) continue;
    if (!out.empty()) out += '|';
    out += n.text;
  }
  return out;
}

const std::string& MemoryFlagText(MemoryFlag f) {
  // Each text is made when its value first comes: a run meets a handful of
  // the 8,192, and building them all cost a program's first end ~10 M
  // instructions. The texts live as long as the process.
  static std::array<std::atomic<const std::string*>, size_t{1} << kFlagBits> table{};
  // Bits beyond the named ones do not change the text.
  const MemoryFlag v = f & (table.size() - 1);
  std::atomic<const std::string*>& cell = table[v];
  const std::string* text = cell.load(std::memory_order_acquire);
  if (text != nullptr) return *text;
  auto made = std::make_unique<const std::string>(MemoryFlagString(v));
  if (cell.compare_exchange_strong(text, made.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
    return *made.release();
  }
  return *text;
}

}  // namespace kestrodyn::hardware
