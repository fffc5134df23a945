/*
 * Checks how a numbered program is stored, listed and searched. Small helpers turn token pairs
 * into statements and statements into lines, which the tests put into a program before comparing
 * its text or line numbers. The sorted line numbers are cached behind a Changed flag, so some
 * cases depend on whether the cache was filled before an edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/types/algorithm.h"

namespace kestrodyn::types {
namespace {

Statement Stmt(std::vector<std::pair<TokenType, const char*>> tokens) {
  Statement s;
  for (const auto& [type, content] : tokens) s.Push(NewToken(type, content));
  return s;
}

Line LineOf(std::vector<Statement> statements) {
  Line l;
  for (Statement& s : statements) l.Push(std::move(s));
  return l;
}

using T = TokenType;

TEST(Algorithm, EmptyProgram) {
  Algorithm a;
  EXPECT_EQ(a.Size(), 0);
  EXPECT_EQ(a.GetLowIndex(), -1);
  EXPECT_EQ(a.GetHighIndex(), -1);
  EXPECT_EQ(a.String(), "");
  // This is the MD5 digest of empty input, in keeping with the empty listing.
  EXPECT_EQ(a.Checksum(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Algorithm, ListingAndChecksum) {
  Algorithm a;
  a.Put(20, LineOf({Stmt({{T::VARIABLE, "X"}, {T::ASSIGNMENT, "="}, {T::NUMBER, "1"}}), Stmt({{T::KEYWORD, "END"}})}));
  a.Put(10, LineOf({Stmt({{T::KEYWORD, "PRINT"}, {T::STRING, "HI"}, {T::SEPARATOR, ";"}, {T::VARIABLE, "A"}})}));
  EXPECT_EQ(a.String(), "10  PRINT \"HI\"; A\r\n20  X = 1 : END\r\n");
  EXPECT_EQ(a.Checksum(), "6f4f92652f57a4dd4f96852141d4d1dc");
}

// Spacing depends on the token type: a NUMBER is set off by a space but INTEGER and BOOLEAN are
// not, and raw text ending in a space gets no second one. A leading empty statement prints no
// separator, while one in the middle does.
TEST(Algorithm, ListingSpacingByTokenType) {
  const struct {
    Line line;
    const char* want;
  } cases[] = {
      {LineOf({Stmt({{T::KEYWORD, "GOTO"}, {T::INTEGER, "100"}})}), "5  GOTO100\r\n"},
      {LineOf({Stmt({{T::KEYWORD, "GOTO"}, {T::NUMBER, "100"}})}), "5  GOTO 100\r\n"},
      {LineOf({Stmt({}), Stmt({{T::KEYWORD, "END"}})}), "5  END\r\n"},
      {LineOf({Stmt({{T::KEYWORD, "REM"}, {T::RAWTEXT, " hi"}, {T::VARIABLE, "A"}})}), "5  REM hi A\r\n"},
      {LineOf({Stmt({{T::RAWTEXT, "x "}, {T::VARIABLE, "A"}})}), "5  x A\r\n"},
      {LineOf({Stmt({{T::FUNCTION, "SIN("}, {T::VARIABLE, "X"}, {T::CBRACKET, ")"}, {T::LOGIC, "AND"},
                     {T::BOOLEAN, "1"}})}),
       "5  SIN( X ) AND1\r\n"},
      {LineOf({Stmt({{T::KEYWORD, "A"}}), Stmt({}), Stmt({{T::KEYWORD, "B"}})}), "5  A :  : B\r\n"},
      {LineOf({}), "5  \r\n"},
  };
  for (const auto& c : cases) {
    Algorithm a;
    a.Put(5, c.line);
    EXPECT_EQ(a.String(), c.want);
  }
}

TEST(Algorithm, NegativeLowestLineListsAsNothing) {
  Algorithm a;
  a.Put(-1, LineOf({Stmt({{T::KEYWORD, "END"}})}));
  a.Put(10, LineOf({Stmt({{T::KEYWORD, "END"}})}));
  EXPECT_EQ(a.String(), "");
}

// The number asked about need not exist: 15 finds 20 and 10. The search is strict, and -1 means no
// line on that side.
TEST(Algorithm, NeighbourLines) {
  Algorithm a;
  for (int n : {30, 10, 20}) a.Put(n, Line{});
  const struct {
    int64_t n, next, prev;
  } cases[] = {
      {10, 20, -1}, {15, 20, 10}, {30, -1, 20}, {5, 10, -1}, {25, 30, 20}, {100, -1, 30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(a.NextAfter(c.n), c.next) << c.n;
    EXPECT_EQ(a.PrevAfter(c.n), c.prev) << c.n;
  }
  EXPECT_EQ(a.GetLowIndex(), 10);
  EXPECT_EQ(a.GetHighIndex(), 30);
  EXPECT_EQ(a.GetSortedKeys(), (AlgorithmKeys{10, 20, 30}));
  EXPECT_EQ(a.GetSortedKeys().IndexOf(20), 1);
  EXPECT_EQ(a.GetSortedKeys().IndexOf(25), -1);
}

TEST(Algorithm, CopiesShareLinesButNotTheKeyCache) {
  Algorithm a;
  a.Put(10, Line{});
  (void)a.GetSortedKeys();
  // The keys were read just before, so b starts with a cache holding only 10. The later Put
  // reaches the shared lines but not b's own flag.
  Algorithm b = a;
  a.Put(20, Line{});
  EXPECT_TRUE(b.ContainsKey(20));
  EXPECT_EQ(b.GetSortedKeys().size(), 1u);  // stale until b is told
  b.Changed = true;
  EXPECT_EQ(b.GetSortedKeys().size(), 2u);
  EXPECT_FALSE(b.Changed);
}

TEST(Algorithm, GetAndRemove) {
  Algorithm a;
  a.Put(10, LineOf({Stmt({{T::KEYWORD, "END"}})}));
  const auto [line, found] = a.Get(10);
  EXPECT_TRUE(found);
  EXPECT_EQ(line.String(), "END");
  const auto [missing, none] = a.Get(11);
  EXPECT_FALSE(none);
  EXPECT_TRUE(missing.empty());

  (void)a.GetSortedKeys();
  // The read above cleared Changed, so the flag checked next comes from this call: removing an
  // absent line still sets it.
  a.Remove(99);
  EXPECT_TRUE(a.Changed);
  EXPECT_EQ(a.Size(), 1);
  a.Remove(10);
  EXPECT_EQ(a.Size(), 0);
}

TEST(Line, StringJoinsStatementTexts) {
  EXPECT_EQ(LineOf({Stmt({{T::KEYWORD, "PRINT"}, {T::STRING, "A"}}), Stmt({{T::KEYWORD, "END"}})}).String(),
            "PRINT \"A\" : END");
  EXPECT_EQ(LineOf({Stmt({}), Stmt({{T::KEYWORD, "END"}})}).String(), "END");
}

}  // namespace
}  // namespace kestrodyn::types
