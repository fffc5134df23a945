// Applesoft hot paths: the tokenizer on a full 255-character line over a keyword table holding every word that has
// a token code (target: under 50 us a line), and unpaced statements per second, one statement dispatched, evaluated
// and stored over and over on a slot's interpreter with its variables in emulated memory, as a stored program line
// and as a token list never stored (target: 200,000 a second for A=A+1; IF with a jump, GOTO, a string
// concatenation and a FOR/NEXT loop beside it). A statement's wait only moves the interpreter's wake-up time, so
// nothing sleeps. Beside them LOAD of a thousand-line file and EDIT of the same program accepted at once (target:
// under 100 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/standard_command_edit.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/dialect/applesoft/tokenmap.h"
#include "core/dialect/keyword_rows.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/key_codes.h"
#include "files/file_layer.h"
#include "core/types/var_manager_msbin.h"
#include "hardware/test_host.h"
#include "measured_programs.h"
#include "statement_rate.h"
#include "runestring/rune_string.h"
#include "support/step_clock.h"
#include "utils/number.h"

namespace {

using namespace kestrodyn;

class Statement final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    return {0, {}};
  }
  std::string Syntax() override { return ""; }
};

class Function final : public dialect::CoreFunction {};

// Every coded word as a statement or, with its "(", a function; operators and logical words are no keywords.
std::shared_ptr<applesoft::DialectApplesoft> fullTable() {
  auto d = applesoft::NewDialectApplesoft();
  std::vector<dialect::StatementRow> statements;
  std::vector<dialect::FunctionRow> functions;
  for (uint64_t c = applesoft::kFirstTokenCode; c <= applesoft::kLastTokenCode; ++c) {
    const std::string_view word = applesoft::CodeToToken(c);
    if (c >= 200 && c <= 209) continue;
    if (word == "NOT") continue;
    if (word.back() == '(') {
      functions.push_back({.key = word, .make = dialect::MakeFunction<Function>, .name = word});
    } else {
      const bool raw = word == "REM" || word == "DATA";
      statements.push_back(
          {.key = word, .make = dialect::MakeCommand<Statement>, .flags = raw ? dialect::kNoTokens : 0u});
    }
  }
  statements.push_back({.key = "?", .make = dialect::MakeCommand<Statement>});
  dialect::RegisterStatements(*d, statements);
  dialect::RegisterFunctions(*d, functions);
  return d;
}

void BM_ApplesoftTokenize255(benchmark::State& state) {
  auto d = fullTable();
  std::string line = "10 FORI=1TO10:PRINT A$(I);B%*2+CHR$(65)-\"HELLO WORLD\":IFX>=1.5E3ANDY<>2THEN100";
  while (line.size() < 255) line += ":HCOLOR=3:HPLOT 0,0TO279,159:Q" + std::to_string(line.size() % 10) + "=Q+1";
  line.resize(255);
  const auto runes = runestring::Cast(line);
  int64_t tokens = 0;
  for (auto _ : state) {
    auto tl = d->Tokenize(runes);
    tokens += tl->Size();
    benchmark::DoNotOptimize(tl);
  }
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ApplesoftTokenize255)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace kestrodyn::applesoft {
namespace {

struct Slot {
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::shared_ptr<DialectApplesoft> dialect = NewDialectApplesoft();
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
    for (const auto& line : program) ent->Parse(line);
    return true;
  }
  std::string Text(const std::string& expression) {
    auto [value, err] = dialect->ParseTokensForResult(*ent, *dialect->Tokenize(runestring::Cast(expression)));
    return err ? std::string() : value->Content;
  }
  double Value(const std::string& expression) { return utils::StrToFloat64(Text(expression)); }
};

// One statement dispatched over and over; check tells whether it really did its work.
// With fresh, the variables are cleared (untimed) after every thousand runs: string space is not collected.
void RunStatement(benchmark::State& state, const std::string& text, const std::vector<std::string>& program,
                  const std::function<bool(Slot&)>& check, bool fresh = false) {
  Slot slot;
  if (!slot.Make(state, program)) return;
  auto& ent = *slot.ent;
  const auto tokens = slot.dialect->Tokenize(runestring::Cast(text));
  tokens->Open = true;
  auto code = std::make_shared<types::Algorithm>();
  auto pc = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 10});
  bool failed = false;
  auto step = [&] {
    if (Error err = slot.dialect->ExecuteDirectCommand(*tokens, ent, code, pc)) {
      state.SkipWithError(err.Text().c_str());
      failed = true;
    }
    return !failed;
  };
  if (fresh) {
    bench::RunThousands(state, step, [&] { ent.PurgeOwnedVariables(); });
  } else {
    bench::RunThousands(state, step);
  }
  if (!failed && !check(slot)) state.SkipWithError("the statement did not do its work");
}

// The Unstored rows run a token list that is never stored, so nothing prepares it; the rows after them run the
// statement as a program does: a stored line, prepared when first run, through the interpreter's statement loop.
void BM_UnstoredAssignment(benchmark::State& state) {
  RunStatement(state, "A=A+1", {}, [](Slot& s) { return s.Value("A") >= 1; });
}
BENCHMARK(BM_UnstoredAssignment);

// A true condition whose branch is a jump, as in a counting loop.
void BM_UnstoredIfThenLine(benchmark::State& state) {
  RunStatement(state, "IF A<10 THEN 20", {"20 A=1"}, [](Slot& s) { return s.ent->GetPC()->Line == 20; });
}
BENCHMARK(BM_UnstoredIfThenLine);

