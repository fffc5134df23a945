// The Applesoft program image: records, their placement from TXTTAB, reading it back from memory, the walk that
// stops at the first bad record, and random programs through the image and back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "applesoft_fixture.h"
#include "core/dialect/applesoft/program_image.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "utils/utf8.h"

namespace kestrodyn::applesoft::testing {
namespace {

using W = std::vector<uint64_t>;

// Checks the translation between a stored program and its image, a list of words, in both
// directions. Lines typed through Parse are encoded by GetMemoryRepresentation and also land in
// the slot's memory. ReadProgramImage takes the words back out of memory, and
// ParseMemoryRepresentation turns words into a program that dump renders for comparison. The word
// at the program start holds the address just past the image, and the first record begins one cell
// later, so start, end word and pointers have to move together.
class ProgramImageTest : public ApplesoftTest {
 protected:
  // Encodes the program afresh without looking at memory, so comparing it with Peek or
  // ReadProgramImage checks what was written there.
  W image() { return dialect->GetMemoryRepresentation(ent().GetCode()); }
  // Every line as its number and its statements' tokens, "?" read as PRINT.
  static std::string dump(const types::Algorithm& a) {
    std::string out;
    for (const auto& [number, line] : *a.C) {
      out += std::to_string(number);
      for (const auto& s : line) {
        out += " [";
        for (const auto& t : s.Content) {
          const std::string text = t->Content == "?" ? "print" : t->Content;
          out += std::to_string(static_cast<int>(t->Type)) + ":" + text + " ";
        }
        out += "]";
      }
      out += "\n";
    }
    return out;
  }
};

TEST_F(ProgramImageTest, ProgramStart) {
  struct Row {
    uint64_t lo, hi;
    int64_t want;
  };
  // Only the low byte of each cell counts: 0x100 and 0x140 give 0x4000, or 16384. The start may be
  // as high as 49152 (192 * 256), but 49153 and 0 fall back to 2049.
  for (const Row& r : {Row{0, 0, 2049}, Row{1, 192, 2049}, Row{0, 192, 49152}, Row{1, 8, 2049}, Row{0, 0x40, 16384},
                       Row{0x100, 0x140, 16384}}) {
    ent().SetMemory(int64_t{103}, r.lo);
    ent().SetMemory(int64_t{104}, r.hi);
    EXPECT_EQ(dialect->GetProgramStart(ent()), r.want) << r.lo << " " << r.hi;
  }
}

TEST_F(ProgramImageTest, RecordsAndTheirPlacement) {
  ent().Parse("10 END");
  // A record is line number, link, token words and a closing 0. The link is the index in the image
  // where the next record starts, here 4, so the end word at 2049 becomes 2049 + 1 + 4 = 2054,
  // which is also 8 * 256 + 6 in cells 105 and 106.
  EXPECT_EQ(image(), (W{10, 4, 128, 0}));
  EXPECT_EQ(Peek(2049), 2054u);
  for (int64_t a = 2050; a <= 2053; ++a) EXPECT_EQ(Peek(a), (W{10, 4, 128, 0}[a - 2050]));
  EXPECT_EQ(Peek(105), 6u);
  EXPECT_EQ(Peek(106), 8u);
  EXPECT_EQ(Peek(115), 0u);
  EXPECT_EQ(Peek(116), 150u);

  ent().Parse("10 HOME:END");
  EXPECT_EQ(image(), (W{10, 6, 151, 58, 128, 0}));
  ent().Parse("5 HOME");
  EXPECT_EQ(image(), (W{5, 4, 151, 0, 10, 10, 151, 58, 128, 0}));
  ent().Parse("63999 END");
  EXPECT_EQ(image().back(), 0u);
  EXPECT_EQ(image()[10], 63999u);
  EXPECT_EQ(image()[11], image().size());
}

TEST_F(ProgramImageTest, EmptyProgramAndOtherStarts) {
  ent().Parse("10 END");
  // A bare number deletes its line. With no words left, the end address is the first cell after
  // the start, 2050.
  ent().Parse("10");
  EXPECT_TRUE(image().empty());
  EXPECT_EQ(Peek(2049), 2050u);
  EXPECT_EQ(Peek(105) + 256 * Peek(106), 2050u);

  ent().SetMemory(int64_t{103}, 0);
  ent().SetMemory(int64_t{104}, 0x40);
  ent().Parse("10 END");
  EXPECT_EQ(Peek(0x4000), 0x4005u);
  EXPECT_EQ(Peek(0x4001), 10u);
  EXPECT_EQ(Peek(105) + 256 * Peek(106), 0x4005u);
}

TEST_F(ProgramImageTest, DecodingRecords) {
  struct Row {
    const char* name;
    W words;
    std::string want;
  };
  // A record that starts at index s needs a link of at least s + 3, room for number, link and
  // closing 0, and no larger than the image. So 3 is accepted for the record at 0, while 6 is
  // refused for the one at 4. The walk keeps the records before the bad one, and an empty
  // statement reads as REM.
  const Row rows[] = {
      {"one word", {10}, ""},
      {"two words", {10, 3}, ""},
      {"no statements", {10, 3, 0}, "10 [6:REM ]\n"},
      {"a trailing colon", {10, 6, 151, 58, 0, 0}, "10 [6:home ] [6:REM ]\n"},
      {"a string with a colon", {10, 9, 186, 34, 65, 58, 66, 34, 0}, "10 [6:print 2:A:B ]\n"},
      {"a later record replaces", {10, 4, 128, 0, 10, 8, 151, 0}, "10 [6:home ]\n"},
      {"link back into itself", {10, 4, 128, 0, 20, 2, 151, 0}, "10 [6:end ]\n"},
      {"link into its header", {10, 4, 128, 0, 20, 6, 151, 0}, "10 [6:end ]\n"},
      {"link past the end", {10, 4, 128, 0, 20, 99, 151, 0}, "10 [6:end ]\n"},
      {"ends after a line number", {10, 4, 128, 0, 20}, "10 [6:end ]\n"},
      {"a line number no one can type", {10, 4, 128, 0, 64000, 8, 151, 0}, "10 [6:end ]\n"},
      {"a huge link", {10, 0xFFFFFFFFFFFFFFFFull, 128, 0}, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(dump(dialect->ParseMemoryRepresentation(r.words)), r.want) << r.name;
}

TEST_F(ProgramImageTest, MemoryReadsBackAsSixteenBitWords) {
  ent().Parse("10 PRINT \"😀é\"");
  ent().Parse("20 REM ok");
  const W want = image();
  // Cells of the text pages keep bits of their own above the 16 the image needs.
  for (int64_t a = 2050; a < 2050 + static_cast<int64_t>(want.size()); ++a)
    ent().SetMemorySilent(a, Peek(a) | 0xABCD0000ull);
  // The bits put above the lower 16 have to be dropped, so a cell holding 0xABCD000A reads as 10.
  EXPECT_EQ(ReadProgramImage(ent()), want);
  EXPECT_EQ(dump(dialect->ParseMemoryRepresentation(ReadProgramImage(ent()))), dump(ent().GetCode()));

  // An end address beyond the program area reads no further than MEMSIZ.
  ent().SetMemory(int64_t{2049}, 0xFFFF);
  EXPECT_EQ(ReadProgramImage(ent()).size(), static_cast<size_t>(kMemSiz - 2050));
  // An end address equal to the start lies below the first image cell, and must give no words
  // rather than a negative length.
  ent().SetMemory(int64_t{2049}, 2049);
  EXPECT_TRUE(ReadProgramImage(ent()).empty());
}

// A program too large for the area below MEMSIZ, as a LOAD stores it: only whole records that fit are written.
TEST_F(ProgramImageTest, ImageWriterKeepsBelowMemsiz) {
  dialect->SetSkipMemParse(true);
  const std::string text(200, 'A');
  // Each record takes about 204 words: number, link, REM, 200 letters and the closing 0. All 300
  // would need some 61,000, more than the area holds.
  for (int n = 0; n < 300; ++n) ent().Parse(std::to_string(n) + " REM " + text);
  dialect->SetSkipMemParse(false);
  fixMemoryPtrs(ent());
  const int64_t end = static_cast<int64_t>(Peek(2049));
  EXPECT_LE(end + 2, kMemSiz);
  EXPECT_EQ(Peek(105) + 256 * Peek(106), static_cast<uint64_t>(end));
  const auto back = dialect->ParseMemoryRepresentation(ReadProgramImage(ent()));
  // The lower bound catches a writer that gives up on the whole program, the upper one a writer
  // that does not stop at the limit.
  EXPECT_GT(back.Size(), 100);
  EXPECT_LT(back.Size(), 300);
}

// Random programs with "?", accented letters, characters beyond the 16-bit range and remarks and data holding
// characters of the token-code range come back whole through the image, and through memory.
TEST_F(ProgramImageTest, RandomProgramsSurviveTheRoundTrip) {
  // A fixed seed and plain remainders, not a library distribution, make the same programs on every
  // platform, so a failing round can be repeated.
  std::mt19937 rng(2024);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Gives 1 to 12 characters and no quote, so the text cannot close the string around it. Without
  // colons it suits unquoted DATA, where a colon would end the statement.
  auto text = [&](bool colons) {
    std::string s;
    const int len = 1 + pick(12);
    for (int k = 0; k < len; ++k) {
      switch (pick(6)) {
        case 0: utils::AppendUTF8(s, static_cast<char32_t>(128 + pick(107))); break;
        case 1: s += "é"; break;
        case 2: s += "😀"; break;
        case 3: s += colons ? ':' : ','; break;
        default: s += static_cast<char>('A' + pick(26));
      }
    }
    return s;
  };
  for (int round = 0; round < 20; ++round) {
    ent().Clear();
    for (int l = 0; l < 25; ++l) {
      // Numbers run from 0 to 63999, the highest a line may have; one drawn twice replaces the
      // earlier line.
      std::string line = std::to_string(pick(64000)) + " ";
      const int statements = 1 + pick(4);
      for (int s = 0; s < statements; ++s) {
        if (s > 0) line += ":";
        switch (pick(8)) {
          case 0: line += "PRINT \"" + text(true) + "\""; break;
          case 1: line += "?A$;\"" + text(true) + "\""; break;
          case 2: line += "DATA " + text(false) + ",\"" + text(true) + "\""; break;
          case 3: line += "GOTO " + std::to_string(pick(64000)); break;
          case 4: line += "FOR I=1 TO 10"; break;
          case 5: line += "A=-" + std::to_string(pick(100)) + ".5"; break;
          case 6: line += "PRINT X Y 1 2 A % 3"; break;
          default: line += "HOME";
        }
      }
      // The remark comes last because it takes the rest of the line, colons included.
      if (pick(3) == 0) line += ":REM " + text(true);
      ent().Parse(line);
    }
    const W words = image();
    EXPECT_EQ(dump(dialect->ParseMemoryRepresentation(words)), dump(ent().GetCode())) << "round " << round;
    EXPECT_EQ(ReadProgramImage(ent()), words) << "round " << round;
  }
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
