// Listing text of tokenised Applesoft and Integer BASIC program images.
#include "disk/detokenize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrodyn::disk {
namespace {

// Picks the detokeniser for a case. The two dialects differ in layout: the Applesoft images start
// a line with a two-byte link and end it with 0x00, the Integer ones start with a length byte and
// end with 0x01.
enum class Basic { Applesoft, Integer };

// The table fills this struct with designated initialisers, which C++ accepts only in declaration
// order, so moving a member breaks the cases that name it.
struct ListingCase {
  const char* name;
  // Cases that leave this out run as Applesoft; an Integer case has to name its dialect or its
  // bytes go to the wrong function.
  Basic basic = Basic::Applesoft;
  std::vector<uint8_t> image;
  std::string want;
};

// Damaged images count as ordinary input here: the expectation for a cut-off program is the text
// listed so far, not an error. An empty image still gives one line end, whereas a zero link at the
// start gives no text at all.
TEST(Detokenize, EdgeCases) {
  const ListingCase cases[] = {
      {.name = "an empty image", .image = {}, .want = "\r\n"},
      {.name = "a single byte", .image = {0x01}, .want = "\r\n"},
      {.name = "a zero link first", .image = {0x00, 0x00, 0x0A, 0x00}, .want = ""},
      {.name = "10 HOME", .image = {0x07, 0x08, 0x0A, 0x00, 0x97, 0x00, 0x00, 0x00}, .want = " 10  HOME \r\n"},
      {.name = "quotes and colons pass, tokens inside them expand",
       .image = {0x0F, 0x08, 0x0A, 0x00, 0xBA, '"', 'A', ':', 0xBA, '"', 0x00, 0x00, 0x00},
       .want = " 10  PRINT \"A: PRINT \"\r\n"},
      {.name = "a carriage return and a line feed in a remark",
       .image = {0x0C, 0x08, 0x14, 0x00, 0xB2, 'A', 0x0D, 0x0A, 'B', 0x00, 0x00, 0x00},
       .want = " 20  REM A**B\r\n"},
      {.name = "a token without a keyword",
       .image = {0x07, 0x08, 0x0A, 0x00, 0xEB, 0x00, 0x00, 0x00},
       .want = " 10  ERROR \r\n"},
      {.name = "two lines",
       .image = {0x07, 0x08, 0x0A, 0x00, 0x97, 0x00, 0x0E, 0x08, 0x14, 0x00, 0xAB, '1', '0', 0x00, 0x00, 0x00},
       .want = " 10  HOME \r\n 20  GOTO 10\r\n"},
      {.name = "an image ending inside a line leaves its last byte out",
       .image = {0x07, 0x08, 0x0A, 0x00, 0xBA, 'A'},
       .want = " 10  PRINT \r\n"},
      {.name = "Integer: a constant",
       .basic = Basic::Integer,
       .image = {0x07, 0x0A, 0x00, 0xB1, 0x39, 0x30, 0x01},
       .want = "10 12345\r\n"},
      {.name = "Integer: 20 GOTO 10",
       .basic = Basic::Integer,
       .image = {0x07, 0x14, 0x00, 0x5F, 0xB1, 0x0A, 0x00, 0x01},
       .want = "20  GOTO 10\r\n"},
      {.name = "Integer: a separator, a keyword and variables",
       .basic = Basic::Integer,
       .image = {0x0B, 0x1E, 0x00, 0xC1, 0x71, 0xB5, 0x05, 0x00, 0x03, 0x62, 0xC1, 0x01},
       .want = "30 A=5 : PRINT A\r\n"},
      {.name = "Integer: quoted text",
       .basic = Basic::Integer,
       .image = {0x07, 0x0A, 0x00, 0x28, 0xC8, 0xC9, 0x29, 0x01},
       .want = "10 \"HI\"\r\n"},
      {.name = "Integer: a remark",
       .basic = Basic::Integer,
       .image = {0x07, 0x28, 0x00, 0x5D, 0xC8, 0xA0, 0xC9, 0x01},
       .want = "40 REM H I\r\n"},
      {.name = "Integer: a zero length byte ends the listing",
       .basic = Basic::Integer,
       .image = {0x05, 0x0A, 0x00, 0x4B, 0x01, 0x00, 0x05, 0x14, 0x00, 0x4B, 0x01},
       .want = "10  TEXT \r\n"},
      {.name = "Integer: ends after a length byte", .basic = Basic::Integer, .image = {0x05, 0x0A}, .want = "\r\n"},
      {.name = "Integer: ends after a separator",
       .basic = Basic::Integer,
       .image = {0x05, 0x0A, 0x00, 0x03},
       .want = "10  :\r\n"},
      {.name = "Integer: ends after a closing quote",
       .basic = Basic::Integer,
       .image = {0x05, 0x0A, 0x00, 0x28, 0xC8, 0x29},
       .want = "10 \"H\"\r\n"},
      {.name = "Integer: ends inside a quote",
       .basic = Basic::Integer,
       .image = {0x05, 0x0A, 0x00, 0x28, 0xC8},
       .want = "10 \"H\r\n"},
      {.name = "Integer: ends after a token",
       .basic = Basic::Integer,
       .image = {0x05, 0x0A, 0x00, 0x62},
       .want = "10  PRINT \r\n"},
      {.name = "Integer: ends inside a variable name",
       .basic = Basic::Integer,
       .image = {0x05, 0x0A, 0x00, 0xC1, 0xB2},
       .want = "10 A2\r\n"},
      {.name = "Integer: ends inside a remark",
       .basic = Basic::Integer,
       .image = {0x05, 0x0A, 0x00, 0x5D, 0xC1},
       .want = "10 REM A\r\n"},
      {.name = "Integer: a constant cut short leaves its line open",
       .basic = Basic::Integer,
       .image = {0x05, 0x0A, 0x00, 0xB1, 0x05},
       .want = "10 "},
  };
  for (const ListingCase& c : cases) {
    // Names the case in a failure message, since the expectation below is shared by the whole
    // table.
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> out = c.basic == Basic::Applesoft ? ApplesoftDetoks(c.image) : IntegerDetoks(c.image);
    // Building the string from iterators keeps the full output length, so a stray zero byte would
    // show up as a difference instead of cutting the text short.
    EXPECT_EQ(std::string(out.begin(), out.end()), c.want);
  }
}

}  // namespace
}  // namespace kestrodyn::disk
