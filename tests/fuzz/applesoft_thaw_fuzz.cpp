// Fuzz entry for the Applesoft thaw: any words in the pointer and run-state cells, the program image and the
// records under the ROM give back a program, variables and stacks without a fault or a read outside, and freeze
// again. Each input is a list of writes: a region byte, an index within it and a value, one or eight bytes wide.
#include <array>
#include <cstdint>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "fuzz_thaw.h"

using namespace kestrodyn;

namespace {

// Zero-page cells, the program area, the loop variable and the two stack records.
constexpr std::array<fuzz::ThawRegion, 4> kRegions = {{{0x67, 0x7D}, {0x0801, 0x200}, {0xFD00, 5}, {0xFE00, 0x200}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzSlot<applesoft::DialectApplesoft> slot(applesoft::NewDialectApplesoft());
  if (!slot.ent) return 0;
  fuzz::ThawFromWrites(slot, kRegions, data, size);
  return 0;
}
