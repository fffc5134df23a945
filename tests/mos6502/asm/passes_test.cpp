#include <gtest/gtest.h>

#include <string>

#include "asm_test_util.h"
#include "base/console.h"
#include "mos6502/asm/asm6502.h"
#include "support/assert_ok.h"

namespace kestrodyn::kasm {
namespace {

// The pass lines the console saw.
std::string PassLines(const std::string& output) {
  std::string passes;
  for (size_t at = 0; (at = output.find("... pass #", at)) != std::string::npos; at = output.find('\n', at))
    passes += output.substr(at + 10, output.find('\n', at) - at - 10) + " ";
  return passes;
}

// As many passes as the symbols need: one when all are defined before use,
// two for a forward reference, three when the zero-page constant shrinks LDA
// after the first pass and END moves with it.
TEST(PassesTest, PassesRunUntilAddressesSettle) {
  struct Case {
    const char* source;
    const char* bytes;
    const char* passes;
  };
  const Case cases[] = {
      {"ZP = $10\nSTART: LDA ZP\n  BNE START", "A5 10 D0 FC", "1 "},
      {"  JMP END\n  NOP\nEND: RTS", "4C 04 40 EA 60", "1 2 "},
      {"  LDA ZP\n  JMP END\nZP = $10\nEND: RTS", "A5 10 4C 05 40 60", "1 2 3 "},
  };
  Verbose verbose;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ConsoleCapture capture;
    const auto a = NewAsm65C02();
    const PassResult r = a->AssembleMultipass(Lines(c.source), 0x4000);
    EXPECT_OK(r.err);
    EXPECT_EQ(Describe(r.blocks), c.bytes);
    EXPECT_EQ(PassLines(capture.Output()), c.passes);
    EXPECT_FALSE(a->Unresolved);
  }
}

// A branch over code that shrinks is out of reach only while the labels
// behind it still hold their first-pass addresses.
TEST(PassesTest, BranchReachIsJudgedOnSettledAddresses) {
  std::string source = "  BNE FAR\n";
  for (int i = 0; i < 50; ++i) source += "  LDA ZP\n";
  source += "FAR: RTS\nZP = $10";
  const auto a = NewAsm65C02();
  const PassResult r = a->AssembleMultipass(Lines(source), 0x4000);
  ASSERT_OK(r.err);
  EXPECT_EQ(r.blocks.at(0x4000).size(), 2u + 100u + 1u);
  EXPECT_EQ(r.blocks.at(0x4000)[1], 100);
}

// A failing run names its line and returns what came before it.
TEST(PassesTest, FailingRunsReportTheirLine) {
  struct Case {
    const char* source;
    const char* error;
    int line;
    const char* text;
    int passes;
    const char* blocks;
  };
  const Case cases[] = {
      {"  NOP\nBACK: NOP\n  ORG $5000\n  BCC BACK\n  RTS", "Branch out of range (offset -4097): BCC BACK", 3,
       "BCC BACK", 1, "EA EA"},
      // LDA X takes 3 bytes when X is below 256 and 2 when it is not.
      {"  LDA X\nEND:\nX = $4102-END", "Addresses did not settle after 10 passes: X", 0, "LDA X", 10, "A5 FF"},
      {"  NOP\n  JSR NOWHERE\n  RTS", "Unresolved Symbol (2nd pass): NOWHERE", 1, "JSR NOWHERE", 2, "EA"},
      // A failing first pass ends the run, forward reference or not.
      {"  JMP LATER\n  NOP\n  XYZ\nLATER: RTS", "Parse error: [XYZ]", 2, "XYZ", 1, "4C EF BE EA"},
      // The 6502 has no address past $FFFF.
      {"  ORG $FFFE\n  NOP\n  .byte 1,2", "Code past $FFFF", 2, "  .byte 1,2", 1, "FFFE: EA 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const auto a = NewAsm65C02();
    const PassResult r = a->AssembleMultipass(Lines(c.source), 0x4000);
    EXPECT_EQ(r.err.Text(), c.error);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(a->PassCount, c.passes);
    EXPECT_EQ(Describe(r.blocks), c.blocks);
  }
}

TEST(PassesTest, BlankAndCommentLinesGiveNothing) {
  const auto a = NewAsm65C02();
  for (const char* source : {"", "   \n\t\n; only a comment\n   ; another"}) {
    const PassResult r = a->AssembleMultipass(Lines(source), 0x4000);
    EXPECT_OK(r.err);
    EXPECT_TRUE(r.blocks.empty());
    EXPECT_EQ(r.line, 0);
    EXPECT_EQ(r.text, "");
  }
}

TEST(PassesTest, SymbolsOutliveARun) {
  const auto a = NewAsm65C02();
  const auto lines = Lines("  JMP END\nEND: RTS");
  ASSERT_FALSE(a->AssembleMultipass(lines, 0x4000).err);
  EXPECT_EQ(a->PassCount, 2);
  const PassResult again = a->AssembleMultipass(lines, 0x4000);
  EXPECT_OK(again.err);
  EXPECT_EQ(a->PassCount, 1);
  EXPECT_EQ(Describe(again.blocks), "4C 03 40 60");
}

// The monitor runs every line as a first pass of its own.
TEST(PassesTest, SinglePassesCount) {
  const auto a = NewAsm65C02();
  EXPECT_EQ(Describe(a->Assemble(Lines("  JMP AWAY"), 0x300).blocks), "0300: 4C EF BE");
  EXPECT_TRUE(a->Unresolved);
  // A second pass without a reset no longer stands in for unknown symbols.
  EXPECT_EQ(a->Assemble(Lines("  JMP AWAY"), 0x300).err.Text(), "Unresolved Symbol (2nd pass): AWAY");
  a->PassCount = 0;
  EXPECT_EQ(a->Assemble(Lines("  BNE AWAY"), 0x300).err.Text(), "");
}

TEST(PassesTest, DirectivesPrintTheirDiagnostics) {
  Verbose verbose;
  ConsoleCapture capture;
  const auto a = NewAsm65C02();
  ASSERT_FALSE(a->Assemble(Lines("  ORG $300\n  STR \"HI\"\n  BYT 1"), 0x4000).err);
  EXPECT_EQ(capture.Output(), "... pass #1\nDir: ORG, Value:  $300\nDir: STR, Value: \"HI\"\nHI\nDir: BYT, Value: 1\n");
}

}  // namespace
}  // namespace kestrodyn::kasm