void BM_UnstoredGoto(benchmark::State& state) {
  RunStatement(state, "GOTO 20", {"20 A=1"}, [](Slot& s) { return s.ent->GetPC()->Line == 20; });
}
BENCHMARK(BM_UnstoredGoto);

// Line 10 of a running program run by the statement loop over and over; with back, the program counter is set to
// the line again before each run, as a jump at the line's end would.
void RunStoredLine(benchmark::State& state, const std::vector<std::string>& program, bool back,
                   const std::function<bool(Slot&)>& check) {
  Slot slot;
  if (!slot.Make(state, program)) return;
  auto& ent = *slot.ent;
  ent.Run(false);
  const auto start = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 10});
  bench::RunThousands(state, [&] {
    if (back) ent.SetPC(start);
    ent.SetWaitUntil({});
    ent.RunStatement();
    return true;
  });
  if (!ent.IsRunning() || !check(slot)) state.SkipWithError("the line did not do its work");
}

void BM_Assignment(benchmark::State& state) {
  RunStoredLine(state, {"10 A=A+1", "20 END"}, true, [](Slot& s) { return s.Value("A") >= 1; });
}
BENCHMARK(BM_Assignment);

// A true condition whose branch jumps back to its own line.
void BM_IfThenLine(benchmark::State& state) {
  RunStoredLine(state, {"10 IF A<10 THEN 10"}, false, [](Slot& s) { return s.ent->GetPC()->Line == 10; });
}
BENCHMARK(BM_IfThenLine);

void BM_Goto(benchmark::State& state) {
  RunStoredLine(state, {"10 GOTO 10"}, false, [](Slot& s) { return s.ent->GetPC()->Line == 10; });
}
BENCHMARK(BM_Goto);

void BM_StringConcatenation(benchmark::State& state) {
  RunStatement(state, "B$=A$+\"XYZ\"", {}, [](Slot& s) { return s.Text("B$") == "XYZ"; }, true);
}
BENCHMARK(BM_StringConcatenation);

// A stored FOR/NEXT loop run by the interpreter's statement loop: every turn after the first is a NEXT.
void BM_ForNextLoop(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state, {"10 FOR I=1 TO 1E9:NEXT"})) return;
  auto& ent = *slot.ent;
  ent.Run(false);
  bench::RunThousands(state, [&] {
    ent.SetWaitUntil({});
    ent.RunStatement();
    return true;
  });
  if (!ent.IsRunning() || slot.Value("I") < 2) state.SkipWithError("the loop did not run");
}
BENCHMARK(BM_ForNextLoop);

// One of the measured programs run to its end by the statement loop, the slot made and the lines stored
// outside the timing.
void BM_MeasuredProgram(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  static constexpr long kCounts[] = {20000, 2000, 3, 300, 2000, 5000, 5000, 200, 2000, 2000, 2000};
  const long count = kCounts[which - 1];
  int64_t statements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto slot = std::make_unique<Slot>();
    if (!slot->Make(state, bench::MeasuredProgram(which, count))) return;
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
    slot.reset();
    state.ResumeTiming();
  }
  state.SetLabel(bench::MeasuredLabel(which));
  state.counters["statements_per_s"] =
      benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeasuredProgram)->DenseRange(1, bench::kMeasuredPrograms)->Unit(benchmark::kMillisecond);

// A thousand lines of two statements each, as program text.
std::vector<std::string> thousandLines() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 1000; n++)
    lines.push_back(std::to_string(n * 10) + " PRINT \"LINE " + std::to_string(n) + "\";A : A = A + 1");
  return lines;
}

// LOAD of a thousand-line file, and EDIT of the same program accepted at once (the editor drawn once, the
// listing parsed back with one image write): target under 100 ms for EDIT.
void BM_Load1000Lines(benchmark::State& state) {
  const auto home = std::filesystem::temp_directory_path() / ("kd_bench_load_" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "Kestrodyn");
  std::string text;
  for (const std::string& line : thousandLines()) text += line + "\r\n";
  std::ofstream(home / "Kestrodyn" / "thousand.apl", std::ios::binary) << text;
  files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()}));
  Slot slot;
  if (slot.Make(state, {})) {
    for (auto _ : state) {
      if (Error err = LoadProgramFile(nullptr, *slot.ent, "/local/thousand.apl")) {
        state.SkipWithError(err.Text().c_str());
        break;
      }
    }
    if (slot.ent->GetCode().Size() != 1000) state.SkipWithError("the program was not loaded");
  }
  files::SetLayer(nullptr);
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_Load1000Lines)->Unit(benchmark::kMillisecond);

void BM_EditAccept1000Lines(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state, thousandLines())) return;
  apple2helpers::TEXTMAX(*slot.ent);
  // The opening bell's 100 ms is the view's, not the accept's: the helpers' sleeps take no time here.
  testing::StepClock clock;
  apple2helpers::SetClock(clock);
  StandardCommandEDIT edit;
  for (auto _ : state) {
    slot.mm->KeyBufferAdd(0, static_cast<uint64_t>(memory::key::CtrlShift('O')));
    (void)edit.Execute(nullptr, *slot.ent, {}, nullptr, {});
  }
  apple2helpers::SetClock(SystemClock());
  if (slot.ent->GetCode().Size() != 1000) state.SkipWithError("the program was not kept");
}
BENCHMARK(BM_EditAccept1000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrodyn::applesoft
