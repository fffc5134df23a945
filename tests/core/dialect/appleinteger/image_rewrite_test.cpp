// The program image after every stored line is the one a rewrite from nothing gives: random lines typed, replaced,
// extended and deleted in one slot, with RENUMBER and NEW among them, against a second slot whose image is made
// afresh from its program and written a word at a time after each line. Between lines, words of the image are
// POKEd in both slots; the next line puts them back.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "appleinteger_fixture.h"
#include "core/dialect/appleinteger/program_image.h"
#include "support/assert_ok.h"

namespace kestrodyn::appleinteger::testing {
namespace {

class ImageRewriteTest : public AppleIntegerTest {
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

  // The line into the plain slot's program, and its image made from nothing and written word by word below $9600
  // when it fits, as each stored line's image was.
  void PlainStore(const std::string& line, bool direct) {
    const int lines = plain->GetCode().Size();
    if (direct) {
      // The command writes the image its own way, in both slots.
      plain->Parse(line);
      Run(*plain);
      return;
    }
    plainDialect->SetSkipMemParse(true);
    plain->Parse(line);
    plainDialect->SetSkipMemParse(false);
    // A bare number that deletes nothing leaves the image as it is.
    if (!direct && plain->GetCode().Size() == lines && line.find_first_not_of("0123456789") == std::string::npos)
      return;
    const std::vector<uint64_t> image = NewDialectAppleInteger()->GetMemoryRepresentation(plain->GetCode());
    ASSERT_TRUE(ImageFits(*plain, image.size()));
    const int64_t start = kProgramTop - static_cast<int64_t>(image.size());
    for (size_t i = 0; i < image.size(); ++i) plain->SetMemory(start + static_cast<int64_t>(i), image[i]);
    plain->SetMemory(start - 1, static_cast<uint64_t>(kProgramTop - 1));
    plain->SetMemory(int64_t{kBASBOT}, static_cast<uint64_t>(start & 0xFF));
    plain->SetMemory(int64_t{kBASBOT + 1}, static_cast<uint64_t>(start >> 8));
  }

  // The first cell where the two slots differ, from the zero page's pointers up to $9600; -1 when none does.
  int64_t FirstDifference() {
    for (int64_t a = 0x4A; a < 0x9600; a = a == 0xCD ? 0x0800 : a + 1)
      if (ent().GetMemory(a) != plain->GetMemory(a)) return a;
    return -1;
  }

  std::shared_ptr<DialectAppleInteger> plainDialect = NewDialectAppleInteger();
  std::shared_ptr<interpreter::Interpreter> plain;
};

TEST_F(ImageRewriteTest, EveryLineLeavesTheImageARewriteGives) {
  std::mt19937 rng(78);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto statement = [&]() -> std::string {
    switch (pick(7)) {
      case 0: return "PRINT \"A:B\";X";
      case 1: return "GOTO " + std::to_string(pick(400));
      case 2: return "FOR I=1 TO " + std::to_string(pick(99));
      case 3: return "A$=\"XY\"";
      case 4: return "IF A>" + std::to_string(pick(9)) + " THEN 10";
      case 5: return "REM :" + std::string(static_cast<size_t>(pick(20)), 'R');
      default: return "CALL -936";
    }
  };
  ent();
  for (int step = 0; step < 900; ++step) {
    std::string line;
    bool direct = false;
    const int64_t bottom = static_cast<int64_t>(ent().GetMemory(int64_t{kBASBOT}) + 256 * ent().GetMemory(int64_t{kBASBOT + 1}));
    switch (pick(24)) {
      case 0: line = std::to_string(pick(400)); break;  // a deletion, often of no line
      case 20:
      case 21:
        // Integer BASIC's numbers stop at 32767: the addresses above are written less 65536.
        line = "POKE " + std::to_string(bottom - 1 + pick(static_cast<int>(kProgramTop - bottom + 1)) - 65536) +
               "," + std::to_string(pick(256));
        direct = true;
        break;
      case 1: line = ":" + statement(); break;
      case 2:
        line = pick(3) == 0 ? "NEW" : "RENUMBER " + std::to_string(10 * (1 + pick(9))) + ",10";
        direct = true;
        break;
      default: {
        line = std::to_string(pick(400)) + " " + statement();
        for (int s = pick(3); s > 0; --s) line += ":" + statement();
      }
    }
    ent().Parse(line);
    Run(ent());
    PlainStore(line, direct);
    ASSERT_EQ(FirstDifference(), -1) << "step " << step << ": " << line;
  }
  EXPECT_GT(ent().GetCode().Size(), 10);
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
