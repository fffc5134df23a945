// The Applesoft line store: numbered lines, removals, continuation lines, direct lines, the line-number range,
// the memory the program may take and the skip flag of LOAD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "applesoft_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::applesoft::testing {
namespace {

using types::EntityState;
using W = std::vector<uint64_t>;

// Feeds lines to the Applesoft parser and checks the program, its image in memory, the
// interpreter's state and the reported errors. The word at the program start, 2049 by default,
// holds the address just past the image, and the encoded lines follow from 2050. Some tests first
// put 7 into that word as a marker: if it is still 7 the image was left alone, any other value
// shows a rewrite. Numbered and continuation lines go into the stored program, the others into a
// direct program of their own.
class LineParserTest : public ApplesoftTest {
 protected:
  W cells(int64_t from, int count) {
    W out;
    for (int i = 0; i < count; ++i) out.push_back(Peek(from + i));
    return out;
  }
};

TEST_F(LineParserTest, StoringAndRemovingALine) {
  ent().Parse("10 PRINT \"HI\"");
  // Eight words follow from 2050, so the end is 2058, $080A, which VARTAB repeats as low byte 10
  // and high byte 8. The words 34, 72, 73, 34 are "HI" with its quotes.
  EXPECT_EQ(cells(2049, 9), (W{2058, 10, 8, 186, 34, 72, 73, 34, 0}));
  EXPECT_EQ(Peek(105), 10u);  // VARTAB $080A
  EXPECT_EQ(Peek(106), 8u);
  EXPECT_EQ(dialect->lastLineNumber, 10);
  EXPECT_EQ(ent().GetState(), EntityState::STOPPED);
  EXPECT_EQ(Listed(10), "PRINT \"HI\"");

  // Storing a line sets STOPPED, but a removal must leave the state as it was; EMPTY makes the
  // difference visible.
  ent().SetState(EntityState::EMPTY);
  ent().Parse("10");
  EXPECT_EQ(Listed(10), "(none)");
  // With no line left the image has no words, and its end falls back to 2050.
  EXPECT_EQ(Peek(2049), 2050u);
  EXPECT_EQ(Peek(105), 2u);
  EXPECT_EQ(dialect->lastLineNumber, 10);
  EXPECT_EQ(ent().GetState(), EntityState::EMPTY);

  // Removing a line that is not there still rewrites memory.
  ent().SetMemory(int64_t{2049}, 7);
  ent().Parse("20");
  EXPECT_EQ(Peek(2049), 2050u);
  EXPECT_TRUE(dialect->reported.empty());
}

TEST_F(LineParserTest, StatementsOfALine) {
  ent().Parse("10 PRINT 1:PRINT 2");
  EXPECT_EQ(Listed(10), "PRINT 1 : PRINT 2");
  ent().Parse("10::PRINT 2");
  EXPECT_EQ(Listed(10), "PRINT 2");
  ent().Parse("20 :");
  EXPECT_EQ(ent().GetCode().Get(20).first.size(), 0u);
  ent().Parse("10FORI=1TO10:PRINTI;:NEXT");
  EXPECT_EQ(Listed(10), "FOR I = 1 TO 10 : PRINT I ; : NEXT");
  ent().Parse("30 NEW");
  // As the first word of a numbered line NEW is read as a variable name; in a direct line it is a
  // keyword.
  EXPECT_EQ(ent().GetCode().Get(30).first[0].Content[0]->Type, types::TokenType::VARIABLE);
}

TEST_F(LineParserTest, ContinuationLines) {
  ent().Parse(":");
  EXPECT_TRUE(ent().GetCode().ContainsKey(0));
  ent().Parse("10 PRINT 1");
  ent().Parse("5 HOME");
  ent().Parse(": PRINT 3");  // 5 was stored last
  EXPECT_EQ(Listed(5), "HOME : PRINT 3");
  ent().Parse("10 PRINT 1");
  ent().Parse(":PRINT 3:NEW");
  EXPECT_EQ(Listed(10), "PRINT 1 : PRINT 3 : new");
  EXPECT_EQ(dialect->lastLineNumber, 10);
  EXPECT_EQ(Peek(2049), 2049u + 1 + dialect->GetMemoryRepresentation(ent().GetCode()).size());
}

TEST_F(LineParserTest, DirectLines) {
  ent().Parse("10 PRINT 1");
  const uint64_t end = Peek(2049);
  ent().Parse("PRINT 1:NEW");
  const auto direct = ent().GetDirectAlgorithm();
  auto [line, ok] = direct.Get(kDirectLine);
  ASSERT_TRUE(ok);
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[1].Content[0]->Type, types::TokenType::KEYWORD);
  EXPECT_EQ(*ent().GetLPC(), (types::CodeRef{.Line = kDirectLine}));
  EXPECT_EQ(ent().GetState(), EntityState::RUNNING_INTERACTIVE);
  EXPECT_EQ(Listed(10), "PRINT 1");
  EXPECT_EQ(Peek(2049), end);
  EXPECT_EQ(dialect->lastLineNumber, 10);

