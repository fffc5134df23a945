// Extension-command hot paths, each beside what it is measured against: @mem.poke and @mem.peek statements per
// second against POKE and PEEK (goal: within 2x), posting a full 32768-word sound request (goal: 0.5 ms),
// @mem.range over a whole slot area against single word reads (goal: 20 ms), and registering every Applesoft key
// against building the dialect (goal: 1 ms). Nothing sleeps: waits only move a wake-up time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/dialect.h"
#include "core/dialect/plus/plus_mem_range.h"
#include "core/dialect/plus/registry.h"
#include "core/dialect/plus/sound_mailbox.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "hardware/test_host.h"
#include "runestring/rune_string.h"

namespace kestrodyn::plus {
namespace {

struct Slot {
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::shared_ptr<applesoft::DialectApplesoft> dialect = applesoft::NewDialectApplesoft();
  std::shared_ptr<interpreter::Interpreter> ent;

  bool Make(benchmark::State& state) {
    auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml");
    if (!made) {
      state.SkipWithError(made.Err().Text().c_str());
      return false;
    }
    ent = *made;
    ent->Zero(true);
    return true;
  }
};

// One statement dispatched over and over, as the Applesoft benchmark runs its statements.
// The word at 768 starts as preset; afterwards it, and the variable A, must read 1.
void RunStatement(benchmark::State& state, const std::string& text, uint64_t preset) {
  Slot slot;
  if (!slot.Make(state)) return;
  slot.mm->WriteInterpreterMemory(0, 768, preset);
  const auto tokens = slot.dialect->Tokenize(runestring::Cast(text));
  tokens->Open = true;
  auto code = std::make_shared<types::Algorithm>();
  auto pc = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 10});
  int64_t statements = 0;
  for (auto _ : state) {
    for (int n = 0; n < 1000; n++) {
      if (Error err = slot.dialect->ExecuteDirectCommand(*tokens, *slot.ent, code, pc)) {
        state.SkipWithError(err.Text().c_str());
        return;
      }
    }
    statements += 1000;
  }
  auto [a, err] = slot.dialect->ParseTokensForResult(*slot.ent, *slot.dialect->Tokenize(runestring::Cast("A")));
  const bool peeked = !err && a && a->Content == "1";
  if (slot.mm->ReadInterpreterMemory(0, 768) != 1 || (preset == 1 && !peeked))
    state.SkipWithError("the statement did not do its work");
  state.counters["statements_per_s"] =
      benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}

void BM_Poke(benchmark::State& state) { RunStatement(state, "POKE 768,1", 0); }
BENCHMARK(BM_Poke);
void BM_PlusPoke(benchmark::State& state) { RunStatement(state, "@mem.poke{768,1}", 0); }
BENCHMARK(BM_PlusPoke);
void BM_Peek(benchmark::State& state) { RunStatement(state, "A=PEEK(768)", 1); }
BENCHMARK(BM_Peek);
void BM_PlusPeek(benchmark::State& state) { RunStatement(state, "A=@mem.peek{768}", 1); }
BENCHMARK(BM_PlusPeek);

void BM_PostFullSoundRequest(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  const std::string text(kMailboxDataWords, 'C');
  for (auto _ : state) {
    if (Error err = SendNoteStream(*slot.ent, text)) {
      state.SkipWithError(err.Text().c_str());
      return;
    }
    // The poller's part: the mailbox freed for the next request.
    slot.mm->WriteGlobal(memory::cell::SoundMailbox, 0);
  }
}
BENCHMARK(BM_PostFullSoundRequest)->Unit(benchmark::kMicrosecond);

void BM_MemRangeWholeArea(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  PlusMemRange range;
  range.SetEntity(slot.ent.get());
  for (auto _ : state) {
    types::TokenList args;
    for (const char* v : {"0", "1048576", "-12345"}) args.Push(types::NewToken(types::TokenType::NUMBER, v));
    (void)range.FunctionExecute(args);
    if (range.GetStack()->Pop()->Content != "0") state.SkipWithError("found a word that is not there");
  }
}
BENCHMARK(BM_MemRangeWholeArea)->Unit(benchmark::kMillisecond);

// What the search costs per word, beside the memory map's own read.
void BM_ReadWord(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  uint64_t sum = 0;
  int a = 0;
  for (auto _ : state) {
    sum += slot.mm->ReadInterpreterMemory(0, a);
    a = (a + 1) & 0xFFFFF;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadWord);

void BM_RegisterApplesoftKeys(benchmark::State& state) {
  for (auto _ : state) {
    dialect::Dialect d;
    Register(d, kApplesoft);
    benchmark::DoNotOptimize(d.ShadowPlusFunctions.Content.size());
  }
}
BENCHMARK(BM_RegisterApplesoftKeys)->Unit(benchmark::kMicrosecond);

void BM_NewApplesoftDialect(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(applesoft::NewDialectApplesoft());
}
BENCHMARK(BM_NewApplesoftDialect)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrodyn::plus
