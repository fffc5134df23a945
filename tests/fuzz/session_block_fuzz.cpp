// Recording blocks from files: any bytes read backwards chunk by chunk and apply to a slot without a fault.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/interpreter/player.h"
#include "core/memory/memory_map.h"
#include "hardware/test_host.h"
#include "interpreter/test_dialect.h"

using namespace kestrodyn;

namespace {

class StillClock final : public Clock {
 public:
  int64_t NowNanos() override { return now; }
  void Sleep(std::chrono::nanoseconds d) override { now += d.count(); }
  int64_t now = 1'700'000'000'000'000'000;
};

struct Slot {
  Slot() : mm(memory::NewMemoryMap()) {
    apple2helpers::SetClock(clock);
    auto made = interpreter::NewInterpreter("main", std::make_shared<interpreter::testing::TestDialect>(), nullptr,
                                            *mm, 0, "apple2.yaml", &clock);
    if (made) ent = *made;
  }
  StillClock clock;
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<interpreter::Interpreter> ent;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Slot slot;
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
