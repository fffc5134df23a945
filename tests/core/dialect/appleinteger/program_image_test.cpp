// The Integer BASIC program image: its words, its placement below $9600 with the zero-page pointers, reading it
// back, hostile images, a program too large for memory, and variables kept or dropped by the rewrite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appleinteger_fixture.h"
#include "core/dialect/appleinteger/program_image.h"
#include "core/dialect/appleinteger/standard_command_load.h"
#include "core/types/integer2b.h"
#include "core/types/var_manager.h"
#include "integer_program.h"
#include "support/assert_ok.h"

namespace kestrodyn::appleinteger::testing {
namespace {

class ProgramImageTest : public AppleIntegerTest {
 public:
  uint64_t Code(const std::string& word) { return dialect->TokenMapping.at(word); }
  void Store(const std::vector<std::pair<int64_t, std::string>>& lines) {
    ent().SetCode(IntegerProgram(*dialect, lines));
  }
  // Low byte first: $FB in the cell and $95 in the next give 251 + 256 * 149 = 38395, which is
  // $95FB.
  int64_t Pointer(int cell) { return static_cast<int64_t>(Peek(cell) + 256 * Peek(cell + 1)); }
};

TEST_F(ProgramImageTest, LinesEncodeAsRecords) {
  const struct {
    const char* name;
    std::vector<std::pair<int64_t, std::string>> lines;
    // A lambda without captures converts to this pointer type, so the fixture has to come in as an
    // argument for Code to look up the token words.
    std::vector<uint64_t> (*want)(ProgramImageTest&);
  } cases[] = {
      {.name = "a colon in a literal is a character",
       .lines = {{10, "PRINT \"A:B\""}},
       .want = [](ProgramImageTest& t) -> std::vector<uint64_t> {
         // Nine words, so the only record links to 9. The quotes and the 58 between them are
         // stored as characters; the space after PRINT is not stored.
         return {10, 9, t.Code("print"), 34, 65, 58, 66, 34, 0};
       }},
      {.name = "two statements, 58 between them",
       .lines = {{10, "X=1:PRINT X"}},
       .want = [](ProgramImageTest& t) -> std::vector<uint64_t> {
         return {10, 9, 'X', '=', '1', 58, t.Code("print"), 'X', 0};
       }},
      {.name = "each record links to the next; the last to the length",
       .lines = {{10, "END"}, {20, "END"}},
       .want = [](ProgramImageTest& t) -> std::vector<uint64_t> {
         // Links count from the start of the image: the first record fills indices 0 to 3 and
         // links to 4, the second fills 4 to 7 and links to 8.
         return {10, 4, t.Code("end"), 0, 20, 8, t.Code("end"), 0};
       }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialect->GetMemoryRepresentation(IntegerProgram(*dialect, c.lines)), c.want(*this)) << c.name;
  }
}

TEST_F(ProgramImageTest, ImagesReadBackAsTheirLines) {
  const struct {
    const char* name;
    std::string text;
    size_t statements;
  } cases[] = {
      {.name = "literal with a colon", .text = "PRINT \"A:B\"", .statements = 1},
      {.name = "statements", .text = "X=1:PRINT X;\"Y\"", .statements = 2},
      {.name = "REM text exactly", .text = "REM a:b  c", .statements = 1},
      {.name = "a function and a comparison", .text = "IF ASC(A$)#65 THEN PRINT -1", .statements = 1},
  };
  for (const auto& c : cases) {
    // The same text tokenized directly is the yardstick for the line decoded from the image.
    const types::Line typed = IntegerLine(*dialect, c.text);
    const auto image = dialect->GetMemoryRepresentation(IntegerProgram(*dialect, {{10, c.text}}));
    types::Algorithm back = dialect->ParseMemoryRepresentation(image);
    ASSERT_EQ(back.Size(), 1) << c.name;
    const auto [line, ok] = back.Get(10);
    ASSERT_EQ(line.size(), c.statements) << c.name;
    // Names come back as the code table spells them.
    std::vector<std::string> got = StatementTexts(line), want = StatementTexts(typed);
    for (auto& text : got) text = dialect::Upper(text);
    for (auto& text : want) text = dialect::Upper(text);
    EXPECT_EQ(got, want) << c.name;
    // Equal text does not prove equal tokens, so the kinds are compared as well.
    for (size_t s = 0; s < line.size(); ++s)
      for (size_t t = 0; t < line[s].Content.size() && t < typed[s].Content.size(); ++t)
        EXPECT_EQ(line[s].Content[t]->Type, typed[s].Content[t]->Type) << c.name << " token " << t;
  }
}

TEST_F(ProgramImageTest, OddImagesDecodeWithoutReadingOutside) {
  const struct {
    const char* name;
    std::vector<uint64_t> image;
    std::vector<int64_t> lines;
  } cases[] = {
      {.name = "empty", .image = {}, .lines = {}},
      {.name = "two words", .image = {10, 2}, .lines = {}},
      {.name = "empty pieces become REM", .image = {10, 5, 58, 58, 0}, .lines = {10}},
      {.name = "a link back to itself", .image = {10, 0, 'A', 0}, .lines = {}},
      {.name = "a link past the end", .image = {10, 99, 'A', 0}, .lines = {}},
      {.name = "a second record that links back", .image = {10, 4, 'A', 0, 20, 1, 'B', 0}, .lines = {10}},
      {.name = "a number above 32767", .image = {32768, 4, 'A', 0}, .lines = {}},
      {.name = "huge words", .image = {~0ull, ~0ull, ~0ull, ~0ull}, .lines = {}},
  };
  for (const auto& c : cases) {
    types::Algorithm code = dialect->ParseMemoryRepresentation(c.image);
    std::vector<int64_t> got;
    // A negative index ends the walk, and an empty program has to give one at once.
    for (int64_t n = code.GetLowIndex(); n >= 0; n = code.NextAfter(n)) got.push_back(n);
    EXPECT_EQ(got, c.lines) << c.name;
  }
  // Two separators with nothing around them make three empty pieces, hence three statements.
  const types::Algorithm rems = dialect->ParseMemoryRepresentation({10, 5, 58, 58, 0});
  const auto [rem, ok] = rems.Get(10);
  ASSERT_EQ(rem.size(), 3u);
  for (const auto& st : rem) EXPECT_EQ(dialect::Upper(st.Content.at(0)->Content), "REM");
}

TEST_F(ProgramImageTest, TheImageEndsAtTheTopAndBasbotPointsAtIt) {
  Store({{10, "PRINT 1"}});
  fixMemoryPtrs(ent());
  const std::vector<uint64_t> want = {10, 5, Code("print"), 49, 0};
  // Five words that end just under $9600 start at $9600 - 5 = $95FB.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Peek(0x95FB + i), want[static_cast<size_t>(i)]) << i;
  // The word below the image belongs to no record; it holds $9600 - 1, the same value the empty
  // program leaves under the top.
  EXPECT_EQ(Peek(0x95FA), 38399u);
  EXPECT_EQ(Peek(0xCA), 0xFBu);
  EXPECT_EQ(Peek(0xCB), 0x95u);
  EXPECT_EQ(Pointer(kVARBOT), 0x0800);
  EXPECT_EQ(Pointer(kVARTOP), 0x0800);
  EXPECT_EQ(Pointer(kBASTOP), 0x9600);
  EXPECT_EQ(ReadProgramImage(ent()), want);
}

TEST_F(ProgramImageTest, AnEmptyProgramWritesOnlyTheWordUnderTheTop) {
  // A mark one word below the single word that an empty program writes; a longer write would
  // destroy it.
  ent().SetMemory(38398, 77);
  Store({});
  fixMemoryPtrs(ent());
  EXPECT_EQ(Peek(38399), 38399u);
  EXPECT_EQ(Peek(38398), 77u);
  EXPECT_EQ(Pointer(kBASBOT), 0x9600);
  EXPECT_TRUE(ReadProgramImage(ent()).empty());
}

TEST_F(ProgramImageTest, AnImageIsReadOnlyWhenItWalksExactlyToTheTop) {
  Store({{10, "PRINT 1"}, {20, "END"}});
  fixMemoryPtrs(ent());
  // From here PRINT 1 takes words 0 to 4 and END words 5 to 8, so the links lie at 1 and 6 with
  // the values 5 and 9, and the second line number lies at 5.
  const int64_t start = Pointer(kBASBOT);
  ASSERT_FALSE(ReadProgramImage(ent()).empty());
  const struct {
    const char* name;
    int64_t address;
    uint64_t value;
  } cases[] = {
      {.name = "the first link short", .address = start + 1, .value = 4},
      {.name = "the last link past the top", .address = start + 6, .value = 99},
      {.name = "numbers out of order", .address = start + 5, .value = 5},
      {.name = "a line number too large", .address = start, .value = 40000},
      {.name = "BASBOT in the variables", .address = kBASBOT + 1, .value = 0x07},
  };
  for (const auto& c : cases) {
    const uint64_t old = Peek(c.address);
    // One word is changed at a time and put back afterwards, so each refusal has a single cause.
    // For BASBOT the high byte turns $95F7 into $07F7, below the $0800 where the variables begin.
    ent().SetMemory(c.address, c.value);
    EXPECT_TRUE(ReadProgramImage(ent()).empty()) << c.name;
    ent().SetMemory(c.address, old);
  }
  // Readable again, so the cases did restore what they changed.
  EXPECT_FALSE(ReadProgramImage(ent()).empty());
}

TEST_F(ProgramImageTest, AProgramTooLargeKeepsTheLinesThatFit) {
  std::vector<std::pair<int64_t, std::string>> lines;
  // The X's alone come to 120000 words, against $9600 - $0800 = 36352 words of room.
  for (int64_t n = 1; n <= 3000; ++n) lines.emplace_back(n, "REM " + std::string(40, 'X'));
  Store(lines);
  const Error err = fixMemoryPtrs(ent(), false);
  EXPECT_EQ(err.Text(), "MEM FULL ERR");
  const int kept = ent().GetCode().Size();
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 3000);
  // The extra word below the image needs room too, so it is BASBOT - 1 that must not drop under
  // $0800.
  EXPECT_GE(Pointer(kBASBOT) - 1, 0x0800);
  const auto image = ReadProgramImage(ent());
  EXPECT_EQ(dialect->ParseMemoryRepresentation(image).Size(), kept);
  // The lines were numbered from 1 without gaps, so a highest number equal to the count means that
  // lines were dropped from the end only.
  EXPECT_EQ(ent().GetCode().GetHighIndex(), kept);
}

TEST_F(ProgramImageTest, VariablesEndBelowTheImage) {
  std::vector<std::pair<int64_t, std::string>> lines;
  for (int64_t n = 1; n <= 3000; ++n) lines.emplace_back(n, "PRINT 12345");
  Store(lines);
  ASSERT_OK(fixMemoryPtrs(ent(), false));
  const std::vector<uint64_t> image = ReadProgramImage(ent());
  // Nine words a line: number, link, PRINT, five digits and the closing 0.
  ASSERT_EQ(image.size(), 27000u);
  auto vm = ent().GetLocal();
  // The image leaves 36352 - 27000 = 9352 words, too few for 10001 elements even at one word each.
  EXPECT_EQ(vm->CreateIndexed("a", types::VariableType::Integer, {10001}, types::NewInteger2b(0)).Text(),
            "MEM FULL ERR");
  EXPECT_OK(vm->CreateIndexed("b", types::VariableType::Integer, {1000}, types::NewInteger2b(0)));
  EXPECT_EQ(ReadProgramImage(ent()), image);
  Home();
  Type("DIM A(10000)");
  EXPECT_EQ(Row(0), "*** MEM FULL ERR");
  EXPECT_EQ(ReadProgramImage(ent()), image);
  EXPECT_EQ(ent().GetCode().Size(), 3000);
  // A reset of the variables keeps them below the image as it stands.
  dialect->InitVarmap(ent(), nullptr);
  EXPECT_EQ(Pointer(kBASBOT), kProgramTop - 27000);
  EXPECT_EQ(ent().GetLocal()->CreateIndexed("a", types::VariableType::Integer, {10001}, types::NewInteger2b(0)).Text(),
            "MEM FULL ERR");
}

TEST_F(ProgramImageTest, TheRewriteKeepsVariablesOnlyWhenAskedAndTheyWalk) {
  const auto setA = [&] {
    // A failed ASSERT leaves only this lambda, so the test checks hasA itself before it relies on
    // the variable.
    ASSERT_OK(ent().GetLocal()->Create("a", types::VariableType::Integer, types::NewInteger2b(5)));
  };
  const auto hasA = [&] { return ent().GetLocal()->Exists("a"); };
  Store({{10, "PRINT 1"}});
  fixMemoryPtrs(ent());
  setA();
  ASSERT_TRUE(hasA());

  EXPECT_OK(fixMemoryPtrs(ent(), true));
  EXPECT_TRUE(hasA());
  auto value = ent().GetLocal()->GetValue("a");
  ASSERT_OK(value);
  EXPECT_EQ(std::get<types::Integer2b>(*value).GetValue(), 5);

  // Without the second argument the rewrite drops the variables.
  fixMemoryPtrs(ent());
  EXPECT_FALSE(hasA());

  setA();
  ent().SetMemory(kVARTOP, Peek(kVARTOP) + 1);  // no longer the end of a record
  // Variables that no longer walk are no error: the rewrite succeeds, drops them and sets VARTOP
  // back to $0800.
  EXPECT_OK(fixMemoryPtrs(ent(), true));
  EXPECT_FALSE(hasA());
  EXPECT_EQ(Pointer(kVARTOP), 0x0800);
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