  ent().SetState(EntityState::STOPPED);
  ent().Parse("   ");
  EXPECT_EQ(ent().GetState(), EntityState::STOPPED);
  ent().Parse("-10 PRINT");
  EXPECT_EQ(ent().GetState(), EntityState::RUNNING_INTERACTIVE);
  EXPECT_EQ(Listed(10), "PRINT 1");
}

TEST_F(LineParserTest, LineNumbers) {
  struct Row {
    const char* line;
    int64_t stored;  // -1: refused
  };
  const Row rows[] = {
      {"0 PRINT", 0},        {"63999 PRINT", 63999}, {"1E3 PRINT", 1000},   {"10PRINT", 10},
      {"64000 PRINT", -1},   {"70000 PRINT", -1},    {"1.9 PRINT", -1},     {".5 PRINT", -1},
      {"1E20 PRINT", -1},    {"99999999999999999999 PRINT", -1},
  };
  for (const Row& r : rows) {
    ent().Clear();
    dialect->reported.clear();
    ent().SetMemory(int64_t{2049}, 7);
    const Error err = dialect->Parse(ent(), r.line);
    if (r.stored < 0) {
      EXPECT_EQ(err.Text(), "SYNTAX ERROR") << r.line;
      EXPECT_EQ(dialect->reported, std::vector<std::string>{"SYNTAX ERROR"}) << r.line;
      EXPECT_EQ(ent().GetCode().Size(), 0) << r.line;
      EXPECT_EQ(Peek(2049), 7u) << r.line;
    } else {
      EXPECT_OK(err) << r.line;
      EXPECT_TRUE(ent().GetCode().ContainsKey(r.stored)) << r.line;
    }
  }
}

TEST_F(LineParserTest, ALineThatWouldReachMemsizIsRefused) {
  ent().SetMemory(int64_t{103}, 0);
  ent().SetMemory(int64_t{104}, 0x95);  // $9500: 253 words below MEMSIZ for the image
  ent().Parse("10 REM " + std::string(240, 'A'));
  ASSERT_TRUE(ent().GetCode().ContainsKey(10));
  const uint64_t end = Peek(0x9500);
  // The 240 letters take 244 words, four more than the text itself.
  EXPECT_EQ(end, 0x9500u + 1 + 244);

  // This line needs 24 words; with the 244 in use that makes 268, more than the 253 there are.
  const Error err = dialect->Parse(ent(), "20 REM " + std::string(20, 'B'));
  EXPECT_EQ(err.Text(), "OUT OF MEMORY");
  EXPECT_EQ(dialect->reported, std::vector<std::string>{"OUT OF MEMORY"});
  EXPECT_FALSE(ent().GetCode().ContainsKey(20));
  EXPECT_EQ(Peek(0x9500), end);

  // A longer line 10 is refused and the old one kept; a shorter one is taken.
  EXPECT_EQ(dialect->Parse(ent(), "10 REM " + std::string(250, 'C')).Text(), "OUT OF MEMORY");
  EXPECT_EQ(Listed(10), "REM " + std::string(240, 'A'));
  ent().Parse("10 REM C");
  ent().Parse("20 REM " + std::string(20, 'B'));
  EXPECT_TRUE(ent().GetCode().ContainsKey(20));
  ent().Parse("10");
  EXPECT_FALSE(ent().GetCode().ContainsKey(10));

  // A program start of $C000 leaves no room below MEMSIZ at all.
  ent().SetMemory(int64_t{104}, 0xC0);
  EXPECT_EQ(dialect->Parse(ent(), "30 END").Text(), "OUT OF MEMORY");
  EXPECT_FALSE(ent().GetCode().ContainsKey(30));
}

TEST_F(LineParserTest, SkipFlagLeavesMemoryAlone) {
  // The line still enters the program, so whoever sets this flag has to bring the image up to date
  // afterwards.
  dialect->SetSkipMemParse(true);
  ent().SetMemory(int64_t{2049}, 7);
  ent().Parse("10 PRINT 1");
  EXPECT_EQ(Listed(10), "PRINT 1");
  EXPECT_EQ(ent().GetState(), EntityState::STOPPED);
  EXPECT_EQ(Peek(2049), 7u);
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
