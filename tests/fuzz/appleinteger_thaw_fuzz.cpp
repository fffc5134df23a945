// Fuzz entry for the Integer BASIC thaw: any words in the zero-page pointers and run-state cells, the program area
// under $9600 and the records under the ROM give back a program, variables and stacks without a fault or a write
// past the slot's 64 K, and freeze again. Each input is a list of writes: a region byte, an index within it and a
// value, one or eight bytes wide.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "fuzz_thaw.h"

using namespace kestrodyn;

namespace {

// Zero-page cells, the variable area's start, the top of the program area, the loop variable and the two records.
constexpr std::array<fuzz::ThawRegion, 5> kRegions = {
    {{0x40, 0xC0}, {0x0800, 0x100}, {0x9500, 0x100}, {0xFD00, 5}, {0xFE00, 0x200}}};
constexpr int kBeyond = 0x10000;
constexpr uint64_t kMark = 0x5A5A;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzSlot<appleinteger::DialectAppleInteger> slot(appleinteger::NewDialectAppleInteger());
  if (!slot.ent) return 0;
  for (int i = 0; i < 0x200; ++i) slot.mm->WriteInterpreterMemorySilent(0, kBeyond + i, kMark);
  fuzz::ThawFromWrites(slot, kRegions, data, size);
  for (int i = 0; i < 0x200; ++i)
    if (slot.mm->ReadInterpreterMemorySilent(0, kBeyond + i) != kMark) std::abort();
  return 0;
}
