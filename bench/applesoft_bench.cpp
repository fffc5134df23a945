// Unpaced Applesoft statements per second: one statement dispatched, evaluated and stored over and over through the
// dialect, on a slot's interpreter with its variables in emulated memory. The wait each statement charges only
// moves the interpreter's wake-up time, so nothing here sleeps.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/interpreter/interpreter.h"
#include "core/types/var_manager_msbin.h"
#include "hardware/test_host.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft {
namespace {

// The dialect with its variable store behind the Applesoft pointers.
class BenchApplesoft : public DialectApplesoft {
 public:
  void InitVarmap(interfaces::Interpretable& ent, std::shared_ptr<types::VarManager>) override {
    auto vm = types::NewVarManagerMSBIN(ent.GetMemoryMap(), static_cast<int>(ent.GetMemIndex()), 105, 107, 111, 109,
                                        115, types::VarUndefinedResponse::Zero, true);
    vm->SetHiBound(0x9600);
    vm->SetLoBound(0x0900);
    ent.SetLocal(vm);
  }
};

void RunStatement(benchmark::State& state, const std::string& text) {
  hardware::testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  auto dialect = std::make_shared<BenchApplesoft>();
  dialect->Init();
  dialect->DefaultCost = 1'250'000;
  dialect->Throttle = 100;
  dialect->GenerateNumericTokens();
  auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml");
  if (!made) {
    state.SkipWithError(made.Err().Text().c_str());
    return;
  }
  auto& ent = **made;
  ent.Zero(true);
  const auto tokens = dialect->Tokenize(runestring::Cast(text));
  tokens->Open = true;
  auto code = std::make_shared<types::Algorithm>();
  auto pc = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 10});
  int64_t statements = 0;
  for (auto _ : state) {
    for (int n = 0; n < 1000; n++) {
      if (Error err = dialect->ExecuteDirectCommand(*tokens, ent, code, pc)) {
        state.SkipWithError(err.Text().c_str());
        return;
      }
    }
    statements += 1000;
  }
  // The statement must really have stored: the variable counts the runs.
  auto [value, err] = dialect->ParseTokensForResult(ent, *dialect->Tokenize(runestring::Cast("A")));
  if (err || value->AsNumeric() < 1) state.SkipWithError("the statement stored nothing");
  state.counters["statements_per_s"] =
      benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}

void BM_Assignment(benchmark::State& state) { RunStatement(state, "A=A+1"); }
BENCHMARK(BM_Assignment);

}  // namespace
}  // namespace kestrodyn::applesoft
