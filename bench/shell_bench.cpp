// Unpaced shell commands per second: a 1000-line shell program run through
// the interpreter's loop, on a clock that is always past every command's
// wait, with a wrapped statement that does nothing; the figure is the
// executor's and the loop's own cost per command. Beside it, expressions
// evaluated per second.

#include <benchmark/benchmark.h>

#include <string>

#include "base/clock.h"
#include "core/dialect/command.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/interpreter/interpreter.h"
#include "core/types/var_manager_msbin.h"
#include "core/types/variable.h"
#include "hardware/test_host.h"
#include "runestring/rune_string.h"

namespace kestrodyn::shell {
namespace {

class Nop final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    return {0, {}};
  }
  std::string Syntax() override { return "NOP"; }
};

// Every reading is a second later: no wait is ever pending.
class LeapingClock final : public Clock {
 public:
  int64_t NowNanos() override { return now += 1'000'000'000; }
  void Sleep(std::chrono::nanoseconds d) override { now += d.count(); }
  int64_t now = 1'700'000'000'000'000'000;
};

void BM_ShellCommands(benchmark::State& state) {
  hardware::testing::TestRoms roms;
  LeapingClock clock;
  auto mm = memory::NewMemoryMap();
  ShellMakers makers;
  makers.Commands["cls"] = [] { return std::make_shared<Nop>(); };
  auto shell = NewDialectShell(makers);
  auto made = interpreter::NewInterpreter("main", shell, nullptr, *mm, 0, "apple2.yaml", &clock);
  if (!made) {
    state.SkipWithError(made.Err().Text().c_str());
    return;
  }
  auto& i = **made;
  for (int n = 1; n <= 1000; n++) (void)shell->Parse(i, std::to_string(n) + " cls");
  int64_t commands = 0;
  for (auto _ : state) {
    i.Run(false);
    while (i.IsRunning()) i.RunStatement();
    commands += 1000;
  }
  state.counters["commands_per_s"] = benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShellCommands);

// Expressions evaluated per second by the shell's evaluator: arithmetic and comparison on a variable, and text
// joined and cut, with the value handed back as a token as the statements take it.
void BM_ShellExpression(benchmark::State& state) {
  hardware::testing::TestRoms roms;
  LeapingClock clock;
  auto mm = memory::NewMemoryMap();
  auto shell = NewDialectShell();
  auto made = interpreter::NewInterpreter("main", shell, nullptr, *mm, 0, "apple2.yaml", &clock);
  if (!made) {
    state.SkipWithError(made.Err().Text().c_str());
    return;
  }
  auto& i = **made;
  auto vm = types::NewVarManagerMSBIN(*mm, 0, 0x69, 0x6B, 0x6F, 0x6D, 0x73, types::VarUndefinedResponse::Zero, true);
  vm->SetLoBound(0x0900);
  vm->SetHiBound(0x9600);
  i.SetLocal(vm);
  (void)types::NewVariableP(*vm, "x", types::VariableType::Float, "2.5", true);
  (void)types::NewVariableP(*vm, "t$", types::VariableType::String, "hello", true);
  const auto tokens = shell->Tokenize(runestring::Cast(
      state.range(0) == 0 ? "(x + 2) * 3 - x / 4 > 5 and not x = 1" : "\"<\" + substr(t$, 2, 3) + \">\""));
  for (auto _ : state) {
    auto [v, err] = shell->ParseTokensForResult(i, *tokens);
    if (err) {
      state.SkipWithError(err.Text().c_str());
      return;
    }
    benchmark::DoNotOptimize(v);
  }
  state.counters["expressions_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShellExpression)->Arg(0)->Arg(1);

}  // namespace
}  // namespace kestrodyn::shell
