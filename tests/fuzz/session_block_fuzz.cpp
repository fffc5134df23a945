// Recording blocks from files: any bytes read backwards chunk by chunk and apply to a slot without a fault.

#include <cstdint>
#include <vector>

#include "core/interpreter/player.h"
#include "fuzz_slot.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzSlot<> slot;
  if (!slot.ent) return 0;
  auto p = interpreter::NewPlayer(*slot.ent, "", {std::vector<uint8_t>(data, data + size)}, true);
  if (!p.Ok()) return 0;
  for (int n = 0; n < 10000; n++) {
    auto c = (*p)->Prev();
    if (c.err) break;
    (void)(*p)->Do(c.bundle);
  }
  return 0;
}
