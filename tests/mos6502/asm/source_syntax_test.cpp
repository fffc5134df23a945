/*
 * Short assembler sources run through the 6502 and 65C02 assemblers, and the resulting bytes,
 * error text and symbols are compared with a table. Further tests call the stages beneath
 * directly: resolving an expression, splitting an instruction into mnemonic, operand and modes,
 * and looking up opcode rows. The table pins the accepted syntax as it behaves, so a change in
 * parsing shows up as a row whose bytes or message differ. Symbol names are looked up in lower
 * case throughout, though the sources mostly write them in capitals.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "asm_test_util.h"
#include "mos6502/asm/asm6502.h"

namespace kestrodyn::kasm {
namespace {

using mos6502::MODEENUM;

// A row marked Both runs once on each processor and must give the same result on both.
enum class Cpu { Both, NMOS, CMOS };
// FirstPass stops after a single Assemble call, so a name not yet defined stays open instead of
// becoming an error. In the "ASL A" row the open operand is written as $BEEF, low byte first.
enum class Run { Multipass, FirstPass };

// The defaults let a row stop after its bytes. A row that needs a later field must fill the ones
// before it, with "" and nullptr meaning no error and no check.
struct SourceCase {
  const char* name;
  const char* source;  // lines separated by "\n", assembled from $4000
  // Compared only when assembly succeeds. A block that does not start at $4000 is written with its
  // address in front, as in "4005: D0 F9".
  const char* bytes;   // the blocks on success, as Describe writes them
  const char* error = "";
  const char* text = nullptr;    // the failing line's text, when it matters
  // The name must be in lower case, because it is searched in the symbol table exactly as written
  // here.
  const char* symbol = nullptr;  // "name=hex": a symbol the source leaves
  Cpu cpu = Cpu::Both;
  Run run = Run::Multipass;
  bool unresolved = false;
};

// Branch offsets count from the address after the two-byte instruction. A BNE at $4000 aimed at
// $4081 gives $4081 - $4002 = 127, the byte 7F, while $4082 gives 128 and fails. Backwards, a BNE
// at $4080 aimed at $4002 gives $4002 - $4082 = -128, the byte 80.
const SourceCase kSourceCases[] = {
    // Operand forms and the choice between zero-page and absolute rows.
    {"immediate", "  LDA #$10", "A9 10"},
    {"immediate is cut to a byte", "  LDA #$1234", "A9 34"},
    {"zero page below 256", "  LDA $FF", "A5 FF"},
    {"absolute from 256", "  LDA $0100", "AD 00 01"},
    {"absolute,X", "  STA $1234,X", "9D 34 12"},
    {"zero page,Y load", "  LDX $10,Y", "B6 10"},
    {"zero page,Y store", "  STX $10,Y", "96 10"},
    {"indirect jump", "  JMP ($1234)", "6C 34 12"},
    {"indirect,Y", "  LDA ($12),Y", "B1 12"},
    {"indexed indirect", "  LDA ($12,X)", "A1 12"},
    {"zero-page indirect", "  LDA ($12)", "B2 12", "", nullptr, nullptr, Cpu::CMOS},
    {"no zero-page indirect on the NMOS", "  LDA ($12)", "", "Parse error: [LDA ($12)]", nullptr, nullptr, Cpu::NMOS},
    {"indexed indirect jump", "  JMP ($1234,X)", "7C 34 12", "", nullptr, nullptr, Cpu::CMOS},
    {"the documented NOP of seven", "  NOP", "EA", "", nullptr, nullptr, Cpu::NMOS},
    {"accumulator shift", "  ASL", "0A"},
    {"ASL A names a symbol", "  ASL A", "0E EF BE", "", nullptr, nullptr, Cpu::Both, Run::FirstPass, true},

    // Branches: in reach they assemble, out of reach they fail on their line.
    {"branch back", "LOOP = $4000\n  ORG $4005\n  BNE LOOP", "4005: D0 F9"},
    {"branch 200 bytes ahead", "  NOP\n  BNE FAR\nFAR = $40C9", "", "Branch out of range (offset 198): BNE FAR",
     "BNE FAR"},
    {"branch back out of reach", "  ORG $4081\n  BNE $4000", "", "Branch out of range (offset -131): BNE $4000"},
    {"farthest forward branch", "  BNE $4081", "D0 7F"},
    {"one beyond forward", "  BNE $4082", "", "Branch out of range (offset 128): BNE $4082"},
    {"farthest back branch", "  ORG $4080\n  BNE $4002", "4080: D0 80"},

    // Expressions in operands.
    {"low byte after", "LABEL = $1234\n  LDA #LABEL<", "A9 34"},
    {"high byte after", "LABEL = $1234\n  LDA #LABEL>", "A9 12"},
    {"< before is dropped", "LABEL = $1234\n  LDA #<LABEL", "A9 34"},
    {"> before is dropped", "LABEL = $1234\n  LDA #>LABEL", "A9 34"},
    {"leading minus negates", "  LDA #-1", "A9 FF"},
    {"a difference below zero", "  WORD 5-7", "FE FF"},
    {"WORD -1", "  WORD -1", "FF FF"},
    {"quoted character", "  LDA #'A'", "A9 41"},
    {"plus between double quotes", "  LDA #\"+\"", "A9 2B"},
    {"plus between single quotes splits", "  LDA #'+'", "", "Unresolved Symbol (2nd pass): '"},
    {"octal", "  LDA #010", "A9 08"},
    {"octal with a 9", "  LDA #09", "A9 00"},
    {"0x hexadecimal", "  LDA #0x10", "A9 10"},
    {"division by zero", "  LDA #4/0", "", "Division by zero: 4/0", "LDA #4/0"},

    // Labels, constants and the first column.
    {"ORG in the first column is a label", "ORG $300", "", "Parse error: [$300]", "$300", "org=4000"},
    {"ORG indented", "  ORG $300\n  NOP", "0300: EA"},
    {"ORG after a label", "LOOP: ORG $300", "", "Parse error: [ORG $300]", "ORG $300", "loop=4000"},
    {"dot ORG after a label", "LOOP: .ORG $300\n  NOP", "0300: EA"},
    {"star origin", "  *= $300\n  NOP", "0300: EA"},
    {"star ORG", "* ORG $300\n  NOP", "0300: EA"},
    {"highest origin", "  ORG $FFFF\n  NOP", "FFFF: EA"},
    {"negative origin", "  ORG -5\n  NOP", "", "Origin out of range: -5"},
    {"origin past 64 K", "  .ORG $123456", "", "Origin out of range: $123456"},
    {"star origin past 64 K", "  *= $10000", "", "Origin out of range: $10000"},
    {"bare =", "  = 5", "", "Invalid *directive: ."},
    {"instruction in the first column", "LDA #1", "", "Parse error: [#1]", "#1", "lda=4000"},
    {"label alone", "  NOP\nLOOP:", "EA", "", nullptr, "loop=4001"},
    {"label before a comment", "LOOP:   ; the top", "", "", nullptr, "loop=4000"},
    {"label without colon", "LOOP NOP\n  BNE LOOP", "EA D0 FD"},
    {"word alone in the first column", "LOOP", "", "Parse error: [LOOP]"},
    {"EQU", "ZP EQU $10\n  LDA ZP", "A5 10"},
    {"dot equ", "ZP .equ $10\n  LDA ZP", "A5 10"},
    {"EQU inside a word", "ATE = 7\n  LDA EQUATE", "", "", nullptr, "lda=7"},
    {"EQU right after the name", "XEQU5\n  LDA #X", "A9 05"},
    {"forward label", "  JMP END\nEND: RTS", "4C 03 40 60"},

    // Data directives.
    {"STR", "  STR \"AB\"", "41 42"},
    {"STR with a blank before the comment", "  STR \"AB\" ; text", "", "Not a string: \"AB\" "},
    {"semicolon between quotes ends the line", "  STR \"A;B\"", "", "Not a string: \"A"},
    {"HEX", "  HEX 0102", "", "Invalid directive: HEX"},
    {".EXPORT", "  .EXPORT START", ""},
    {".EXPORT alone", "  .EXPORT", "", "Parse error: [.EXPORT]"},
    {"unknown dot directive keeps its case", "  .foo 1", "", "Invalid directive: .foo"},
    {"BYT list", "  BYT 1,2,3", "01 02 03"},
    {"list items are expressions", "TWO = 2\n  BYT 1,TWO+1,$FF", "01 03 FF"},
    {".DB", "  .DB $41", "41"},
    {".BYTE string", "  .BYTE \"AB\"", "41 42"},
    {"BYT symbol", "  BYT LABEL", "", "Not a .byte value: LABEL"},
    {"WORD", "  WORD $1234", "34 12"},
    {"empty WORD", "  .WORD ;nothing", "", "Invalid expression: "},
    {"instruction opening a block again replaces it", "  ORG $300\n  NOP\n  ORG $300\n  RTS", "0300: 60"},
    {"data opening a block again appends", "  ORG $300\n  NOP\n  ORG $300\n  BYT 1", "0300: EA 01"},

    // Errors of instructions report the instruction text.
    {"operator without a second value", "  LDA #1+", "", "Error parsing expression (too few values for +): 1",
     "LDA #1+"},
    {"two values", "  LDA #1 2", "", "Invalid expression: 1 2"},
    {"unknown mnemonic", "  XYZ $10", "", "Parse error: [XYZ $10]"},
    {"blank before the comment stays", "  XYZ ; c", "", "Parse error: [XYZ ]", "XYZ "},
    {"undefined symbol", "  JMP NOWHERE", "", "Unresolved Symbol (2nd pass): NOWHERE", "JMP NOWHERE"},
};

TEST(SourceSyntaxTest, EveryLineGivesItsBytesOrError) {
  for (const SourceCase& c : kSourceCases) {
    for (Cpu cpu : {Cpu::NMOS, Cpu::CMOS}) {
      if (c.cpu != Cpu::Both && c.cpu != cpu) continue;
      // Names the row and processor in every failure below, which would otherwise all point at the
      // same few lines.
      SCOPED_TRACE(std::string(c.name) + (cpu == Cpu::NMOS ? " (6502)" : " (65C02)"));
      // A new assembler for each run keeps the symbols of one row from resolving names in the
      // next.
      const auto a = cpu == Cpu::NMOS ? NewAsm6502() : NewAsm65C02();
      const PassResult r = c.run == Run::FirstPass ? a->Assemble(Lines(c.source), 0x4000)
                                                   : a->AssembleMultipass(Lines(c.source), 0x4000);
      // Checked on success too, where the expected text is empty, so an unexpected error shows its
      // message.
      EXPECT_EQ(r.err.Text(), c.error);
      if (!r.err) {
        EXPECT_EQ(Describe(r.blocks), c.bytes);
      }
      if (c.text != nullptr) {
        EXPECT_EQ(r.text, c.text);
      }
      EXPECT_EQ(a->Unresolved, c.unresolved);
      if (c.symbol != nullptr) {
        const std::string s = c.symbol;
        // For "loop=4001" the sign is at index 4: the name is "loop" and the hexadecimal number
        // starts at index 5.
        const size_t eq = s.find('=');
        const auto it = a->Symbols.find(s.substr(0, eq));
        // Guards the dereference below. A missing symbol leaves the whole test, so later rows do
        // not run.
        ASSERT_NE(it, a->Symbols.end());
        EXPECT_EQ(it->second, std::strtoll(s.c_str() + eq + 1, nullptr, 16));
      }
    }
  }
}

TEST(SourceSyntaxTest, ExpressionsFollowTheirPriorities) {
  struct Case {
    const char* expression;
    int64_t value;
    const char* error = "";
  };
  // Plus and minus bind tighter than times and divide: 2*3+4 is 2*(3+4) = 14 and 8/2-1 is 8/(2-1)
  // = 8. Equal operators go from left to right, and a byte selector applies to its own value
  // first, so 1+LABEL> is 1+$12 = $13. Division drops the fraction towards zero, as in -7/2 = -3
  // and 8/LABEL< = 8/52 = 0. Numbers beyond 32 signed bits stop at the nearest limit.
  const Case cases[] = {
      {"2*3+4", 14},
      {"8/2-1", 8},
      {"10-2-3", 5},
      {"2+3*4", 20},
      {"12/2/3", 2},
      {"1+LABEL>", 0x13},
      {"LABEL<", 0x34},
      {"label", 0x1234},
      {"-1", -1},
      {"5-7", -2},
      {"5--2", 7},
      {"-LABEL", -0x1234},
      {"-7/2", -3},
      {"-1>", -1},
      {"-1<", 0xFF},
      {"$10", 16},
      {"0x10", 16},
      {"010", 8},
      {"09", 0},
      {"'A'", 65},
      {"\"+\"", 43},
      {"'\xC3\xA9'", 0xC3},
      {"$FFFFFFFF", 2147483647},
      {"-99999999999", -2147483648LL},
      {"0X10", 0, "Unresolved Symbol (2nd pass): 0X10"},
      {"5 - 2", 0, "Invalid expression: 5 - 2"},
      {"", 0, "Invalid expression: "},
      {"1+", 0, "Error parsing expression (too few values for +): 1"},
      {"8/LABEL<", 0, ""},
      {"8/ZERO", 0, "Division by zero: 8/ZERO"},
  };
  const auto a = NewAsm65C02();
  // The rows write LABEL and ZERO, but the keys must be in lower case to be found.
  a->Symbols["label"] = 0x1234;
  a->Symbols["zero"] = 0;
  // An unknown name is an error in the second pass, as the 0X10 row expects; a first pass would
  // leave it open.
  a->PassCount = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const Result<int64_t> r = a->Resolve(c.expression);
    EXPECT_EQ(r.Err().Text(), c.error);
    // The value may be read only from a successful result; for failing rows the 0 in the table is
    // just a filler.
    if (r) {
      EXPECT_EQ(*r, c.value);
    }
  }
}

TEST(SourceSyntaxTest, OperatorsFindTheirOperands) {
  const std::vector<std::string> three = {"a", "b", "c"};
  // In these calls the result is the first argument, limited to the list size minus the second.
  // With three values and 2 as second argument the limit is 3 - 2 = 1, so position 2 gives 1; with
  // 1 the limit is 2, so position 3 gives 2.
  EXPECT_EQ(Asm6502::DecideValueIndex(0, 2, three), 0u);
  EXPECT_EQ(Asm6502::DecideValueIndex(1, 2, three), 1u);
  EXPECT_EQ(Asm6502::DecideValueIndex(2, 2, three), 1u);
  EXPECT_EQ(Asm6502::DecideValueIndex(2, 1, three), 2u);
  EXPECT_EQ(Asm6502::DecideValueIndex(3, 1, three), 2u);
}

// The form is judged from the text alone, without a processor or the operand's value, so one form
// can offer several modes. MatchOpcode then narrows such a list to rows that exist.
TEST(SourceSyntaxTest, OperandFormSelectsTheModes) {
  using M = MODEENUM;
  struct Case {
    const char* text;
    const char* mnemonic;
    const char* operand;
    // Compared as a vector, so the order of the modes counts as well as their presence.
    std::vector<M> modes;
  };
  // Text that misses a special form falls back to a broader one: "LDA (1),X" becomes X-indexed
  // with "(1)" as its operand, and "LDA #" keeps the sign as a plain operand. Without a blank
  // after a three-letter mnemonic everything comes back empty.
  const Case cases[] = {
      {"CLC", "CLC", "", {M::IMPLIED}},
      {"LDA #1", "LDA", "1", {M::IMMEDIATE}},
      {"JMP ($1234,X)", "JMP", "$1234", {M::INDIRECT_ZP_X, M::INDIRECT_X}},
      {"LDA ($12),y", "LDA", "$12", {M::INDIRECT_ZP_Y}},
      {"JMP ($1234)", "JMP", "$1234", {M::INDIRECT_ZP, M::INDIRECT, M::INDIRECT_NMOS}},
      {"LDA (1),X", "LDA", "(1)", {M::ZEROPAGE_X, M::ABSOLUTE_X}},
      {"LDX $12,Y", "LDX", "$12", {M::ZEROPAGE_Y, M::ABSOLUTE_Y}},
      {"BNE \tLOOP", "BNE", "LOOP", {M::ABSOLUTE, M::RELATIVE, M::ZEROPAGE}},
      // With two blanks before ",X" the operand keeps one of them.
      {"LDA  ,X", "LDA", " ", {M::ZEROPAGE_X, M::ABSOLUTE_X}},
      {"LDA ,X", "LDA", ",X", {M::ABSOLUTE, M::RELATIVE, M::ZEROPAGE}},
      {"LDA #", "LDA", "#", {M::ABSOLUTE, M::RELATIVE, M::ZEROPAGE}},
      {"LDAX", "", "", {}},
      {"LDA#1", "", "", {}},
      {"RMB0 $12", "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const AddressMode m = Asm6502::GetAddressMode(c.text);
    EXPECT_EQ(m.mnemonic, c.mnemonic);
    EXPECT_EQ(m.operand, c.operand);
    EXPECT_EQ(m.modes, c.modes);
  }
}

TEST(SourceSyntaxTest, CandidatesStandInOpcodeOrder) {
  const auto a = NewAsm65C02();
  // Absolute stands first on purpose: the result below still begins with $A5, so the opcode and
  // not the requested order decides.
  const std::vector<MODEENUM> modes = {MODEENUM::ABSOLUTE, MODEENUM::ZEROPAGE};
  const auto found = a->MatchOpcode("lda", modes);
  // Must hold before the two elements are indexed.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->Opcode, 0xA5);
  EXPECT_EQ(found[1]->Opcode, 0xAD);
  // GetAddressMode returns an empty mnemonic for text it cannot split, and that must match no row.
  EXPECT_TRUE(a->MatchOpcode("", modes).empty());
}

}  // namespace
}  // namespace kestrodyn::kasm
