/*
 * Generates one program in two syntaxes from the instruction tables, assembles one in-process and
 * the other with external tools, and compares the images instruction by instruction. Compare
 * drives this: Generate builds the sources, Reference runs ca65 and ld65 in the fixture's
 * temporary directory, and the label addresses cut the images into instructions. The opcodes it
 * returns are then held against the core's own table, so an instruction absent from the lists here
 * is noticed too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "asm_test_util.h"
#include "mos6502/asm/asm6502.h"
#include "mos6502/core6502.h"
#include "support/assert_ok.h"

// Every documented instruction in every addressing mode, assembled by this
// assembler and by ca65/ld65 from the same generated source, must give the
// same bytes.
namespace kestrodyn::kasm {
namespace {

// Imp and Acc both have no operand text but stay apart because Generate spells Acc differently for
// ca65. Rel marks the branches, which Generate holds back to the end.
enum Mode { Imp, Acc, Imm, Zp, ZpX, ZpY, Abs, AbsX, AbsY, Ind, IndX, IndY, IndZp, IndAbsX, Rel };

// Each mode gives one line per operand, so BIT with Zp and Abs makes six lines.
struct Family {
  const char* mnemonic;
  std::vector<Mode> modes;
};

// These lists must stay above the family tables: globals in one file are initialised in order, and
// the tables copy them. STA lists its modes itself because it has no immediate form.
const std::vector<Mode> kAlu = {Imm, Zp, ZpX, Abs, AbsX, AbsY, IndX, IndY};
const std::vector<Mode> kShift = {Acc, Zp, ZpX, Abs, AbsX};

const std::vector<Family> kNmos = {
    {"ADC", kAlu}, {"AND", kAlu}, {"ASL", kShift}, {"BCC", {Rel}}, {"BCS", {Rel}}, {"BEQ", {Rel}},
    {"BIT", {Zp, Abs}}, {"BMI", {Rel}}, {"BNE", {Rel}}, {"BPL", {Rel}}, {"BRK", {Imp}}, {"BVC", {Rel}},
    {"BVS", {Rel}}, {"CLC", {Imp}}, {"CLD", {Imp}}, {"CLI", {Imp}}, {"CLV", {Imp}}, {"CMP", kAlu},
    {"CPX", {Imm, Zp, Abs}}, {"CPY", {Imm, Zp, Abs}}, {"DEC", {Zp, ZpX, Abs, AbsX}}, {"DEX", {Imp}},
    {"DEY", {Imp}}, {"EOR", kAlu}, {"INC", {Zp, ZpX, Abs, AbsX}}, {"INX", {Imp}}, {"INY", {Imp}},
    {"JMP", {Abs, Ind}}, {"JSR", {Abs}}, {"LDA", kAlu}, {"LDX", {Imm, Zp, ZpY, Abs, AbsY}},
    {"LDY", {Imm, Zp, ZpX, Abs, AbsX}}, {"LSR", kShift}, {"NOP", {Imp}}, {"ORA", kAlu}, {"PHA", {Imp}},
    {"PHP", {Imp}}, {"PLA", {Imp}}, {"PLP", {Imp}}, {"ROL", kShift}, {"ROR", kShift}, {"RTI", {Imp}},
    {"RTS", {Imp}}, {"SBC", kAlu}, {"SEC", {Imp}}, {"SED", {Imp}}, {"SEI", {Imp}},
    {"STA", {Zp, ZpX, Abs, AbsX, AbsY, IndX, IndY}}, {"STX", {Zp, ZpY, Abs}}, {"STY", {Zp, ZpX, Abs}},
    {"TAX", {Imp}}, {"TAY", {Imp}}, {"TSX", {Imp}}, {"TXA", {Imp}}, {"TXS", {Imp}}, {"TYA", {Imp}},
};

// What the 65C02 adds to them.
const std::vector<Family> kCmosAdditions = {
    {"ADC", {IndZp}}, {"AND", {IndZp}}, {"CMP", {IndZp}}, {"EOR", {IndZp}}, {"LDA", {IndZp}},
    {"ORA", {IndZp}}, {"SBC", {IndZp}}, {"STA", {IndZp}}, {"BIT", {Imm, ZpX, AbsX}}, {"INC", {Acc}},
    {"DEC", {Acc}}, {"JMP", {IndAbsX}}, {"BRA", {Rel}}, {"PHX", {Imp}}, {"PHY", {Imp}},
    {"PLX", {Imp}}, {"PLY", {Imp}}, {"STZ", {Zp, ZpX, Abs, AbsX}}, {"TRB", {Zp, Abs}}, {"TSB", {Zp, Abs}},
};

// Operands at both ends of a mode's range and through a constant.
std::vector<std::string> Operands(Mode mode) {
  const std::vector<std::string> zp = {"$00", "$FF", "ZPV"};
  // $0100 is the lowest address that does not fit in the zero page, so an assembler that wrongly
  // picks the short form shows up here. Generate defines ZPV and ABSV at the top of the program,
  // before their first use.
  const std::vector<std::string> abs = {"$0100", "$FFFF", "ABSV"};
  auto wrap = [](const std::vector<std::string>& values, const std::string& before, const std::string& after) {
    std::vector<std::string> out;
    for (const std::string& v : values) out.push_back(before + v + after);
    return out;
  };
  switch (mode) {
    case Imp:
    // One empty operand, not an empty list: Generate loops over the operands, and an empty list
    // would drop the instruction without a failure in that loop.
    case Acc: return {""};
    case Imm: return wrap(zp, "#", "");
    case Zp: return zp;
    case ZpX: return wrap(zp, "", ",X");
    case ZpY: return wrap(zp, "", ",Y");
    case Abs: return abs;
    case AbsX: return wrap(abs, "", ",X");
    case AbsY: return wrap(abs, "", ",Y");
    case Ind: return wrap(abs, "(", ")");
    case IndX: return wrap(zp, "(", ",X)");
    case IndY: return wrap(zp, "(", "),Y");
    case IndZp: return wrap(zp, "(", ")");
    case IndAbsX: return wrap(abs, "(", ",X)");
    // One target behind and one ahead, so both negative and positive offsets are tested.
    case Rel: return {"BACK", "AHEAD"};
  }
  return {};
}

// The same program in both syntaxes; every instruction has a label of its
// own, so a difference can be traced to its line. Branches come last,
// between BACK and AHEAD, to stay in reach of both.
struct Program {
  std::vector<std::string> ours;
  std::string reference;
  std::vector<std::string> instructions;  // by label number
};

// Labels are numbered by the size of instructions before the new entry is added, so label Ln
// belongs to instructions[n]. Compare relies on this to find each line's bytes and to name it in a
// failure.
Program Generate(const std::vector<std::vector<Family>>& sets) {
  Program p;
  auto add = [&](const std::string& line) {
    p.ours.push_back(line);
    p.reference += line + "\n";
  };
  add("ZPV = $12");
  add("ABSV = $1234");
  // The first round emits everything but branches, the second only branches. Even with BRA there
  // are nine branch mnemonics with two targets each, 36 bytes in all, well inside the 127-byte
  // forward reach.
  for (bool branches : {false, true}) {
    if (branches) add("BACK:");
    for (const auto& set : sets) {
      for (const Family& f : set) {
        for (Mode mode : f.modes) {
          if ((mode == Rel) != branches) continue;
          for (const std::string& operand : Operands(mode)) {
            const std::string mnemonic = f.mnemonic;
            std::string ours = mnemonic + (operand.empty() ? "" : " " + operand);
            std::string reference = ours;
            if (mode == Acc) {
              // The accumulator is implied here, spelled out for ca65.
              if (mnemonic == "INC") ours = "INA";
              if (mnemonic == "DEC") ours = "DEA";
              // ASL is thus "ASL" here and "ASL A" for ca65, and INC is "INA" here and "INC A"
              // there.
              reference = mnemonic + " A";
            }
            const std::string label = "L" + std::to_string(p.instructions.size());
            p.instructions.push_back(ours);
            p.ours.push_back(label + ": " + ours);
            p.reference += label + ": " + reference + "\n";
          }
        }
      }
    }
  }
  // This label also marks the end of the last branch for Compare.
  add("AHEAD:");
  add("  RTS");
  return p;
}

// A file that cannot be opened reads as an empty string, which Compare reports as a failure.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReferenceAssemblerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kd_asm_ref_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // The start matches the origin Compare gives its own assembler, and the size carries the area
    // up to $FFFF.
    std::ofstream(dir_ / "flat.cfg") << "MEMORY { RAM: start = $4000, size = $C000, file = %O; }\n"
                                        "SEGMENTS { CODE: load = RAM, type = rw; }\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The image ca65 and ld65 make of the source, or empty with the reason.
  std::string Reference(const std::string& cpu, const std::string& source, std::string& why) {
    // The temporary stream closes at the end of this statement, so the source is on disk before
    // the command reads it.
    std::ofstream(dir_ / "prog.s") << source;
    const std::string d = dir_.string();
    // The linker runs only if the assembler succeeds, and it appends to the log, so messages from
    // both steps survive. The quotes keep a path with spaces in one piece.
    const std::string cmd = std::string("'") + KESTRODYN_CA65 + "' --cpu " + cpu + " -o '" + d + "/prog.o' '" + d +
                            "/prog.s' 2> '" + d + "/log' && '" + KESTRODYN_LD65 + "' -C '" + d + "/flat.cfg' -o '" +
                            d + "/prog.bin' '" + d + "/prog.o' 2>> '" + d + "/log'";
    if (std::system(cmd.c_str()) != 0) {
      why = Slurp(dir_ / "log");
      return {};
    }
    return Slurp(dir_ / "prog.bin");
  }

  // Compares the two images and returns the opcodes the labelled lines
  // assembled to.
  std::set<int> Compare(Asm6502& a, const std::string& cpu, const std::vector<std::vector<Family>>& sets) {
    const Program p = Generate(sets);
    std::string why;
    const std::string expected = Reference(cpu, p.reference, why);
    EXPECT_FALSE(expected.empty()) << why;
    const PassResult r = a.AssembleMultipass(p.ours, 0x4000);
    EXPECT_OK(r.err) << r.err.Text() << " in " << r.text;
    // Leaves before blocks.at, which throws when there is no such block. The empty set also fails
    // the callers' opcode checks.
    if (expected.empty() || r.err) return {};
    const std::vector<uint8_t>& ours = r.blocks.at(0x4000);

    std::set<int> opcodes;
    for (size_t i = 0; i < p.instructions.size(); ++i) {
      // The symbol table holds names in lower case, so label L1 is looked up as "l1". The first
      // line, ADC #$00, takes two bytes, so L1 is at $4002 and its offset is 2.
      const size_t at = static_cast<size_t>(a.Symbols.at("l" + std::to_string(i)) - 0x4000);
      // An instruction ends where the next label begins; the last one ends at AHEAD.
      const size_t next =
          i + 1 < p.instructions.size() ? static_cast<size_t>(a.Symbols.at("l" + std::to_string(i + 1)) - 0x4000)
                                        : static_cast<size_t>(a.Symbols.at("ahead") - 0x4000);
      std::string mine;
      std::string theirs;
      for (size_t k = at; k < next; ++k) {
        // Positions past the end of an image print as 00 instead of being read; the size check
        // after the loop tells a short image from real zeros.
        mine += kfmt::Sprintf(" %.2X", k < ours.size() ? ours[k] : 0);
        theirs += kfmt::Sprintf(" %.2X", k < expected.size() ? static_cast<uint8_t>(expected[k]) : 0);
      }
      EXPECT_EQ(mine, theirs) << p.instructions[i];
      opcodes.insert(ours[at]);
    }
    // Also accounts for the closing RTS, which has no numbered label.
    EXPECT_EQ(ours.size(), expected.size());
    return opcodes;
  }

  std::filesystem::path dir_;
};

// The opcodes of the table's documented (capital-letter) rows.
std::set<int> Documented(const mos6502::Core6502& cpu) {
  // A set, because several operands of one mode, or rows sharing an opcode, must count once when
  // compared.
  std::set<int> opcodes;
  for (const mos6502::Op6502* row : cpu.Opref)
    if (row && row->Description[0] >= 'A' && row->Description[0] <= 'Z') opcodes.insert(row->Opcode);
  return opcodes;
}

TEST_F(ReferenceAssemblerTest, NmosInstructionSet) {
  const auto a = NewAsm6502();
  const std::set<int> covered = Compare(*a, "6502", {kNmos});
  // Equality works both ways: the table may not document an opcode the lists lack, nor the
  // reverse. The fixed count below catches an omission made in both.
  EXPECT_EQ(covered, Documented(*a->c));
  EXPECT_EQ(covered.size(), 151u);
}

TEST_F(ReferenceAssemblerTest, CmosInstructionSet) {
  const auto a = NewAsm65C02();
  const std::set<int> covered = Compare(*a, "65C02", {kNmos, kCmosAdditions});
  const std::set<int> documented = Documented(*a->c);
  // Here the lists may cover more than the table documents, but not less. std::includes needs
  // sorted ranges, which std::set provides.
  EXPECT_TRUE(std::includes(covered.begin(), covered.end(), documented.begin(), documented.end()));
  // The additions give one new opcode for each pair of mnemonic and mode: eight for IndZp, three
  // for BIT and sixteen for the rest.
  EXPECT_EQ(covered.size(), 151u + 27u);
}

}  // namespace
}  // namespace kestrodyn::kasm
