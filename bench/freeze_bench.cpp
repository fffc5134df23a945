// Save states of a booted slot: the raw 8 MiB freeze, and a whole .frz save
// (state, compression, YAML, file) and load (file, YAML, checks, restore).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "freeze/freeze_state.h"
#include "hardware/test_host.h"
#include "interpreter/test_dialect.h"

namespace kestrodyn::freeze {
namespace {

// Boots one interpreter in slot 0 on a memory map of its own. If NewInterpreter fails, ent stays
// null, so each benchmark tests it before timing anything.
struct Slot {
  Slot() : mm(memory::NewMemoryMap()) {
    // The factory captures this and hands out the one shared dialect object, so the registration
    // must not outlive the Slot.
    interpreter::RegisterDialect("test", [this] { return dialect; });
    auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml");
    if (made) ent = *made;
  }
  // Runs before any member is destroyed, so the factory is replaced while the dialect it returns
  // still exists.
  ~Slot() { interpreter::RegisterDialect("test", nullptr); }
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<interpreter::testing::TestDialect> dialect = std::make_shared<interpreter::testing::TestDialect>();
  // Declared last and so destroyed first, while the memory map it was built on is still alive.
  std::shared_ptr<interpreter::Interpreter> ent;
};

void BM_RawFreeze(benchmark::State& state) {
  Slot s;
  if (!s.ent) return state.SkipWithError("no slot");
  for (auto _ : state) benchmark::DoNotOptimize(s.ent->FreezeBytes());
}
BENCHMARK(BM_RawFreeze)->Unit(benchmark::kMillisecond);

// The path is worked out once, on the first call, so saving and loading use the same file even if
// TMPDIR changes later.
const std::string& StatePath() {
  static const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                  "/kd_freeze_bench.frz";
  return path;
}

void BM_SaveFrz(benchmark::State& state) {
  Slot s;
  if (!s.ent) return state.SkipWithError("no slot");
  for (auto _ : state) {
    auto st = NewFreezeState(*s.ent, false);
    // The two tests have opposite senses: st is false on failure, while SaveToFile returns
    // something true on failure.
    if (!st || st->SaveToFile(StatePath())) return state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveFrz)->Unit(benchmark::kMillisecond);

void BM_LoadFrz(benchmark::State& state) {
  Slot s;
  if (!s.ent) return state.SkipWithError("no slot");
  auto made = NewFreezeState(*s.ent, false);
  // Writes its own file before the timed loop, so this benchmark also works when filtered to run
  // alone.
  if (!made || made->SaveToFile(StatePath())) return state.SkipWithError("save failed");
  for (auto _ : state) {
    FreezeState st = NewEmptyState();
    // Apply runs only once LoadFromFile has reported no error.
    if (st.LoadFromFile(StatePath()) || st.Apply(*s.ent)) return state.SkipWithError("load failed");
  }
  std::remove(StatePath().c_str());
}
BENCHMARK(BM_LoadFrz)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrodyn::freeze
