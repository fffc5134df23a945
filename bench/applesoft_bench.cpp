// Applesoft hot paths: the tokenizer on a full 255-character line over a keyword table holding every word that has
// a token code (target: under 50 us a line), and unpaced statements per second, one statement dispatched, evaluated
// and stored over and over through the dialect on a slot's interpreter with its variables in emulated memory (target:
// 200,000 a second for A=A+1). A statement's wait only moves the interpreter's wake-up time, so nothing sleeps.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/keyword_table.h"
#include "core/dialect/applesoft/tokenmap.h"
#include "core/dialect/token_classes.h"
#include "core/interpreter/interpreter.h"
#include "core/types/var_manager_msbin.h"
#include "hardware/test_host.h"
#include "runestring/rune_string.h"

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
  std::vector<applesoft::StatementRow> statements;
  std::vector<applesoft::FunctionRow> functions;
  for (uint64_t c = applesoft::kFirstTokenCode; c <= applesoft::kLastTokenCode; ++c) {
    const std::string_view word = applesoft::CodeToToken(c);
    if (c >= 200 && c <= 209) continue;
    if (word == "NOT") continue;
    if (word.back() == '(') {
      functions.push_back({.key = word, .make = applesoft::MakeFunction<Function>, .name = word});
    } else {
      const bool raw = word == "REM" || word == "DATA";
      statements.push_back(
          {.key = word, .make = applesoft::MakeCommand<Statement>, .flags = raw ? applesoft::kNoTokens : 0u});
    }
  }
  statements.push_back({.key = "?", .make = applesoft::MakeCommand<Statement>});
  applesoft::RegisterStatements(*d, statements);
  applesoft::RegisterFunctions(*d, functions);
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

void RunStatement(benchmark::State& state, const std::string& text) {
  hardware::testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  auto dialect = NewDialectApplesoft();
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
