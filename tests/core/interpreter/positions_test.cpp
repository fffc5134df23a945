// Stepping through a stored program by statement and token, searching for partners, and splitting token lists.
#include <gtest/gtest.h>

#include "interpreter/fixture.h"

namespace kestrodyn::interpreter::testing {
namespace {

using types::CodeRef;
using types::TokenType;

class PositionsTest : public InterpreterFixture {
 protected:
  void SetUp() override {
    i = Make();
    i->Parse("10 FOR I : FOR J");
    i->Parse("20 NEXT J : NEXT I");
    // FOR and NEXT as keywords.
    auto code = i->GetCode();
    // The edit reaches the stored program through the token pointers. The seek tests match on type
    // as well as text, so they depend on it.
    for (auto& [n, line] : *code.C)
      for (auto& st : line)
        for (auto& t : st.Content)
          if (t->Content == "FOR" || t->Content == "NEXT") t->Type = TokenType::KEYWORD;
  }
  std::shared_ptr<Interpreter> i;
};

// A step lands on token 0 of the neighbouring statement, crossing into another line where needed.
// Line -1 means there is no such statement.
TEST_F(PositionsTest, StatementSteps) {
  EXPECT_EQ(i->GetNextStatement({.Line = 10, .Statement = 0, .Token = 1}), (CodeRef{.Line = 10, .Statement = 1}));
  EXPECT_EQ(i->GetNextStatement({.Line = 10, .Statement = 1}), (CodeRef{.Line = 20}));
  EXPECT_EQ(i->GetNextStatement({.Line = 20, .Statement = 1}), (CodeRef{.Line = -1}));
  EXPECT_EQ(i->GetPrevStatement({.Line = 10}), (CodeRef{.Line = -1}));
  EXPECT_EQ(i->GetPrevStatement({.Line = 20}), (CodeRef{.Line = 10, .Statement = 1}));
  EXPECT_FALSE(i->IsCodeRefValid({.Line = 15}));
  EXPECT_FALSE(i->IsCodeRefValid({.Line = 10, .Statement = -1}));
  // A token of -1 is accepted, while a statement of -1 is not.
  EXPECT_TRUE(i->IsCodeRefValid({.Line = 10, .Token = -1}));
}

// The walks move the reference they are given and return the token at its new place. Running off
// either end sets Line to -1 and returns an empty UNKNOWN token, so the result can still be
// dereferenced.
TEST_F(PositionsTest, TokenWalkEndsWithTheEmptyToken) {
  CodeRef p{.Line = 20, .Statement = 1, .Token = 1};
  const auto t = i->GetNextToken(p);
  EXPECT_EQ(p.Line, -1);
  EXPECT_EQ(t->Type, TokenType::UNKNOWN);
  EXPECT_EQ(t->Content, "");

  CodeRef q{.Line = 10, .Statement = 1, .Token = 1};
  EXPECT_EQ(i->GetNextToken(q)->Content, "NEXT");
  EXPECT_EQ(q, (CodeRef{.Line = 20}));
  EXPECT_EQ(i->GetPrevToken(q)->Content, "J");
  EXPECT_EQ(q, (CodeRef{.Line = 10, .Statement = 1, .Token = 1}));
  CodeRef start{.Line = 10};
  EXPECT_EQ(i->GetPrevToken(start)->Type, TokenType::UNKNOWN);
  EXPECT_EQ(start.Line, -1);
}

TEST_F(PositionsTest, SeekFindsTheNestingPartner) {
  // Going forwards from FOR I, the inner FOR J is counted as nested and NEXT J closes it, so the
  // partner is NEXT I. Lower-case search words match the upper-case program.
  EXPECT_EQ(i->SeekForwards({.Line = 10}, TokenType::KEYWORD, "next", TokenType::KEYWORD, "for"),
            (CodeRef{.Line = 20, .Statement = 1}));
  // With a nesting token that the program does not hold, FOR J is not counted and the first NEXT
  // ends the search.
  EXPECT_EQ(i->SeekForwards({.Line = 10}, TokenType::KEYWORD, "next", static_cast<TokenType>(21), ""),
            (CodeRef{.Line = 20}));
  EXPECT_EQ(i->SeekBackwards({.Line = 20, .Statement = 1}, TokenType::KEYWORD, "for", TokenType::KEYWORD, "next"),
            (CodeRef{.Line = 10}));
  CodeRef p{.Line = 10};
  EXPECT_TRUE(i->NextTokenInstance(p, TokenType::VARIABLE, "i"));
  EXPECT_EQ(p, (CodeRef{.Line = 10, .Token = 1}));
  // A failed search also moves the reference, to Line -1, so it cannot be used again as a starting
  // point.
  EXPECT_FALSE(i->NextTokenInstance(p, TokenType::STRING, ""));
  EXPECT_EQ(p.Line, -1);
}

types::TokenList List(std::initializer_list<std::pair<TokenType, const char*>> items) {
  types::TokenList l;
  for (auto [t, c] : items) l.Push(types::NewToken(t, c));
  return l;
}

TEST_F(PositionsTest, Splitting) {
  types::Token comma;
  comma.Type = TokenType::SEPARATOR;
  comma.Content = ",";
  const auto abc = List({{TokenType::VARIABLE, "A"}, {TokenType::SEPARATOR, ","}, {TokenType::VARIABLE, "B"},
                         {TokenType::SEPARATOR, ","}, {TokenType::VARIABLE, "C"}});
  EXPECT_EQ(i->SplitOnToken(abc, comma).Size(), 3);
  // An empty list still yields one piece.
  EXPECT_EQ(i->SplitOnToken(types::TokenList{}, comma).Size(), 1);
  EXPECT_EQ(i->SplitOnTokenType(abc, TokenType::SEPARATOR).Size(), 3);

  const auto mid = List({{TokenType::FUNCTION, "MID$("}, {TokenType::VARIABLE, "A$"}, {TokenType::SEPARATOR, ","},
                         {TokenType::NUMBER, "1"}, {TokenType::SEPARATOR, ","}, {TokenType::NUMBER, "2"},
                         {TokenType::CBRACKET, ")"}, {TokenType::SEPARATOR, ","}, {TokenType::VARIABLE, "X"}});
  // The commas inside MID$( ... ) do not split, because the function token already opens the
  // bracket. The first piece therefore holds all seven tokens up to the closing bracket, and X is
  // the second.
  const auto pieces = i->SplitOnTokenWithBrackets(mid, comma);
  ASSERT_EQ(pieces.Size(), 2);
  EXPECT_EQ(pieces.Get(0).Size(), 7);
  EXPECT_TRUE(pieces.Get(1).Open);

  const auto kw = List({{TokenType::KEYWORD, "PRINT"}, {TokenType::NUMBER, "1"}, {TokenType::KEYWORD, "PRINT"}});
  EXPECT_EQ(i->SplitOnTokenTypeList(kw, {TokenType::KEYWORD}).Size(), 3);
  // A keyword at the very start leaves an empty piece in front of it; the StartsWith variant below
  // gives no such piece, hence 2 and not 3.
  EXPECT_EQ(i->SplitOnTokenTypeList(kw, {TokenType::KEYWORD}).Get(0).Size(), 0);
  EXPECT_EQ(i->SplitOnTokenStartsWith(kw, {TokenType::KEYWORD}).Size(), 2);

  EXPECT_EQ(i->TokenListAsString(List({{TokenType::KEYWORD, "PRINT"}, {TokenType::STRING, "HI"}})), "PRINT \"HI\"");
}

// An empty pair of brackets and an opening bracket of the wrong kind are told apart by their
// errors.
TEST_F(PositionsTest, IndicesFromTokens) {
  const auto bad = i->IndicesFromTokens(List({{TokenType::OBRACKET, "("}, {TokenType::CBRACKET, ")"}}), "(", ")");
  EXPECT_EQ(bad.second, Error("INVALID INDEX EXPRESSION"));
  const auto syntax = i->IndicesFromTokens(
      List({{TokenType::OBRACKET, "["}, {TokenType::NUMBER, "1"}, {TokenType::CBRACKET, ")"}}), "(", ")");
  EXPECT_EQ(syntax.second, Error("SYNTAX ERROR"));
}

TEST_F(PositionsTest, VariableTypeNames) {
  EXPECT_EQ(i->VariableTypeFromString("Integer"), types::VariableType::Integer);
  // A name that is not known falls back to String instead of failing.
  EXPECT_EQ(i->VariableTypeFromString("whatever"), types::VariableType::String);
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
