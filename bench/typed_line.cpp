// One long line typed at the Applesoft prompt of a slot, key by key through the slot's key buffer as the window
// or kd_slot_script hands keys over, for a count of host instructions under callgrind. Only MeasuredTyping is
// counted (the script collects inside it alone): the keys of the line, not building the slot or its prompt. Prints
// the keys typed on stdout, and on stderr a checksum of the text screen's words, the rows that scrolled off and the
// screen, so two builds can be compared.
//
//   kd_typed_line length [statements|word|data]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/text_buffer.h"
#include "applesoft_slot.h"
#include "hardware/test_host.h"
#include "two_paths.h"

namespace kestrodyn {
namespace {

using bench::StepClock;

std::vector<std::string> scrolled;
void KeepScrolled(const types::TextBuffer&, int, int, int, int lines) {
  scrolled.push_back(std::to_string(lines));
}

// Statements of the kind a long line holds, so completions are offered for the words as they are typed; or one
// word with no blank or operator, whose every key ends the same word; or one DATA statement of numbers.
std::u32string Line(size_t length, std::string_view kind) {
  std::u32string_view piece = U"PRINT \"HELLO\";A:FOR I=1 TO 10:NEXT I:GOSUB 100:";
  if (kind == "word") piece = U"WORD";
  if (kind == "data") piece = U"1, 22, 333, ";
  std::u32string line = kind == "data" ? U"10 DATA " : U"10 ";
  while (line.size() < length) line += piece;
  line.resize(length);
  return line;
}

// One key at a time, each taken before the next goes in.
[[gnu::noinline]] void MeasuredTyping(interpreter::Interpreter& ent, memory::MemoryMap& mm,
                                      const std::u32string& keys) {
  for (char32_t key : keys) {
    mm.KeyBufferAdd(0, key);
    while (mm.KeyBufferSize(0) > 0) ent.Interactive();
  }
}

int Run(size_t length, std::string_view kind) {
  StepClock clock;
  apple2helpers::SetClock(clock);
  hardware::testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  auto made = bench::NewApplesoftSlot(*mm, clock);
  if (!made) {
    std::fprintf(stderr, "no slot: %s\n", made.Err().Text().c_str());
    return 1;
  }
  auto& ent = **made;
  ent.SetNeedsPrompt(true);
  ent.Interactive();
  types::TextBuffer::SetScrollObserver(KeepScrolled);
  const std::u32string keys = Line(length, kind);
  MeasuredTyping(ent, *mm, keys);
  types::TextBuffer::SetScrollObserver(nullptr);
  std::printf("%zu\n", keys.size());

  uint64_t sum = 1469598103934665603ull;
  auto [layer, found] = ent.GetHUDLayerByID(apple2helpers::TextSelect(0));
  if (found && layer && layer->Control) {
    auto& t = *layer->Control;
    for (int i = 0; i < t.Size; i++) sum = (sum ^ t.Data.Read(i)) * 1099511628211ull;
  }
  std::fprintf(stderr, "screen words %016llx, scrolls %zu\n%s\n", static_cast<unsigned long long>(sum),
               scrolled.size(), applesoft::testing::ScreenRows(ent).c_str());
  apple2helpers::SetClock(SystemClock());
  return 0;
}

}  // namespace
}  // namespace kestrodyn

int main(int argc, char** argv) {
  const long length = argc >= 2 ? std::atol(argv[1]) : 0;
  const std::string_view kind = argc >= 3 ? argv[2] : "statements";
  if (length < 1 || argc > 3 || (kind != "statements" && kind != "word" && kind != "data")) {
    std::fprintf(stderr, "usage: %s length [statements|word|data]\n", argv[0]);
    return 2;
  }
  return kestrodyn::Run(static_cast<size_t>(length), kind);
}
