// Numeric token codes and the program image: the exact layout, round trips
// and hostile images.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "dialect_test_util.h"
#include "utils/utf8.h"

namespace kestrodyn::dialect {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::AddBasicCommands;
using testing::Describe;
using types::NewToken;
using types::TokenType;

// Pushes the tokens in the order given, which is also the order they take in the image.
types::Statement Stmt(std::initializer_list<std::pair<TokenType, const char*>> items) {
  types::Statement s;
  for (auto [type, text] : items) s.Push(NewToken(type, text));
  return s;
}

class Image : public ::testing::Test {
 protected:
  // Codes exist only for words registered before GenerateNumericTokens runs, so that call comes
  // last here. Null handlers are enough, since the coding needs only the names.
  Image() {
    AddBasicCommands(d);
    d.AddFunction("abs(", nullptr);
    d.AddFunction("chr$(", nullptr);
    d.GenerateNumericTokens();
  }
  // Gives each statement of line n as text. The program is taken by non-const reference, so a
  // parsed one has to be kept in a variable first.
  std::vector<std::string> LineText(types::Algorithm& code, int64_t n) {
    std::vector<std::string> out;
    auto [line, ok] = code.Get(n);
    for (const auto& s : line) out.push_back(TokenListAsString(s));
    return out;
  }
  Dialect d;
};

// Commands are numbered from 0x10000 and functions from 0x10400, each group in alphabetical order
// and not in order of registration: print goes in first but gets 0x10002, after end and goto.
// Being above 0xFFFF, the codes can't be mistaken for 16-bit character words.
TEST(NumericTokens, CodesFollowSortOrder) {
  Dialect d;
  for (const char* k : {"print", "end", "goto"}) d.AddCommand(k, nullptr);
  d.AddFunction("len(", nullptr);
  d.AddFunction("abs(", nullptr);
  d.GenerateNumericTokens();
  EXPECT_EQ(d.TokenMapping.at("end"), 0x10000u);
  EXPECT_EQ(d.TokenMapping.at("goto"), 0x10001u);
  EXPECT_EQ(d.TokenMapping.at("print"), 0x10002u);
  EXPECT_EQ(d.TokenMapping.at("abs("), 0x10400u);
  EXPECT_EQ(d.MappingToken.at(0x10401), "len(");
}

// A line is stored as its number, the index of the word after the line, its content and a closing
// 0. The content here is the code of print, 34 72 73 34 for the quoted HI, 58 for the colon
// between statements, and 65 61 49 for A=1. That makes 12 words, so the second word is 12.
TEST_F(Image, TwelveWordExample) {
  types::Algorithm code;
  types::Line line;
  line.Push(Stmt({{TokenType::KEYWORD, "PRINT"}, {TokenType::STRING, "HI"}}));
  line.Push(Stmt({{TokenType::VARIABLE, "A"}, {TokenType::ASSIGNMENT, "="}, {TokenType::NUMBER, "1"}}));
  code.Put(10, line);
  const uint64_t print = d.TokenMapping.at("print");
  const auto image = d.GetMemoryRepresentation(code);
  EXPECT_THAT(image, ElementsAre(10, 12, print, 34, 72, 73, 34, 58, 65, 61, 49, 0));

  auto back = d.ParseMemoryRepresentation(image);
  EXPECT_TRUE(back.Changed);
  auto [got, ok] = back.Get(10);
  ASSERT_TRUE(ok);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_THAT(Describe(got[0]), ElementsAre("KEYWORD:PRINT", "STRING:HI"));
  EXPECT_THAT(Describe(got[1]), ElementsAre("VARIABLE:A", "ASSIGNMENT:=", "NUMBER:1"));
  EXPECT_FALSE(got[0].Open);

  // The index counts from the start of the whole image, not of the line: the second line starts at
  // word 12, is 12 words long too, and so points to 24.
  code.Put(20, line);
  const auto two = d.GetMemoryRepresentation(code);
  ASSERT_EQ(two.size(), 24u);
  EXPECT_EQ(two[12], 20u);
  EXPECT_EQ(two[13], 24u);
}

TEST_F(Image, RemKeepsColonsAndEmptyStatementsBecomeRem) {
  types::Algorithm code;
  types::Line rem;
  rem.Push(Stmt({{TokenType::KEYWORD, "REM"}, {TokenType::RAWTEXT, " A:B"}}));
  code.Put(5, rem);
  code.Put(6, types::Line{});
  const auto image = d.GetMemoryRepresentation(code);
  // A 58 inside REM text belongs to the text and doesn't start a new statement. The four words
  // follow the line number, the index and the REM code.
  EXPECT_THAT(std::vector<uint64_t>(image.begin() + 3, image.begin() + 7), ElementsAre(32, 65, 58, 66));
  EXPECT_THAT(std::vector<uint64_t>(image.end() - 3, image.end()), ElementsAre(6, image.size(), 0));
  auto back = d.ParseMemoryRepresentation(image);
  EXPECT_THAT(LineText(back, 5), ElementsAre("REM  A:B"));
  EXPECT_THAT(LineText(back, 6), ElementsAre("REM"));

  // Two colons in a row: an empty statement between them.
  const uint64_t end = d.TokenMapping.at("end");
  // Two separators make three statements: END, the empty one between the colons and the empty one
  // after the second.
  auto colons = d.ParseMemoryRepresentation({7, 6, end, 58, 58, 0});
  EXPECT_THAT(LineText(colons, 7), ElementsAre("END", "REM", "REM"));
}

TEST_F(Image, EmptyAndTinyImages) {
  EXPECT_TRUE(d.GetMemoryRepresentation(types::Algorithm{}).empty());
  // The shortest possible line has three words: number, index and 0.
  for (const auto& words : {std::vector<uint64_t>{}, {1}, {1, 2}}) {
    EXPECT_EQ(d.ParseMemoryRepresentation(words).Size(), 0);
  }
}

// Words without a code are spelled out; text above U+FFFF survives.
TEST_F(Image, UncodedWordsAndWideCharacters) {
  types::Algorithm code;
  types::Line line;
  line.Push(Stmt({{TokenType::KEYWORD, "PRINT"}, {TokenType::STRING, "\xF0\x9F\x98\x80!"}}));
  line.Push(Stmt({{TokenType::VARIABLE, "A"}, {TokenType::LOGIC, "AND"}, {TokenType::VARIABLE, "B"}}));
  code.Put(1, line);
  d.AddCommand("beep", nullptr);  // registered after the codes
  types::Line late;
  late.Push(Stmt({{TokenType::KEYWORD, "BEEP"}}));
  code.Put(2, late);
  const auto image = d.GetMemoryRepresentation(code);
  // U+1F600 doesn't fit in 16 bits, so it has to be split, as UTF-16 does with 0xD83D 0xDE00. BEEP
  // has no code, so it has to appear as characters.
  for (uint64_t w : image) {
    EXPECT_TRUE(w <= 0xFFFF || d.MappingToken.contains(w)) << w;
  }
  auto back = d.ParseMemoryRepresentation(image);
  EXPECT_THAT(LineText(back, 1), ElementsAre("PRINT \"\xF0\x9F\x98\x80!\"", "A AND B"));
  EXPECT_THAT(LineText(back, 2), ElementsAre("BEEP"));
}

// Random programs of keywords, strings (with characters above U+FFFF),
// numbers and variables come back statement for statement.
TEST_F(Image, RandomProgramsRoundTrip) {
  std::mt19937 rng(1234);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // The colon checks that a 58 between quotes doesn't split the statement. There is no double
  // quote, because that mark delimits a string in the image. The pick(9) below must match the
  // number of entries.
  const char32_t alphabet[] = {U'a', U'Z', U' ', U'7', U':', U'\u00e9', U'\u4e2d', U'\U0001F600', U'\U00010348'};
  for (int round = 0; round < 50; ++round) {
    types::Algorithm code;
    const int lines = 1 + pick(6);
    for (int l = 0; l < lines; ++l) {
      types::Line line;
      const int statements = 1 + pick(4);
      for (int s = 0; s < statements; ++s) {
        types::Statement st;
        st.Push(NewToken(TokenType::KEYWORD, pick(2) ? "PRINT" : "GOTO"));
        std::u32string text;
        for (int k = pick(8); k > 0; --k) text += alphabet[pick(9)];
        st.Push(NewToken(TokenType::STRING, utils::EncodeUTF8(text)));
        st.Push(NewToken(TokenType::SEPARATOR, ";"));
        st.Push(NewToken(TokenType::VARIABLE, pick(2) ? "A$" : "X1"));
        st.Push(NewToken(TokenType::OPERATOR, "+"));
        st.Push(NewToken(TokenType::NUMBER, std::to_string(pick(1000))));
        line.Push(st);
      }
      code.Put(10 * (l + 1), line);
    }
    auto back = d.ParseMemoryRepresentation(d.GetMemoryRepresentation(code));
    ASSERT_EQ(back.Size(), code.Size());
    for (const auto& [n, line] : *code.C) {
      std::vector<std::string> want;
      for (const auto& s : line) want.push_back(TokenListAsString(s));
      EXPECT_THAT(LineText(back, n), ElementsAreArray(want)) << "round " << round << " line " << n;
    }
  }
}

TEST_F(Image, MalformedImagesStopWithTheLinesSoFar) {
  const uint64_t end = d.TokenMapping.at("end");
  // This valid line fills words 0 to 3, so each tail starts at word 4, and its index must be at
  // least 7 to leave room for number, index and 0. Following index 1 would lead back into words
  // already read.
  const std::vector<uint64_t> good = {10, 4, end, 0};
  struct Case {
    const char* name;
    std::vector<uint64_t> tail;
  };
  const Case cases[] = {
      {.name = "index inside its header", .tail = {20, 5, 0}},
      {.name = "index past the end", .tail = {20, 99, end, 0}},
      {.name = "index backwards", .tail = {20, 1, end, 0}},
      {.name = "cut after the line number", .tail = {20}},
      {.name = "huge index", .tail = {20, ~0ull, 0}},
  };
  for (const auto& c : cases) {
    auto image = good;
    image.insert(image.end(), c.tail.begin(), c.tail.end());
    auto code = d.ParseMemoryRepresentation(image);
    EXPECT_EQ(code.Size(), 1) << c.name;
    EXPECT_TRUE(code.ContainsKey(10)) << c.name;
  }
  // Unknown codes and lone surrogates decode to nothing harmful.
  auto odd = d.ParseMemoryRepresentation({1, 7, 0x12345, 0xD800, 65, 0xDC00, 0});
  // Index 7 equals the image size, so the frame of the line is valid and only its content is odd.
  // The decoded text is not checked.
  EXPECT_TRUE(odd.ContainsKey(1));
}

}  // namespace
}  // namespace kestrodyn::dialect
