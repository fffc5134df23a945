// Logo's language figures: commands that REPEAT queues, run one a turn as a typed line runs them in a slot, and
// calls of a user reporter (fib 20 in prefix form, 21,891 calls). Unpaced: the clock is always past every wait.
// The same programs for the peer, ucblogo, are in scripts/logo_peer's comments.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/core_function.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/values.h"
#include "core/interpreter/interpreter.h"
#include "core/types/entity_state.h"
#include "hardware/test_host.h"

namespace kestrodyn::logo {
namespace {

// Every reading is a second later: no wait is ever pending.
class LanguageBenchClock final : public Clock {
 public:
  int64_t NowNanos() override { return now += 1'000'000'000; }
  void Sleep(std::chrono::nanoseconds d) override { now += d.count(); }
  int64_t now = 1'700'000'000'000'000'000;
};

// SUM of two numbers, for a build whose Logo does not have its own yet.
class LanguageBenchSum final : public dialect::CoreFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  Error FunctionExecute(const types::TokenList& params) override {
    if (Error err = CoreFunction::FunctionExecute(params)) return err;
    Stack->Push(NumberWord(params.Content[0]->AsExtended() + params.Content[1]->AsExtended()));
    return {};
  }
};

// A slot's interpreter with the Logo dialect; lines are typed and run turn by turn until the slot stops.
struct LanguageBenchSlot {
  hardware::testing::TestRoms roms;
  LanguageBenchClock clock;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::shared_ptr<DialectLogo> logo = NewDialectLogo();
  std::shared_ptr<interpreter::Interpreter> ent;
  Error made;

  LanguageBenchSlot() {
    if (!logo->Functions.Get("sum")) {
      auto sum = std::make_shared<LanguageBenchSum>();
      sum->Name = "SUM";
      sum->MinParams = sum->MaxParams = 2;
      logo->AddFunction("sum", sum);
    }
    auto r = interpreter::NewInterpreter("main", logo, nullptr, *mm, 0, "apple2.yaml", &clock);
    if (!r) {
      made = r.Err();
      return;
    }
    ent = *r;
  }
  // Runs the line to its end; the number of turns it took.
  int64_t Type(const std::string& line) {
    ent->Parse(line);
    int64_t turns = 0;
    while (ent->IsRunningDirect()) {
      ent->RunStatementDirect();
      turns++;
    }
    return turns;
  }
  std::string Value(const std::string& name) {
    auto v = ent->GetData(name);
    return v ? v->Content : "";
  }
};

// repeat N [make "x :x + 1]: N commands through the pending buffer, one a turn.
void BM_LogoRepeatBuffered(benchmark::State& state) {
  LanguageBenchSlot slot;
  if (slot.made) {
    state.SkipWithError(slot.made.Text().c_str());
    return;
  }
  const int64_t n = state.range(0);
  const std::string line = "make \"x 0 repeat " + std::to_string(n) + " [make \"x :x + 1]";
  int64_t commands = 0;
  std::chrono::nanoseconds spent{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    slot.Type(line);
    spent += std::chrono::steady_clock::now() - start;
    if (slot.Value(":x") != std::to_string(n)) {
      state.SkipWithError(("x is " + slot.Value(":x")).c_str());
      return;
    }
    commands += n;
  }
  state.counters["commands_per_s"] = benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
  state.counters["ns_per_command"] = static_cast<double>(spent.count()) / static_cast<double>(commands);
}
BENCHMARK(BM_LogoRepeatBuffered)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// fib 20 by a user reporter in prefix form: 21,891 calls, each run to its OUTPUT inside its caller's evaluation.
void BM_LogoReporterFib20(benchmark::State& state) {
  LanguageBenchSlot slot;
  if (slot.made) {
    state.SkipWithError(slot.made.Text().c_str());
    return;
  }
  // Defined twice, so that the body reads its own name as a reporter's whatever the reader knows at the first.
  for (int k = 0; k < 2; k++)
    for (const char* l : {"to fib :n", "if :n < 2 [output :n]", "output sum (fib :n - 1) (fib :n - 2)", "end"})
      slot.Type(l);
  constexpr int64_t kCalls = 21891;
  int64_t calls = 0;
  for (auto _ : state) {
    slot.Type("make \"r fib 20");
    if (slot.Value(":r") != "6765") {
      state.SkipWithError(("fib 20 is " + slot.Value(":r")).c_str());
      return;
    }
    calls += kCalls;
  }
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LogoReporterFib20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrodyn::logo
