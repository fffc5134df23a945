/*
 * Checks how tokens turn their text into numbers and strings, and how lists, arrays and maps of
 * tokens hold them. A list holds shared pointers, so a change to a token taken from a sublist
 * shows in the parent too, whereas an array entry keeps its own list of them. The tests tell two
 * kinds of failure apart: a missing item gives a null or blank token, while a range past the end
 * throws Panic. The last two tests cover reused token storage, where nothing of an earlier token
 * may show through.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/panic.h"
#include "core/types/token.h"
#include "core/types/token_list.h"
#include "core/types/token_list_array.h"
#include "core/types/token_map.h"

namespace kestrodyn::types {
namespace {

// Codes without a name, 99 among them, must give "(other)" rather than fail; the streamed code
// tells which one broke.
TEST(TokenType, Names) {
  EXPECT_EQ(String(TokenType::STRING), "STRING");
  EXPECT_EQ(String(TokenType::COMPARITOR), "COMPARITOR");
  EXPECT_EQ(String(TokenType::LOGOPARAM), "LOGOPARAM");
  for (int code : {0, 1, 13, 14, 15, 22, 25, 26, 27, 99}) {
    EXPECT_EQ(String(static_cast<TokenType>(code)), "(other)") << code;
  }
}

// Empty text becomes "0" for the numeric types tried here but stays empty for STRING and LIST.
// IsNumeric goes by type, not text: BOOLEAN "1" is numeric and STRING "1" is not.
TEST(Token, NewTokenAndTypeTests) {
  EXPECT_EQ(NewToken(TokenType::NUMBER, "")->Content, "0");
  EXPECT_EQ(NewToken(TokenType::INTEGER, "")->Content, "0");
  EXPECT_EQ(NewToken(TokenType::STRING, "")->Content, "");
  EXPECT_EQ(NewToken(TokenType::LIST, "")->Content, "");
  const TokenPtr t = NewToken(TokenType::BOOLEAN, "1");
  EXPECT_FALSE(t->List);
  EXPECT_TRUE(t->IsNumeric());
  EXPECT_FALSE(NewToken(TokenType::STRING, "1")->IsNumeric());
  EXPECT_TRUE(t->IsIn({TokenType::KEYWORD, TokenType::BOOLEAN}));
  EXPECT_FALSE(t->IsIn({}));
  EXPECT_TRUE(t->IsNotIn({TokenType::KEYWORD}));
  EXPECT_TRUE(t->IsType({TokenType::BOOLEAN}));
}

// The token's type steers the result as much as its text. INTEGER "3.7" is 3 through AsNumeric but
// 3.7 through AsFloat, and "12" counts as 0 through AsNumeric when the type is KEYWORD. BOOLEAN
// words are case-sensitive: "true" gives 1, "TRUE" gives 0. Blanks inside a number are dropped, so
// "1 2 3" reads as 123.
TEST(Token, Conversions) {
  const struct {
    TokenType type;
    const char* content;
    double numeric, flt;
  } cases[] = {
      {TokenType::INTEGER, "3.7", 3, 3.7},   {TokenType::NUMBER, "3.7", 3.7, 3.7},
      {TokenType::STRING, "-2.5xyz", -3, 1}, {TokenType::STRING, "", 0, 0},
      {TokenType::BOOLEAN, "yes", 1, 0},     {TokenType::BOOLEAN, "true", 1, 0},
      {TokenType::BOOLEAN, "TRUE", 0, 0},    {TokenType::BOOLEAN, "0.0", 0, 0},
      {TokenType::BOOLEAN, "2", 1, 2},       {TokenType::KEYWORD, "12", 0, 12},
      {TokenType::NUMBER, "1 2 3", 123, 123}, {TokenType::NUMBER, "1e999", 0, 0},
  };
  for (const auto& c : cases) {
    const TokenPtr t = NewToken(c.type, c.content);
    // One column serves both AsNumeric and AsNumeric64, so the two must agree on every row,
    // including 1e999, which is too big for a double and reads as 0, not infinity.
    EXPECT_EQ(t->AsNumeric(), c.numeric) << String(c.type) << " " << c.content;
    EXPECT_EQ(t->AsNumeric64(), c.numeric);
    EXPECT_EQ(t->AsFloat(), c.flt) << String(c.type) << " " << c.content;
  }
  EXPECT_EQ(NewToken(TokenType::STRING, "HI")->AsString(), "\"HI\"");
  EXPECT_EQ(NewToken(TokenType::NUMBER, "HI")->AsString(), "HI");
  EXPECT_EQ(NewToken(TokenType::STRING, "2.5")->AsExtended(), 2.5);
}

TEST(Token, AsIntegerWritesZeroIntoAnEmptyToken) {
  // Built directly, because NewToken would already have put "0" into an empty INTEGER.
  Token empty;
  empty.Type = TokenType::INTEGER;
  EXPECT_EQ(empty.AsInteger(), 0);
  EXPECT_EQ(empty.Content, "0");
  EXPECT_EQ(NewToken(TokenType::STRING, "abc")->AsInteger(), 1);
  Token emptyString;
  emptyString.Type = TokenType::STRING;
  EXPECT_EQ(emptyString.AsInteger(), 0);
  EXPECT_EQ(emptyString.Content, "");
  // A negative fraction goes down to -3, not toward zero to -2. Values beyond 64 bits stop at the
  // nearest end of the range.
  EXPECT_EQ(NewToken(TokenType::NUMBER, "-2.5")->AsInteger(), -3);
  EXPECT_EQ(NewToken(TokenType::NUMBER, "1e300")->AsInteger(), INT64_MAX);
  EXPECT_EQ(NewToken(TokenType::NUMBER, "-1e300")->AsInteger(), INT64_MIN);
}

// A token without a list still yields a LIST token with the same text and an empty, open list, so
// callers need no null check on List.
TEST(Token, SubListAsToken) {
  const TokenPtr bare = NewToken(TokenType::WORD, "w");
  const TokenPtr sub = bare->SubListAsToken(0, 0);
  EXPECT_EQ(sub->Type, TokenType::LIST);
  EXPECT_EQ(sub->Content, "w");
  ASSERT_TRUE(sub->List);
  EXPECT_EQ(sub->List->Size(), 0);
  EXPECT_TRUE(sub->List->IsOpen());

  auto list = std::make_shared<TokenList>();
  for (const char* s : {"a", "b", "c"}) list->Push(NewToken(TokenType::WORD, s));
  const TokenPtr holder = NewToken(TokenType::LIST, "l");
  holder->List = list;
  holder->Hidden = true;
  // The end of the range is exclusive: 1 to 3 takes "b" and "c". The Hidden flag of the holder is
  // not carried over.
  const TokenPtr part = holder->SubListAsToken(1, 3);
  EXPECT_EQ(part->List->AsString(), "b c");
  EXPECT_EQ(part->List->Get(0), list->Get(1));  // shared, not copied
  EXPECT_FALSE(part->Hidden);
}

// Every test on this fixture starts from the three tokens A = 5, at positions 0 to 2.
class TokenListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.Push(NewToken(TokenType::VARIABLE, "A"));
    list.Push(NewToken(TokenType::ASSIGNMENT, "="));
    list.Push(NewToken(TokenType::NUMBER, "5"));
  }
  TokenList list;
};

// The search begins one past the given position, and IndexOf behaves as if given 0, so a match at
// position 0 is found only with a negative start such as -1. UNKNOWN with empty text matches
// whatever token comes next: from 0 it gives 1, from 1 it gives 2, from 2 nothing is left.
TEST_F(TokenListTest, IndexOfNeverReportsPositionZero) {
  EXPECT_EQ(list.IndexOf(TokenType::ASSIGNMENT, "="), 1);
  EXPECT_EQ(list.IndexOf(TokenType::VARIABLE, "a"), -1);
  EXPECT_EQ(list.IndexOfN(-1, TokenType::VARIABLE, "a"), 0);
  EXPECT_EQ(list.IndexOfN(0, TokenType::UNKNOWN, ""), 1);
  EXPECT_EQ(list.IndexOfN(1, TokenType::UNKNOWN, ""), 2);
  EXPECT_EQ(list.IndexOfN(2, TokenType::UNKNOWN, ""), -1);
  EXPECT_EQ(list.IndexOfN(-100, TokenType::NUMBER, "5"), 2);

  // The leading "x" moves the accented word to position 1, where IndexOf can see it. Case is
  // ignored beyond ASCII too, but the whole text has to match.
  TokenList words;
  words.Push(NewToken(TokenType::WORD, "x"));
  words.Push(NewToken(TokenType::WORD, "\u00c9T\u00c9"));
  EXPECT_EQ(words.IndexOf(TokenType::WORD, "\u00e9t\u00e9"), 1);
  EXPECT_EQ(words.IndexOf(TokenType::WORD, "\u00e9t"), -1);
}

TEST_F(TokenListTest, EditsAndPeeks) {
  EXPECT_EQ(list.AsString(), "A = 5");
  const TokenPtr first = list.Get(0);
  EXPECT_FALSE(list.Get(-1));
  EXPECT_FALSE(list.Get(3));
  EXPECT_FALSE(list.Remove(3));
  EXPECT_EQ(list.Size(), 3);
  // Inserting at an index equal to the size is allowed and appends.
  list.Insert(3, NewToken(TokenType::SEPARATOR, ":"));
  list.UnShift(NewToken(TokenType::KEYWORD, "LET"));
  EXPECT_EQ(list.AsString(), "LET A = 5 :");
  EXPECT_EQ(list.Remove(1), first);
  EXPECT_EQ(list.Left()->Content, "LET");
  EXPECT_EQ(list.Right()->Content, ":");
  // The peeks look one past the end tokens: in "LET = 5 :" LPeek gives "=", second from the left,
  // and RPeek gives "5", second from the right.
  EXPECT_EQ(list.LPeek()->Content, "=");
  EXPECT_EQ(list.RPeek()->Content, "5");
  list.Clear();

  EXPECT_FALSE(list.Pop());
  EXPECT_FALSE(list.Shift());
  // Unlike Pop and Shift, which return null on an empty list, the peeks return a blank UNKNOWN
  // token, so the result can be read without a check.
  const TokenPtr p1 = list.LPeek(), p2 = list.LPeek();
  EXPECT_EQ(p1->Type, TokenType::UNKNOWN);
  EXPECT_EQ(p1->Content, "");
  EXPECT_NE(p1, p2);  // a fresh token each time
  EXPECT_EQ(list.RPeek()->Type, TokenType::UNKNOWN);
  EXPECT_EQ(list.AsString(), "");
}

TEST_F(TokenListTest, SubListSharesTokensAndStartsOpen) {
  EXPECT_TRUE(list.IsClosed());
  TokenList sub = list.SubList(1, 3);
  EXPECT_TRUE(sub.IsOpen());
  EXPECT_EQ(sub.AsString(), "= 5");
  sub.Get(0)->Content = "==";
  EXPECT_EQ(list.Get(1)->Content, "==");  // the change is seen through both
  sub.Close();
  EXPECT_TRUE(sub.IsClosed());
  // With three tokens, an end of 4 and an insert at 5 both lie past the end.
  EXPECT_THROW(list.SubList(2, 4), Panic);
  EXPECT_THROW(list.Insert(5, NewToken(TokenType::WORD, "x")), Panic);
}

// The blank goes in only once some text has been written, so an empty first token does not produce
// " b".
TEST(TokenList, EmptyTokenTextAddsNoLeadingBlank) {
  TokenList l;
  l.Push(NewToken(TokenType::WORD, ""));
  l.Push(NewToken(TokenType::WORD, "b"));
  EXPECT_EQ(l.AsString(), "b");
}

TEST(TokenListArrayAndMap, Basics) {
  TokenList l;
  l.Push(NewToken(TokenType::WORD, "x"));
  TokenListArray a;
  // The result of Add has to be assigned back, as the test does not count on the array changing in
  // place.
  a = a.Add(l).Add(l);
  l.Clear();
  EXPECT_EQ(a.Size(), 2);
  EXPECT_EQ(a.Get(1).Size(), 1);  // a copy of the list went in
  EXPECT_THROW(a.Get(2), Panic);

  TokenMap m;
  const TokenPtr t = NewToken(TokenType::NUMBER, "1");
  m.Put("X", t);
  EXPECT_TRUE(m.Contains("X"));
  EXPECT_TRUE(m.ContainsKey("X"));
  // Map keys are case-sensitive, unlike the text search in lists.
  EXPECT_FALSE(m.ContainsKey("x"));
  EXPECT_EQ(m.Get("X"), t);
  EXPECT_FALSE(m.Get("Y"));
  EXPECT_EQ(m.Keys(), std::vector<std::string>{"X"});
  EXPECT_EQ(m.Values().size(), 1u);
}

TEST(MakeToken, TokensOutliveTheThreadThatMadeThemAndAreMadeAgainWhereDropped) {
  // More than a thread keeps, dropped there and here: a thread that ends lets its kept storage go, and storage
  // dropped on one thread is taken again by the next token made on it.
  constexpr int kMany = 1000;
  std::vector<TokenPtr> made;
  std::thread([&made] {
    std::vector<TokenPtr> dropped;
    for (int i = 0; i < kMany; i++) {
      made.push_back(NewToken(TokenType::WORD, std::to_string(i)));
      // The copies die with the thread's own vector while the originals leave through made, so the
      // thread ends with storage both dropped and still in use. The join comes before the reads
      // below.
      dropped.push_back(MakeToken(*made.back()));
    }
  }).join();
  for (int i = 0; i < kMany; i++) ASSERT_EQ(made[static_cast<size_t>(i)]->Content, std::to_string(i));
  // Drops the tokens on this thread, so that those made below may reuse storage that last held
  // WORD text; every field is then checked for leftovers.
  made.clear();
  Token number;
  number.Content = "7";
  number.Type = TokenType::NUMBER;
  number.Number = 7;
  number.HasNumber = true;
  for (int i = 0; i < kMany; i++) {
    const TokenPtr t = MakeToken(number);
    ASSERT_EQ(t->Content, "7");
    ASSERT_EQ(t->Type, TokenType::NUMBER);
    ASSERT_TRUE(t->HasNumber);
    ASSERT_EQ(t->Number, 7);
    ASSERT_FALSE(t->List);
  }
}

TEST(TokenMap, ARecycledEntryComesBackEmptyOrWithATokenNoOneElseHolds) {
  TokenMap m;
  m.Put("held", NewToken(TokenType::WORD, "kept elsewhere"));
  const TokenPtr elsewhere = m.Get("held");
  auto own = NewToken(TokenType::LIST, "");
  own->List = std::make_shared<TokenList>();
  // A raw pointer, since a second TokenPtr would count as another holder and the map could no
  // longer reuse the token.
  const Token* ownToken = own.get();
  m.Put("own", std::move(own));
  m.Recycle();
  EXPECT_TRUE(m.Content.empty());
  EXPECT_FALSE(m.Contains("held"));
  EXPECT_EQ(elsewhere->Content, "kept elsewhere");

  // Two entries come back for any names: one with the token only the map held, its list let go, one with none.
  TokenPtr& a = m.Entry("a");
  // Both references are used again after later Entry calls, so adding names must not move existing
  // entries.
  TokenPtr& b = m.Entry("b");
  EXPECT_EQ(m.Keys().size(), 2u);
  // Which of the two names receives the kept token is left open, so the test sorts them out by
  // looking.
  const TokenPtr& withToken = a ? a : b;
  const TokenPtr& without = a ? b : a;
  ASSERT_TRUE(withToken);
  EXPECT_EQ(withToken.get(), ownToken);
  EXPECT_FALSE(withToken->List);
  EXPECT_FALSE(without);
  EXPECT_NE(withToken, elsewhere);
  // A name present is its own entry; a third is made afresh.
  EXPECT_EQ(&m.Entry("a"), &a);
  EXPECT_FALSE(m.Entry("c"));
  EXPECT_EQ(m.Content.size(), 3u);
}

}  // namespace
}  // namespace kestrodyn::types
