// Asm6502: a line assembler for 6502 and 65C02 source that encodes through a processor's opcode table, in one
// pass or in as many as forward symbols need.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "mos6502/asm/code_blocks.h"
#include "mos6502/op6502.h"

namespace kestrodyn::mos6502 {
class Core6502;
}

namespace kestrodyn::kasm {

class SlotOutput;

// What a pass yields: the blocks assembled before any failing line and, for
// a failure, that line's index from 0, its text and the error.
struct PassResult {
  CodeBlocks blocks;
  int line = 0;
  std::string text;
  Error err;
};

// How an instruction text reads: its mnemonic, its operand and the
// addressing modes the operand's form allows.
struct AddressMode {
  std::string mnemonic;
  std::string operand;
  std::vector<mos6502::MODEENUM> modes;
};

// A line assembler for 6502 and 65C02 source that encodes through the opcode
// table of a processor.
class Asm6502 {
 public:
  // Searches the table of a processor that outlives the assembler.
  explicit Asm6502(const mos6502::Core6502& cpu);
  explicit Asm6502(std::unique_ptr<mos6502::Core6502> cpu);
  ~Asm6502();
  Asm6502(const Asm6502&) = delete;
  Asm6502& operator=(const Asm6502&) = delete;

  const mos6502::Core6502* c;
  // Labels and constants by lower-case name; kept from run to run.
  std::map<std::string, int64_t> Symbols;
  int PassCount = 0;
  // Set in a first pass when an operand names a symbol not yet known.
  bool Unresolved = false;

  // One pass over the lines from address pc.
  PassResult Assemble(const std::vector<std::string>& lines, int64_t pc);
  // Passes until every symbol read ahead of its definition has the value it
  // was read with, so the bytes agree with the symbols.
  PassResult AssembleMultipass(const std::vector<std::string>& lines, int64_t pc);

  Result<int64_t> Numeric(std::string_view text);
  Result<int64_t> Resolve(std::string_view expression);
  // Where the operator at position op of the operator list, taking operands
  // values, finds them in the value list.
  static size_t DecideValueIndex(size_t op, size_t operands, const std::vector<std::string>& values);
  static AddressMode GetAddressMode(std::string_view text);
  // The table's records for the mnemonic in one of the modes, by opcode.
  std::vector<const mos6502::Op6502*> MatchOpcode(std::string_view mnemonic,
                                                  std::span<const mos6502::MODEENUM> modes) const;

  // The symbol table at the slot's cursor.
  void DumpSyms(SlotOutput& out) const;

 private:
  // A symbol a pass read before defining it.
  struct ForwardRead {
    int64_t value;
    std::string name;
    int line;
    std::string text;
  };

  PassResult RunPass(const std::vector<std::string>& lines, int64_t pc);
  std::optional<ForwardRead> StaleRead() const;
  Error ProcessLine(std::string_view raw);
  Error Constant(std::string_view name, std::string_view value);
  Error Origin(std::string_view value);
  Error ByteList(std::string_view operand);
  Error Word(std::string_view operand);
  Error String(std::string_view operand);
  Error Instruction(std::string_view line);
  void Define(std::string_view name, int64_t value);
  void Emit(int64_t byte);

  std::unique_ptr<mos6502::Core6502> own_;

  // The pass under way.
  int64_t address_ = 0;
  int64_t blockStart_ = 0;
  CodeBlocks blocks_;
  int lineIndex_ = 0;
  std::string_view lineText_;  // what this line's errors report
  std::unordered_set<std::string> defined_;
  std::map<std::string, ForwardRead> forwardReads_;
  bool placeholder_ = false;  // the operand read an unknown symbol
  // A branch out of reach, or code past $FFFF: an error once the addresses are final.
  std::optional<PassResult> rangeError_;
};

// An assembler for the NMOS 6502 or the 65C02 instruction set, with a
// processor of its own.
std::unique_ptr<Asm6502> NewAsm6502();
std::unique_ptr<Asm6502> NewAsm65C02();

}  // namespace kestrodyn::kasm
