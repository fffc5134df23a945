// The program image after every stored line is the one a rewrite from nothing gives: random lines typed, replaced,
// extended and deleted in one slot, with DEL, RENUMBER and NEW among them, against a second slot whose image is
// made afresh from its program and written a word at a time after each line. Between lines, words of the program
// are changed in both slots the ways a program or a machine can: POKE, a write of the processor's path, and a store
// straight into the words with the map told afterwards, as a thaw does. The next line puts them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "core/dialect/applesoft/program_image.h"
#include "core/memory/memory_map.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "statement_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::applesoft::testing {
namespace {

class ImageRewriteTest : public StatementFixture {
 protected:
  ImageRewriteTest() {
    auto r = interpreter::NewInterpreter("plain", plainDialect, nullptr, *mm, 1, "apple2.yaml", &clock);
    EXPECT_OK(r);
    plain = *r;
    plain->Zero(true);
    plain->ScreenReset();
  }

  // The direct line run to its end, each statement's wait let pass.
  void Run(interpreter::Interpreter& e) {
    for (int n = 0; n < 1000 && e.IsRunningDirect(); ++n) {
      if (const int64_t until = e.GetWaitUntil().time_since_epoch().count(); clock.now < until) clock.now = until;
      e.RunStatementDirect();
    }
    EXPECT_FALSE(e.IsRunningDirect());
  }

  // The line into the plain slot's program, and its image made from nothing and written word by word.
  void PlainStore(const std::string& line, bool direct) {
    if (direct) {
      // The command writes the image its own way, in both slots.
      plain->Parse(line);
      Run(*plain);
      return;
    }
    plainDialect->SetSkipMemParse(true);
    plain->Parse(line);
    plainDialect->SetSkipMemParse(false);
    const std::vector<uint64_t> image = NewDialectApplesoft()->GetMemoryRepresentation(plain->GetCode());
    const int64_t start = ProgramStart(*plain), top = MemSiz(*plain);
    const size_t words = FittingImageWords(start, top, image);
    for (size_t i = 0; i < words; ++i) plain->SetMemory(start + 1 + static_cast<int64_t>(i), image[i]);
    const int64_t end = start + 1 + static_cast<int64_t>(words);
    plain->SetMemory(start, static_cast<uint64_t>(end));
    plain->SetMemory(int64_t{0x69}, static_cast<uint64_t>(end & 0xFF));
    plain->SetMemory(int64_t{0x6A}, static_cast<uint64_t>(end >> 8));
    plain->SetMemory(int64_t{0x73}, static_cast<uint64_t>(top & 0xFF));
    plain->SetMemory(int64_t{0x74}, static_cast<uint64_t>(top >> 8));
    plainDialect->InitVarmap(*plain, plain->GetLocal());
  }

  // The first cell where the two slots differ, from the Applesoft pointers up to MEMSIZ; -1 when none does.
  int64_t FirstDifference() {
    for (int64_t a = 0x67; a < 0x9600; a = a == 0x74 ? 0x0800 : a + 1)
      if (ent->GetMemory(a) != plain->GetMemory(a)) return a;
    return -1;
  }

  std::shared_ptr<DialectApplesoft> plainDialect = NewDialectApplesoft();
  std::shared_ptr<interpreter::Interpreter> plain;
};

TEST_F(ImageRewriteTest, EveryLineLeavesTheImageARewriteGives) {
  std::mt19937 rng(78);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto statement = [&]() -> std::string {
    switch (pick(9)) {
      case 0: return "PRINT \"A:B\";X";
      case 1: return "GOTO " + std::to_string(pick(400));
      case 2: return "FOR I=1 TO " + std::to_string(pick(99));
      case 3: return "A$=\"É😀\"+CHR$(" + std::to_string(pick(200)) + ")";
      case 4: return "DATA 1,\"X:Y\",ZZ";
      case 5: return "IF A>" + std::to_string(pick(9)) + " THEN 10";
      case 6: return "@system.reboot{}";
      case 7: return "REM :" + std::string(static_cast<size_t>(pick(20)), 'R');
      default: return "HOME";
    }
  };
  size_t most = 0;
  for (int step = 0; step < 900; ++step) {
    std::string line;
    bool direct = false;
    // Into the image, or just past its end where the variables begin.
    const int64_t end = static_cast<int64_t>(ent->GetMemory(int64_t{0x0801}) & 0xFFFF);
    const int64_t at = 0x0802 + pick(static_cast<int>(std::max<int64_t>(end - 0x0802, 1) + 4));
    const auto value = static_cast<uint64_t>(pick(256));
    switch (pick(24)) {
      case 0: line = std::to_string(pick(400)); break;  // a deletion, often of no line
      case 20:
      case 21:
        line = "POKE " + std::to_string(at) + "," + std::to_string(value);
        direct = true;
        break;
      case 22:
        for (auto* e : {ent.get(), plain.get()})
          mm->WriteInterpreterMemory(static_cast<int>(e->GetMemIndex()), static_cast<int>(at), value);
        continue;
      case 23:
        for (auto* e : {ent.get(), plain.get()}) {
          const int slot = static_cast<int>(e->GetMemIndex());
          memory::Store(mm->Data[static_cast<size_t>(memory::MemoryMap::MEMBASE(slot) + at)], value);
          mm->StoredRaw(slot, at, 1);
        }
        continue;
      case 1: line = ":" + statement(); break;
      case 2:
        line = "DEL " + std::to_string(pick(400)) + "," + std::to_string(pick(400));
        direct = true;
        break;
      case 3:
        line = pick(4) == 0 ? "NEW" : "RENUMBER " + std::to_string(10 * (1 + pick(9))) + ",10";
        direct = true;
        break;
      default: {
        line = std::to_string(pick(400)) + " " + statement();
        for (int s = pick(3); s > 0; --s) line += ":" + statement();
      }
    }
    ent->Parse(line);
    Run(*ent);
    PlainStore(line, direct);
    ASSERT_EQ(FirstDifference(), -1) << "step " << step << ": " << line;
    most = std::max(most, static_cast<size_t>(ent->GetCode().Size()));
  }
  EXPECT_GT(most, 100u);
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
