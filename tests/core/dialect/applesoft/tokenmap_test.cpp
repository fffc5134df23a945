// The Applesoft token codes: tokens into code words and code words back into tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "applesoft_fixture.h"
#include "core/dialect/applesoft/tokenmap.h"

namespace kestrodyn::applesoft::testing {
namespace {

using types::NewToken;
using types::TokenType;
using W = std::vector<uint64_t>;

// Checks the code table and both directions of translation against literal tables, on a fresh test
// dialect for each test that needs one. One helper wraps a single token in a list and takes it to
// words, the other takes words back to tokens and joins their texts. The neighbour test runs the
// whole circle: a line is tokenized, encoded, decoded and compared token by token with the first
// result.
W codes(DialectApplesoft& d, TokenType type, const std::string& text) {
  types::TokenList tl;
  tl.Push(NewToken(type, text));
  return d.NTokenize(tl);
}

// Only texts are compared here, not token types. The bar makes a wrong split visible: "goto | 10"
// and "goto10" differ. No tokens at all and one empty token both give "".
std::string decoded(DialectApplesoft& d, const W& words) {
  auto tl = d.UnNTokenize(words);
  std::string out;
  for (const auto& t : tl->Content) {
    if (!out.empty()) out += " | ";
    out += t->Content;
  }
  return out;
}

TEST(ApplesoftTokenCodes, TableEnds) {
  EXPECT_EQ(TokenToCode("END"), 128u);
  EXPECT_EQ(TokenToCode("MID$("), 234u);
  EXPECT_EQ(TokenToCode("SHLOAD"), 154u);
  EXPECT_EQ(TokenToCode("CATALOG"), 0u);
  EXPECT_EQ(CodeToToken(186), "PRINT");
  EXPECT_EQ(CodeToToken(235), "");
  // Going from code to spelling and back also shows that no two codes share a spelling, as one of
  // the pair would come back as the other.
  for (uint64_t c = kFirstTokenCode; c <= kLastTokenCode; ++c) EXPECT_EQ(TokenToCode(CodeToToken(c)), c);
}

TEST(ApplesoftTokenCodes, TokensToWords) {
  auto d = NewTestDialect();
  struct Row {
    TokenType type;
    std::string text;
    W want;
  };
  // A word without a code is spelled out in capitals between two blanks (32), as CATALOG and FIX(
  // are. A string is closed in by 34, or by 39 when its text holds a 34 itself. A character beyond
  // 16 bits takes two words, a surrogate pair.
  const Row rows[] = {
      {TokenType::KEYWORD, "print", {186}},
      {TokenType::KEYWORD, "Print", {186}},
      {TokenType::KEYWORD, "?", {186}},
      {TokenType::KEYWORD, "catalog", {32, 'C', 'A', 'T', 'A', 'L', 'O', 'G', 32}},
      {TokenType::FUNCTION, "TAB(", {192}},
      {TokenType::FUNCTION, "FIX(", {32, 'F', 'I', 'X', '(', 32}},
      {TokenType::LOGIC, "and", {205}},
      {TokenType::LOGIC, "or", {206}},
      {TokenType::LOGIC, "not", {198}},
      {TokenType::OPERATOR, "+", {43}},
      {TokenType::COMPARITOR, "<=", {60, 61}},
      {TokenType::STRING, "A:B", {34, 65, 58, 66, 34}},
      {TokenType::STRING, "", {34, 34}},
      {TokenType::STRING, "é", {34, 233, 34}},
      {TokenType::STRING, "😀", {34, 0xD83D, 0xDE00, 34}},
      {TokenType::STRING, "A\"B", {39, 65, 34, 66, 39}},
      {TokenType::VARIABLE, "A$", {65, 36}},
      {TokenType::NUMBER, "1.5E3", {'1', '.', '5', 'E', '3'}},
  };
  for (const Row& r : rows) EXPECT_EQ(codes(*d, r.type, r.text), r.want) << r.text;
}

// Tokens that would run into one another when written side by side are kept apart by a blank.
TEST(ApplesoftTokenCodes, NeighboursStayApart) {
  auto d = NewTestDialect();
  struct Row {
    const char* line;
    W want;
  };
  const Row rows[] = {
      {"A B", {'A', 32, 'B'}},
      {"A % 3", {'A', 32, '%', '3'}},
      {"A$ B", {'A', '$', 'B'}},
      {"1 TOTAL", {'1', 32, 'T', 'O', 'T', 'A', 'L'}},
      {"A=1", {'A', '=', '1'}},
      {"PRINT A", {186, 'A'}},
  };
  for (const Row& r : rows) {
    auto tl = d->Tokenize(runestring::Cast(r.line));
    const W words = d->NTokenize(*tl);
    EXPECT_EQ(words, r.want) << r.line;
    auto back = d->UnNTokenize(words);
    // The count must stop the row when it differs, because the loop below indexes both lists by
    // the first one's size.
    ASSERT_EQ(back->Size(), tl->Size()) << r.line;
    for (int i = 0; i < tl->Size(); ++i) EXPECT_EQ(back->Get(i)->Content, tl->Get(i)->Content) << r.line;
  }
}

TEST(ApplesoftTokenCodes, WordsToTokens) {
  auto d = NewTestDialect();
  struct Row {
    W words;
    std::string want;
  };
  // Word 186 is PRINT only outside quoted text, rem and data; inside them it is the character º.
  // After rem a 58 is plain text, while after data an unquoted 58 ends the statement, so the last
  // 186 of that row is print again.
  const Row rows[] = {
      {{}, ""},
      {{0}, ""},
      {{235}, ""},
      {{178, 72, 73}, "rem | HI"},
      {{186, 34, 72, 73, 34}, "print | HI"},
      {{171, 49, 48}, "goto | 10"},
      {{192, 49, 41}, "TAB( | 1 | )"},
      {{65, 200, 49}, "A | + | 1"},
      {{186, 34, 233, 0xD83D, 0xDE00, 34}, "print | é😀"},
      {{186, 34, 186, 34}, "print | \xC2\xBA"},
      {{178, 233, 58, 186}, "rem | é:º"},
      {{131, 233, 44, 34, 58, 186, 34, 58, 186}, "data | é,\":º\" | : | print"},
      {{186, 39, 65, 34, 66, 39}, "print | A\"B"},
      {{32, 'C', 'A', 'T', 'A', 'L', 'O', 'G', 32}, "catalog"},
  };
  for (const Row& r : rows) EXPECT_EQ(decoded(*d, r.words), r.want);
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
