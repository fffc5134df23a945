// The names of a set of memory switches, built once per value for the switch path.
#include "core/hardware/memory_flag.h"

#include <array>
#include <vector>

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
  static const std::vector<std::string> table = [] {
    std::vector<std::string> t(size_t{1} << kFlagBits);
    for (MemoryFlag v = 0; v < t.size(); v++) t[v] = MemoryFlagString(v);
    return t;
  }();
  // Bits beyond the named ones do not change the text.
  return table[f & (table.size() - 1)];
}

}  // namespace kestrodyn::hardware
