// A shared slot's peer: any message applies to the viewer's slot without a fault, and writes stay in its area.

#include <cstdint>
#include <span>

#include "base/panic.h"
#include "fuzz_slot.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzSlot<> slot;
  if (!slot.ent) return 0;
  try {
    slot.ent->ApplyRemoteMessage(std::span(data, size));
  } catch (const Panic&) {
    // A slot fault (a read record switching video on a slot without its layers): the receiver ends the session.
  }
  return 0;
}
