// Extension-command hot paths, each beside what it is measured against: @mem.poke and @mem.peek statements per
// second against POKE and PEEK (goal: within 2x), posting a full 32768-word sound request (goal: 0.5 ms),
// @mem.range over a whole slot area against single word reads (goal: 20 ms), and registering every Applesoft key
// against building the dialect (goal: 1 ms). The screen commands: @gfx.cubeplot on a map of 8,000 voxels (goal:
// 100 us) and an 80-voxel @gfx.cubeline (goal: one 16.7 ms frame), @textdraw.print of 40 characters at scale 1 and
// 8 x 8 (goals: 1 ms, 10 ms), @system.echo of 64 KB at full speed (goal: 50 ms) and wrap of 1 MB (goal: 10 ms).
// Nothing sleeps: waits only move a wake-up time.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/dialect.h"
#include "core/dialect/plus/plus_cube_line.h"
#include "core/dialect/plus/plus_cube_plot.h"
#include "core/dialect/plus/plus_echo.h"
#include "core/dialect/plus/plus_mem_range.h"
#include "core/dialect/plus/plus_text_draw_print.h"
#include "core/dialect/plus/plus_text_wrap.h"
#include "core/dialect/plus/registry.h"
#include "core/dialect/plus/sound_mailbox.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/graphics_text.h"
#include "core/types/cube_map.h"
#include "core/types/vector_buffer.h"
#include "files/file_store.h"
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

// A command object run on its slot with the values (numbers as NUMBER tokens, the rest as STRING), its result
// checked.
struct Command {
  dialect::CoreFunction& fn;
  Slot& slot;
  bool Run(benchmark::State& state, std::initializer_list<std::string> values, const char* want) {
    types::TokenList args;
    for (const std::string& v : values) {
      if (fn.GetRaw() && args.Size()) args.Push(types::NewToken(types::TokenType::SEPARATOR, ","));
      const bool number = !v.empty() && v.find_first_not_of("-0123456789") == std::string::npos;
      args.Push(types::NewToken(number ? types::TokenType::NUMBER : types::TokenType::STRING, v));
    }
    fn.SetEntity(slot.ent.get());
    (void)fn.FunctionExecute(args);
    auto top = fn.GetStack()->Size() ? fn.GetStack()->Content.back()->Content : "";
    if (top != want) state.SkipWithError(("the command gave " + top).c_str());
    return top == want;
  }
};

void BM_CubePlotOnAFullMap(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  types::CubeMap& cubes = *apple2helpers::VECTOR(*slot.ent).CubeMap;
  for (int x = 0; x < 80; x++)
    for (int y = 0; y < 10; y++)
      for (int z = 0; z < 10; z++) cubes.cubes[{x, y, z}] = 1 + (x + y + z) % 15;
  PlusCubePlot plot;
  Command cmd{plot, slot};
  int colour = 1;
  for (auto _ : state) {
    colour = colour % 15 + 1;
    if (!cmd.Run(state, {"40", "20", "20", std::to_string(colour)}, "1")) return;
  }
  state.counters["voxels"] = static_cast<double>(cubes.cubes.size());
}
BENCHMARK(BM_CubePlotOnAFullMap)->Unit(benchmark::kMicrosecond);

void BM_CubeLineOf80(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  PlusCubeLine line;
  Command cmd{line, slot};
  for (auto _ : state) {
    apple2helpers::VECTOR(*slot.ent).CubeMap->Clear();
    if (!cmd.Run(state, {"-2000000000", "0", "0", "2000000000", "47", "47", "3"}, "1")) return;
  }
  state.counters["voxels"] = static_cast<double>(apple2helpers::VECTOR(*slot.ent).CubeMap->cubes.size());
}
BENCHMARK(BM_CubeLineOf80)->Unit(benchmark::kMillisecond);

// 40 characters on the hi-res screen, the pen's dots scale by scale.
void TextDrawPrint(benchmark::State& state, int scale) {
  Slot slot;
  if (!slot.Make(state)) return;
  slot.ent->SetMemory(int64_t{0xFCFF}, 0x0A);
  apple2helpers::RestoreSoftSwitches(*slot.ent);
  PlusTextDrawPrint print;
  Command cmd{print, slot};
  for (auto _ : state) {
    apple2helpers::SetPixelTextPen(0, {.Width = scale, .Height = scale, .X = 0, .Y = 0});
    if (!cmd.Run(state, {"THE QUICK BROWN FOX JUMPS OVER THE LAZY "}, "1")) return;
  }
}
void BM_TextDrawPrint(benchmark::State& state) { TextDrawPrint(state, 1); }
BENCHMARK(BM_TextDrawPrint)->Unit(benchmark::kMicrosecond);
void BM_TextDrawPrintScaled8(benchmark::State& state) { TextDrawPrint(state, 8); }
BENCHMARK(BM_TextDrawPrintScaled8)->Unit(benchmark::kMicrosecond);

// Serves one file from memory.
class OneFile final : public files::FileStore {
 public:
  explicit OneFile(std::string text) : text_(std::move(text)) {}
  Result<filerecord::FileRecord> ReadBytesViaProvider(const std::string&, const std::string&, size_t) override {
    filerecord::FileRecord r;
    r.Content.assign(text_.begin(), text_.end());
    return r;
  }
  Error WriteBytesViaProvider(const std::string&, const std::string&, std::span<const uint8_t>) override {
    return Error("read only");
  }

 private:
  std::string text_;
};

void BM_Echo64KB(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  apple2helpers::SetSPEED(*slot.ent, 255);
  std::string text;
  while (text.size() < 65536) text += "A LINE OF THE FILE, SHOWN AT FULL SPEED\r\n";
  text.resize(65536);
  files::SetFileStore(std::make_shared<OneFile>(text));
  PlusEcho echo;
  Command cmd{echo, slot};
  for (auto _ : state)
    if (!cmd.Run(state, {"local/text.txt", "2"}, "1")) break;
  files::SetFileStore(nullptr);
}
BENCHMARK(BM_Echo64KB)->Unit(benchmark::kMillisecond);

void BM_Wrap1MB(benchmark::State& state) {
  std::string text;
  for (int n = 0; text.size() < (1 << 20); n++) text += std::string(1 + n % 9, 'w') + (n % 13 ? " " : "\r\n");
  size_t size = 0;
  for (auto _ : state) size = wrap(text, 40, 0).size();
  if (size < text.size() * 9 / 10) state.SkipWithError("words went missing");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Wrap1MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrodyn::plus
