// Integer BASIC hot paths, beside Applesoft's in the same program so that one run gives both figures: the
// tokenizer on a full 255-character line (target: under 50 us), the evaluator on A+1, unpaced statements per
// second for A=A+1, IF A<10 THEN 20, GOTO and a stored FOR/NEXT loop (targets: A=A+1 and IF at least Applesoft's
// figure, FOR/NEXT at least half of it), one stored line rewriting the image of a 1,000-line program (target:
// under 1 ms), and the nested loops that bench/integer_vs_bwbasic compares with bwbasic.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "core/types/integer2b.h"
#include "core/types/var_manager_vrim.h"
#include "hardware/test_host.h"
#include "runestring/rune_string.h"
#include "statement_rate.h"
#include "utils/number.h"

namespace kestrodyn::appleinteger {
namespace {

struct IntegerSlot {
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::shared_ptr<DialectAppleInteger> dialect = NewDialectAppleInteger();
  std::shared_ptr<interpreter::Interpreter> ent;

  // False, with the benchmark told why, when the slot cannot be made.
  bool Make(benchmark::State& state, const std::vector<std::string>& program) {
    auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml");
    if (!made) {
      state.SkipWithError(made.Err().Text().c_str());
      return false;
    }
    ent = *made;
    ent->Zero(true);
    if (!ent->GetLocal()) {
      // The store that the dialect's own variable set-up installs, between $0800 and $9600.
      auto store = types::NewVarManagerVRIM(*mm, 0, 0x4A, 0xCC, 0xCA, 0x4C, types::VarUndefinedResponse::Zero);
      store->SetLoBound(0x0800);
      store->SetHiBound(0x9600);
      ent->SetLocal(store);
    }
    for (const auto& line : program) ent->Parse(line);
    return true;
  }
  double Value(const std::string& expression) {
    auto [value, err] = dialect->ParseTokensForResult(*ent, *dialect->Tokenize(runestring::Cast(expression)));
    return err ? -1 : utils::StrToFloat64(value->Content);
  }
};

void BM_IntegerTokenize255(benchmark::State& state) {
  auto d = NewDialectAppleInteger();
  std::string line = "10 FORI=1TO10:PRINT A$(I);B*2+ASC(\"HELLO WORLD\")-PEEK(-16336):IFX>=15ANDY#2THEN100";
  while (line.size() < 255) line += ":COLOR=3:PLOT 0,0:HLIN 1,9 AT 5:Q" + std::to_string(line.size() % 10) + "=Q+1";
  line.resize(255);
  const auto runes = runestring::Cast(line);
  int64_t tokens = 0;
  for (auto _ : state) {
    auto tl = d->Tokenize(runes);
    tokens += tl->Size();
    benchmark::DoNotOptimize(tl);
  }
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntegerTokenize255)->Unit(benchmark::kMicrosecond);

void BM_IntegerEvaluate(benchmark::State& state) {
  IntegerSlot slot;
  if (!slot.Make(state, {})) return;
  if (Error err = slot.ent->GetLocal()->Create("a", types::VariableType::Integer, types::NewInteger2b(5))) {
    state.SkipWithError(err.Text().c_str());
    return;
  }
  auto tokens = slot.dialect->Tokenize(runestring::Cast("A+1"));
  for (auto _ : state) {
    auto [v, err] = slot.dialect->ParseTokensForResult(*slot.ent, *tokens);
    benchmark::DoNotOptimize(v);
  }
  if (slot.Value("A+1") != 6) state.SkipWithError("A+1 is not 6");
  state.counters["expressions_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntegerEvaluate);

// One statement dispatched over and over, prepared as a stored statement is; check tells whether it did its work.
void RunIntegerStatement(benchmark::State& state, const std::string& text, const std::vector<std::string>& program,
                         const std::function<bool(IntegerSlot&)>& check) {
  IntegerSlot slot;
  if (!slot.Make(state, program)) return;
  auto& ent = *slot.ent;
  const auto tokens = slot.dialect->Tokenize(runestring::Cast(text));
  tokens->Open = false;
  slot.dialect->PrepareStatement(*tokens);
  auto code = std::make_shared<types::Algorithm>();
  auto pc = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 10});
  bool failed = false;
  bench::RunThousands(state, [&] {
    if (Error err = slot.dialect->ExecuteDirectCommand(*tokens, ent, code, pc)) {
      state.SkipWithError(err.Text().c_str());
      failed = true;
    }
    return !failed;
  });
  if (!failed && !check(slot)) state.SkipWithError("the statement did not do its work");
}

void BM_IntegerAssignment(benchmark::State& state) {
  RunIntegerStatement(state, "A=A+1", {}, [](IntegerSlot& s) { return s.Value("A") >= 1; });
}
BENCHMARK(BM_IntegerAssignment);

void BM_IntegerIfThenLine(benchmark::State& state) {
  RunIntegerStatement(state, "IF A<10 THEN 20", {"20 A=1"}, [](IntegerSlot& s) { return s.ent->GetPC()->Line == 20; });
}
BENCHMARK(BM_IntegerIfThenLine);

void BM_IntegerGoto(benchmark::State& state) {
  RunIntegerStatement(state, "GOTO 20", {"20 A=1"}, [](IntegerSlot& s) { return s.ent->GetPC()->Line == 20; });
}
BENCHMARK(BM_IntegerGoto);

// A stored FOR/NEXT loop run by the interpreter's statement loop: every turn after the first is a NEXT.
void BM_IntegerForNextLoop(benchmark::State& state) {
  IntegerSlot slot;
  if (!slot.Make(state, {"10 FOR I=1 TO 32000:NEXT I:GOTO 10"})) return;
  auto& ent = *slot.ent;
  ent.Run(false);
  bench::RunThousands(state, [&] {
    ent.SetWaitUntil({});
    ent.RunStatement();
    return true;
  });
  if (!ent.IsRunning() || slot.Value("I") < 2) state.SkipWithError("the loop did not run");
}
BENCHMARK(BM_IntegerForNextLoop);

// The program the bench script also times in bwbasic, run unpaced to its end; the slot is made and the line stored
// outside the timing.
void BM_IntegerNestedLoops(benchmark::State& state) {
  int64_t statements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto slot = std::make_unique<IntegerSlot>();
    if (!slot->Make(state, {"10 FOR J=1 TO 100: FOR I=1 TO 10000: A=A+1: NEXT I: NEXT J"})) return;
    auto& ent = *slot->ent;
    ent.Run(false);
    const int64_t before = ent.StatementsRun();
    state.ResumeTiming();
    while (ent.IsRunning()) {
      ent.SetWaitUntil({});
      ent.RunStatement();
    }
    statements += ent.StatementsRun() - before;
    state.PauseTiming();
    const bool done = slot->Value("J") == 101;
    slot.reset();
    state.ResumeTiming();
    if (!done) {
      state.SkipWithError("the program did not run to its end");
      return;
    }
  }
  state.counters["statements_per_s"] =
      benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntegerNestedLoops)->Unit(benchmark::kMillisecond)->Iterations(1);

// One more line typed into a stored 1,000-line program: the whole image is rewritten below $9600.
void BM_IntegerStoreLineIn1000(benchmark::State& state) {
  IntegerSlot slot;
  std::vector<std::string> program;
  for (int n = 1; n <= 1000; n++) program.push_back(std::to_string(n * 10) + " PRINT " + std::to_string(n) + ";A");
  if (!slot.Make(state, program)) return;
  for (auto _ : state) {
    if (Error err = slot.dialect->Parse(*slot.ent, "5 PRINT 1")) {
      state.SkipWithError(err.Text().c_str());
      return;
    }
  }
  if (slot.ent->GetCode().Size() != 1001) state.SkipWithError("the program was not stored");
}
BENCHMARK(BM_IntegerStoreLineIn1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrodyn::appleinteger
