/*
 * Checks a string held as code points, so lengths, positions and cuts count characters, not UTF-8
 * bytes. Text is decoded by Cast and encoded again by String, and both put U+FFFD in place of what
 * is not valid. SubString counts from 0 with an exclusive end, whereas Copy, Delete and Pos count
 * from 1.
 */
#include <gtest/gtest.h>

#include "runestring/rune_string.h"

namespace kestrodyn::runestring {
namespace {

const RuneString kABCDE = Cast("ABCDE");

TEST(RuneString, CastAssignAppend) {
  EXPECT_EQ(Cast("").Length(), 0);
  EXPECT_EQ(Cast("").String(), "");
  EXPECT_EQ(Cast("\xff").Runes, U"\ufffd");
  EXPECT_EQ(Cast("h\u00e9").Length(), 2);

  RuneString s;
  s.Append("AB");
  s.AppendRunes(Cast("C"));
  s.AppendSlice(U"\u263a");
  EXPECT_EQ(s.String(), "ABC\u263a");
  s.Assign("xy");
  EXPECT_EQ(s.String(), "xy");
  // One past U+10FFFF, the last code point.
  s.Runes.push_back(0x110000);  // not a code point
  EXPECT_EQ(s.String(), "xy\ufffd");
}

TEST(RuneString, ConcatLeavesItsArgumentsAlone) {
  RuneString abc = Cast("ABC");
  abc.Runes.reserve(64);  // spare room must not be shared
  const RuneString joined = Concat(abc, Cast("DE"));
  EXPECT_EQ(joined.String(), "ABCDE");
  EXPECT_EQ(abc.String(), "ABC");
  RuneString copy = joined;
  copy.Append("!");
  EXPECT_EQ(joined.String(), "ABCDE");
}

TEST(RuneString, SubStringCopyDelete) {
  EXPECT_EQ(kABCDE.SubString(2, 100).String(), "CDE");
  EXPECT_EQ(kABCDE.SubString(3, 2).Length(), 0);
  EXPECT_EQ(kABCDE.SubString(-2, 2).String(), "AB");

  // The range is cut to the text: start 0 with count 3 covers positions 0 to 2, of which 1 and 2
  // exist, giving "AB". In the last row start + count doesn't fit an int, so the end can't be
  // computed by plain int addition.
  const struct {
    int start, count;
    const char *copy, *deleted;
  } cases[] = {
      {2, 3, "BCD", "AE"},    {5, 9, "E", "ABCD"},      {6, 1, "", "ABCDE"},    {7, 1, "", "ABCDE"},
      {2, -1, "", "ABCDE"},   {0, 3, "AB", "CDE"},      {4, 10, "DE", "ABC"},   {2, 0, "", "ABCDE"},
      {-5, 2, "", "ABCDE"},   {-2147483647 - 1, 2147483647, "", "ABCDE"}, {1, 2147483647, "ABCDE", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Copy(kABCDE, c.start, c.count).String(), c.copy) << c.start << "," << c.count;
    EXPECT_EQ(Delete(kABCDE, c.start, c.count).String(), c.deleted) << c.start << "," << c.count;
  }
}

TEST(RuneString, Pos) {
  // Positions start at 1, which leaves 0 free to mean not found.
  EXPECT_EQ(Pos(U'C', kABCDE), 3);
  EXPECT_EQ(Pos(U'Z', kABCDE), 0);
  EXPECT_EQ(Pos(U'\u263a', Cast("\u00e9\u263a")), 2);
}

}  // namespace
}  // namespace kestrodyn::runestring
