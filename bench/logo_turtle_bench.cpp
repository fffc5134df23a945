// Logo's turtle figures: drawing with the vector words written. `repeat 8000 [fd 1 rt 1]` as its 16,000 commands,
// each run by the executor as a typed statement is, and the cost of one command at track lengths 100 and 8,000,
// which must stay flat.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/clock.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/types/algorithm.h"
#include "core/types/entity_state.h"
#include "core/types/turtle.h"
#include "core/types/vector_buffer.h"
#include "hardware/test_host.h"

namespace kestrodyn::logo {
namespace {

// Every reading is a second later: no wait is ever pending.
class TurtleBenchClock final : public Clock {
 public:
  int64_t NowNanos() override { return now += 1'000'000'000; }
  void Sleep(std::chrono::nanoseconds d) override { now += d.count(); }
  int64_t now = 1'700'000'000'000'000'000;
};

// A Logo slot with the statements read once.
class TurtleBenchSlot {
 public:
  TurtleBenchSlot() : mm(memory::NewMemoryMap()), logo(NewDialectLogo()) {
    auto made = interpreter::NewInterpreter("main", logo, nullptr, *mm, 0, "apple2.yaml", &clock);
    if (!made) {
      err = made.Err();
      return;
    }
    ent = *made;
    ent->SetState(types::EntityState::RUNNING_INTERACTIVE);
  }
  types::TokenListPtr Read(const std::string& line) { return logo->Tokenize(runestring::Cast(line)); }
  Error Run(const types::TokenList& tl) { return logo->ExecuteDirectCommand(tl, *ent, scope, pc); }
  types::Turtle& Turtle() { return *apple2helpers::VECTOR(*ent).Turtle; }
  // The vector count word, as the renderer reads it.
  uint64_t Drawn() { return apple2helpers::VECTOR(*ent).Data.Read(0); }

  hardware::testing::TestRoms roms;
  TurtleBenchClock clock;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<DialectLogo> logo;
  std::shared_ptr<interpreter::Interpreter> ent;
  std::shared_ptr<types::Algorithm> scope = std::make_shared<types::Algorithm>();
  std::shared_ptr<types::CodeRef> pc = std::make_shared<types::CodeRef>();
  Error err;
};

void BM_LogoTurtleRepeat8000(benchmark::State& state) {
  TurtleBenchSlot s;
  if (s.err) {
    state.SkipWithError(s.err.Text().c_str());
    return;
  }
  const auto fd = s.Read("fd 1"), rt = s.Read("rt 1"), cs = s.Read("cs");
  int64_t commands = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.Run(*cs);
    state.ResumeTiming();
    for (int k = 0; k < 8000; k++) {
      if (Error err = s.Run(*fd)) {
        state.SkipWithError(err.Text().c_str());
        return;
      }
      s.Run(*rt);
    }
    commands += 16000;
  }
  // 8,000 lines and the turtle's picture.
  if (s.Drawn() != 8006) state.SkipWithError(("the block holds " + std::to_string(s.Drawn()) + " vectors").c_str());
  state.counters["turtle_commands_per_s"] =
      benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LogoTurtleRepeat8000)->Unit(benchmark::kMillisecond);

// 100 pairs of fd 1 rt 1 from a track of the given length, cut back to it between rounds.
void BM_LogoTurtleCommandAt(benchmark::State& state) {
  TurtleBenchSlot s;
  if (s.err) {
    state.SkipWithError(s.err.Text().c_str());
    return;
  }
  const auto fd = s.Read("fd 1"), rt = s.Read("rt 1"), cs = s.Read("cs");
  const auto length = static_cast<size_t>(state.range(0));
  s.Run(*cs);
  while (s.Turtle().Track.size() < length) s.Run(s.Turtle().Track.size() % 2 == 0 ? *fd : *rt);
  int64_t commands = 0;
  for (auto _ : state) {
    for (int k = 0; k < 100; k++) {
      s.Run(*fd);
      s.Run(*rt);
    }
    commands += 200;
    state.PauseTiming();
    s.Turtle().Track.resize(length);
    s.Turtle().Invalidate();
    s.Turtle().Render();
    state.ResumeTiming();
  }
  state.counters["track"] = static_cast<double>(length);
  // Seconds per command, shown with its prefix (1.2u is 1.2 us).
  state.counters["per_command"] =
      benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LogoTurtleCommandAt)->Arg(100)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrodyn::logo
