/*
 * Checks string helpers that count from 1, clean up text or convert between UTF-8 and code points.
 * The unit of counting is what to watch: Copy, Delete and Len work in characters, Pos in bytes.
 * Invalid UTF-8 is mostly expected to come out as U+FFFD and not as an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/text.h"
#include "utils/utf8.h"

namespace kestrodyn::utils {
namespace {

TEST(Text, CopyDeleteLen) {
  const struct {
    int start, count;
    const char *copy, *deleted;
  } cases[] = {
      {2, 3, "ELL", "HO"}, {0, 3, "HE", "LLO"}, {6, 2, "", "HELLO"}, {2, -1, "", "HELLO"},
      {4, 10, "LO", "HEL"}, {1, 5, "HELLO", ""}, {-3, 2, "", "HELLO"}, {2, 2147483647, "ELLO", "H"},
  };
  // The range covers positions start to start + count - 1, and only the part inside the text
  // counts. With start 0 and count 3 that is positions 0 to 2, so Copy gives "HE" and Delete
  // leaves the rest. The row with count 2147483647 needs care, as start + count does not fit in an
  // int.
  for (const auto& c : cases) {
    EXPECT_EQ(Copy("HELLO", c.start, c.count), c.copy) << c.start << "," << c.count;
    EXPECT_EQ(Delete("HELLO", c.start, c.count), c.deleted) << c.start << "," << c.count;
  }
  EXPECT_EQ(Copy("h\u00e9llo", 2, 2), "\u00e9l");  // characters, not bytes
  EXPECT_EQ(Len("h\u00e9llo"), 5);
  EXPECT_EQ(Len("\xff"), 1);
}

TEST(Text, PosCountsBytes) {
  EXPECT_EQ(Pos("LL", "HELLO"), 3);
  EXPECT_EQ(Pos("Z", "HELLO"), 0);
  EXPECT_EQ(Pos("", "HELLO"), 1);
  // The accented letter takes two bytes, so "l" is at 3, though it is the second character. Such a
  // position does not fit Copy, which counts characters.
  EXPECT_EQ(Pos("l", "\u00e9l"), 3);
  EXPECT_EQ(PosRune(U'L', "HELLO"), 3);
  EXPECT_EQ(PosRune(U'\u263a', "a\u263a"), 2);
  EXPECT_EQ(PosRune(U'Z', "HELLO"), 0);
}

TEST(Text, SplitLinesDropsEmptyLines) {
  EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitLines("a\rb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitLines("\xff\n"), (std::vector<std::string>{"\ufffd"}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(Text, FlattenToSevenBitsAndStripAccents) {
  EXPECT_EQ(FlattenASCII("A\u00c1"), "AA");  // U+00C1 & 0x7F is 'A'
  EXPECT_EQ(Flatten7Bit("\xff"), "}");       // U+FFFD & 0x7F
  EXPECT_EQ(FlattenAccent("\u00e9t\u00e9 \u00c5ngstr\u00f6m na\u0308ive"), "ete Angstrom naive");
  EXPECT_EQ(FlattenAccent("\u00df\u00e6"), "\u00df\u00e6");  // no marks to strip
}

TEST(Text, NumberPart) {
  EXPECT_EQ(NumberPart(" 1 2.5E3xyz"), "12.5E3");
  EXPECT_EQ(NumberPart("abc"), "");
  // Only the characters are filtered, not their order, so the result need not be a valid number.
  EXPECT_EQ(NumberPart("1.2.3"), "1.2.3");
  EXPECT_EQ(NumberPart("-e+9\u00e9"), "-e+9");
}

TEST(Text, ASCIICaseAndTrim) {
  EXPECT_EQ(LowerASCII("LDA #$FF \u00c9"), "lda #$ff \u00c9");  // only A-Z change
  EXPECT_EQ(UpperASCII("sta $c0[z]"), "STA $C0[Z]");
  // static_assert also requires the single-character forms to work at compile time.
  static_assert(UpperASCII('q') == 'Q' && LowerASCII('Q') == 'q' && UpperASCII('@') == '@');
  EXPECT_EQ(Trim("  two words  "), "two words");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("//local/disk/", '/'), "local/disk");
}

TEST(Text, EscapeAndHex4) {
  EXPECT_EQ(Hex4(10), "000A");
  // Four digits is a minimum width; larger values are not cut.
  EXPECT_EQ(Hex4(65536), "10000");
  EXPECT_EQ(Escape("a\u263a\u00e9"), "a\\u263A\u00e9");
  EXPECT_EQ(Unescape("\\u0042"), "B");
  EXPECT_EQ(Unescape("x\\u263Ay"), "x\u263ay");
  EXPECT_EQ(Unescape("\\x0041"), "A");     // the letter after the backslash is not looked at
  EXPECT_EQ(Unescape("\\u004"), "\\u004");  // fewer than six bytes
  EXPECT_EQ(Unescape("\\uZZZZ"), "\\uZZZZ");
  EXPECT_EQ(Unescape("\xc3\xa9"), "\u00c3\u00a9");  // bytes, not characters
}

TEST(UTF8, InvalidBytesBecomeReplacementCharacters) {
  const struct {
    std::string bytes;
    std::u32string runes;
  } cases[] = {
      {"\xff", U"\ufffd"},
      {"a\xe2\x82", U"a\ufffd\ufffd"},         // cut short
      {"\xc0\x80", U"\ufffd\ufffd"},           // overlong
      {"\xed\xa0\x80", U"\ufffd\ufffd\ufffd"},  // surrogate
      {"\xf0\x9f\x98\x80", U"\U0001F600"},
  };
  // Each byte of a bad sequence yields its own replacement character, so the three-byte surrogate
  // gives three.
  for (const auto& c : cases) EXPECT_EQ(DecodeUTF8(c.bytes), c.runes);
  // 0x110000 is one past the last Unicode code point, 0x10FFFF.
  EXPECT_EQ(EncodeUTF8(U"\x110000"), "\ufffd");
}

}  // namespace
}  // namespace kestrodyn::utils
