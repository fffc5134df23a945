// The line assembler's passes: each line matched to a constant, origin, data directive or instruction, encoded
// through the processor's opcode table, and passes repeated until no forward symbol changes.
#include "mos6502/asm/asm6502.h"

#include <algorithm>

#include "fmt/kfmt.h"
#include "mos6502/asm/patterns.h"
#include "mos6502/asm/slot_output.h"
#include "mos6502/core6502.h"
#include "utils/text.h"

namespace kestrodyn::kasm {

using mos6502::MODEENUM;
using mos6502::Op6502;

namespace {

// Enough for chains of size changes; a source that needs more oscillates.
constexpr int kMaxPasses = 10;

// Case is ignored because it carries a meaning of its own in the table: Preferred tells documented
// rows by their capital first letter.
bool SameMnemonic(std::string_view description, std::string_view mnemonic) {
  if (description.size() < 3 || mnemonic.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (utils::LowerASCII(description[i]) != utils::LowerASCII(mnemonic[i])) return false;
  return true;
}

// Of rows that the operand cannot tell apart, the documented one.
const Op6502* Preferred(const std::vector<const Op6502*>& candidates) {
  // The list must not be empty, as the fallback is its first row; Instruction rejects an empty one
  // beforehand.
  for (const Op6502* op : candidates)
    if (op->Description[0] >= 'A' && op->Description[0] <= 'Z') return op;
  return candidates.front();
}

std::unique_ptr<mos6502::Core6502> BareCore() {
  // Only its opcode table is searched: no memory, no tick task.
  auto cpu = std::make_unique<mos6502::Core6502>(nullptr, 0, 0, 0, 0, 0, 0);
  cpu->InitOpList();
  return cpu;
}

}  // namespace

Asm6502::Asm6502(const mos6502::Core6502& cpu) : c(&cpu) {}

// Members are initialised in the order the class declares them, so c takes the pointer before own_
// empties cpu. Declaring own_ ahead of c would leave c null.
Asm6502::Asm6502(std::unique_ptr<mos6502::Core6502> cpu) : c(cpu.get()), own_(std::move(cpu)) {}

// Defined here because the header only forward-declares Core6502, and destroying own_ needs the
// complete type.
Asm6502::~Asm6502() = default;

std::unique_ptr<Asm6502> NewAsm6502() { return std::make_unique<Asm6502>(BareCore()); }

std::unique_ptr<Asm6502> NewAsm65C02() {
  auto cpu = BareCore();
  cpu->InitOpListCMOS();
  return std::make_unique<Asm6502>(std::move(cpu));
}

// PassCount is not reset here. An unknown symbol becomes a placeholder only if the count was 0 at
// the call; otherwise it is an error. A failing line takes precedence over a recorded range error.
PassResult Asm6502::Assemble(const std::vector<std::string>& lines, int64_t pc) {
  PassResult result = RunPass(lines, pc);
  if (!result.err && rangeError_) return std::move(*rangeError_);
  return result;
}

// Suppose LDA FWD stands before a constant FWD of $10. Pass 1 reads the placeholder $BEEF and
// emits three bytes; pass 2 reads $10 and emits two. Labels after it move down by one, so an
// earlier read of such a label is now stale and forces pass 3.
PassResult Asm6502::AssembleMultipass(const std::vector<std::string>& lines, int64_t pc) {
  PassCount = 0;
  PassResult result = RunPass(lines, pc);
  while (!result.err) {
    const std::optional<ForwardRead> stale = StaleRead();
    // A range error is returned only here, once nothing is unresolved or stale, because a branch
    // that is too long in an early pass may fit when the addresses settle.
    if (!Unresolved && !stale) return rangeError_ ? std::move(*rangeError_) : std::move(result);
    // Unresolved can only be set in pass 1, so at the limit it is a stale read that kept the loop
    // going, and stale holds a value. A constant X defined as X+1 ends here, as it grows with
    // every pass.
    if (PassCount >= kMaxPasses) {
      result.line = stale->line;
      result.text = stale->text;
      result.err = Error(kfmt::Sprintf("Addresses did not settle after %d passes: %s", kMaxPasses, stale->name));
      return result;
    }
    result = RunPass(lines, pc);
  }
  return result;
}

// Symbols is deliberately not cleared: a later pass reads forward symbols with the values the
// previous pass gave them. defined_ is cleared, so that Numeric can tell a read ahead of the
// definition in this pass from one after it.
PassResult Asm6502::RunPass(const std::vector<std::string>& lines, int64_t pc) {
  ++PassCount;
  Unresolved = false;
  kfmt::Printf("... pass #%d\n", PassCount);
  address_ = blockStart_ = pc;
  blocks_.clear();
  defined_.clear();
  forwardReads_.clear();
  rangeError_.reset();
  for (size_t i = 0; i < lines.size(); ++i) {
    lineIndex_ = static_cast<int>(i);
    if (Error err = ProcessLine(lines[i]))
      return PassResult{std::move(blocks_), lineIndex_, std::string(lineText_), std::move(err)};
  }
  return PassResult{std::move(blocks_), 0, {}, {}};
}

// The first read, by line, of a symbol whose value changed after it was read.
std::optional<Asm6502::ForwardRead> Asm6502::StaleRead() const {
  const ForwardRead* first = nullptr;
  for (const auto& [key, read] : forwardReads_) {
    const auto it = Symbols.find(key);
    // The value read during the pass is compared with the value at its end; a difference means
    // that bytes were encoded from an outdated value.
    if (it != Symbols.end() && it->second != read.value && (first == nullptr || read.line < first->line))
      first = &read;
  }
  if (first == nullptr) return std::nullopt;
  return *first;
}

Error Asm6502::ProcessLine(std::string_view raw) {
  std::string_view line = TrimRight(raw);
  // A ";" ends the line wherever it stands, inside quotes too.
  if (const size_t semi = line.find(';'); semi != std::string_view::npos) line = line.substr(0, semi);
  if (Trim(line).empty()) return {};
  lineText_ = line;

  // Constants are tried before labels, since a label match would give the name the current address
  // instead of its value.
  if (const auto m = MatchConstEQU(line)) return Constant(m->name, m->rest);
  if (const auto m = MatchConst(line)) return Constant(m->name, m->rest);

  auto label = MatchSymbol(line);
  if (!label) label = MatchSymbolAlt(line);
  if (label) {
    // The label takes the address before the rest of the line acts, so a label in front of .ORG
    // keeps the old address. The star form is tried only on lines without a label.
    Define(label->name, address_);
    line = label->rest;
    lineText_ = line;
    if (Trim(line).empty()) return {};
  } else if (const auto d = MatchStarDirective(line)) {
    std::string word = d->star ? "*" : "";
    if (word.empty() && d->word != "=") word = utils::UpperASCII(d->word);
    kfmt::Printf("Dir: %s, Value: %s\n", word, d->value);
    if (word == "ORG" || word == "*") return Origin(d->value);
    return Error("Invalid *directive: .");
  }

  if (const auto d = MatchBinDirective(line)) {
    kfmt::Printf("Dir: %s, Value: %s\n", d->name, d->rest);
    if (d->name == "BYT") return ByteList(d->rest);
    if (d->name == "WORD") return Word(d->rest);
    if (d->name == "STR") return String(d->rest);
    return Error("Invalid directive: " + std::string(d->name));
  }
  if (const auto d = MatchDotDirective(line)) {
    const std::string word = utils::UpperASCII(d->name);
    if (word == "ORG") return Origin(d->rest);
    if (word == "BYT" || word == "BYTE" || word == "DB") return ByteList(d->rest);
    // Accepted without emitting anything or checking the operand.
    if (word == "EXPORT") return {};
    if (word == "WORD") return Word(d->rest);
    if (word == "STR") return String(d->rest);
    return Error("Invalid directive: ." + std::string(d->name));
  }
  return Instruction(line);
}

Error Asm6502::Constant(std::string_view name, std::string_view value) {
  const Result<int64_t> v = Resolve(Trim(value));
  if (!v) return v.Err();
  Define(name, *v);
  return {};
}

Error Asm6502::Origin(std::string_view value) {
  const Result<int64_t> v = Resolve(value);
  if (!v) return v.Err();
  // Code outside the 64 K space would have no address to go to.
  if (*v < 0 || *v > 0xFFFF) return Error("Origin out of range: " + std::string(Trim(value)));
  // Later bytes go to the block keyed by this address. An origin naming a symbol still unknown in
  // pass 1 gets through the range check, as the placeholder $BEEF lies within 64 K.
  address_ = blockStart_ = *v;
  return {};
}

Error Asm6502::ByteList(std::string_view operand) {
  const std::string_view v = Trim(operand);
  if (IsDecNumber(v) || MatchHexNumber(v)) {
    Emit(*Numeric(v));
    return {};
  }
  if (IsByteList(v)) {
    std::vector<int64_t> bytes;
    // For "1,2" the size is 3: the first item ends at the comma at 1, the second starts at 2 and
    // ends at 3, and from becomes 4, which stops the loop.
    for (size_t from = 0; from <= v.size();) {
      const size_t comma = std::min(v.find(',', from), v.size());
      const Result<int64_t> item = Resolve(Trim(v.substr(from, comma - from)));
      if (!item) return item.Err();
      bytes.push_back(*item);
      from = comma + 1;
    }
    // Bytes go out only after all items have resolved, so a bad item leaves none of the list in
    // the block.
    for (int64_t b : bytes) Emit(b);
    return {};
  }
  if (IsString(v)) {
    for (char ch : v.substr(1, v.size() - 2)) Emit(static_cast<unsigned char>(ch));
    return {};
  }
  return Error("Not a .byte value: " + std::string(v));
}

// Words and absolute operands are stored low byte first, in two's
// complement, so a negative value keeps its high byte.
Error Asm6502::Word(std::string_view operand) {
  const Result<int64_t> v = Resolve(operand);
  if (!v) return v.Err();
  // $1234 goes out as $34 $12 and -2 as $FE $FF.
  Emit(*v);
  Emit(*v >> 8);
  return {};
}

Error Asm6502::String(std::string_view operand) {
  if (!IsString(operand)) return Error("Not a string: " + std::string(operand));
  // Only the quotes are removed; no length or terminator is added.
  const std::string_view text = operand.substr(1, operand.size() - 2);
  kfmt::Println(text);
  for (char ch : text) Emit(static_cast<unsigned char>(ch));
  return {};
}

Error Asm6502::Instruction(std::string_view line) {
  const std::string_view text = TrimLeft(line);
  lineText_ = text;
  const auto shape = MatchInstruction(Trim(text));
  const std::vector<const Op6502*> candidates =
      shape ? MatchOpcode(shape->mnemonic, shape->modes) : std::vector<const Op6502*>{};
  // An unreadable line, an unknown mnemonic and a mode the mnemonic lacks all end here.
  if (candidates.empty()) return Error("Parse error: [" + std::string(text) + "]");

  // The operand's value picks the zero-page or the absolute form.
  placeholder_ = false;
  std::optional<int64_t> value;
  const Op6502* chosen = nullptr;
  // The operand is resolved once, and only when a row needs it. LDA $80 takes the two-byte
  // zero-page row, LDA $0300 the three-byte absolute one. A sole candidate is taken whatever the
  // value, so JMP $80 still gets three bytes. One-byte rows pass neither width test, so several of
  // them are left to Preferred.
  for (const Op6502* op : candidates) {
    if (op->Bytes > 1 && !value) {
      const Result<int64_t> v = Resolve(shape->operand);
      if (!v) return v.Err();
      value = *v;
    }
    const int64_t v = op->Bytes > 1 ? *value : 0;
    if ((op->Bytes == 3 && v >= 256) || (op->Bytes == 2 && v < 256) || candidates.size() == 1) {
      chosen = op;
      break;
    }
  }
  if (chosen == nullptr) chosen = Preferred(candidates);

  int64_t operand = value.value_or(0);
  if (chosen->Bytes == 2 && chosen->FetchMode == MODEENUM::RELATIVE) {
    // The offset counts from the instruction after the branch: at $0300 a target of $0310 gives
    // 14, and a branch to itself gives -2, emitted as $FE.
    operand -= address_ + 2;
    // A placeholder target is no target; later passes check the real one.
    if ((operand < -128 || operand > 127) && !placeholder_ && !rangeError_)
      rangeError_ = PassResult{blocks_, lineIndex_, std::string(text),
                               Error(kfmt::Sprintf("Branch out of range (offset %d): %s", operand, text))};
  }
  // An instruction that opens a block again replaces what the block held.
  if (address_ == blockStart_) blocks_[blockStart_].clear();
  Emit(chosen->Opcode);
  if (chosen->Bytes >= 2) Emit(operand);
  if (chosen->Bytes == 3) Emit(operand >> 8);
  return {};
}

void Asm6502::Define(std::string_view name, int64_t value) {
  std::string key = utils::LowerASCII(name);
  // A repeated definition replaces the earlier one without an error.
  Symbols[key] = value;
  defined_.insert(std::move(key));
}

void Asm6502::Emit(int64_t byte) {
  // A byte past $FFFF has no 6502 address: stored at it, it would land in auxiliary memory and the slot's cells.
  if (address_ > 0xFFFF && !rangeError_)
    rangeError_ = PassResult{blocks_, lineIndex_, std::string(lineText_), Error("Code past $FFFF")};
  // Only the low eight bits are kept, so 300 becomes 44. After a range error bytes are still
  // stored and counted, which lets the pass finish and later labels get their addresses.
  blocks_[blockStart_].push_back(static_cast<uint8_t>(byte & 0xFF));
  ++address_;
}

// With three values, operator 1 taking two finds them at 1 and 2. Operator 2 would run past the
// end and gets the last two, again from 1. There must be at least as many values as operands, or
// the subtraction wraps; Resolve checks this first.
size_t Asm6502::DecideValueIndex(size_t op, size_t operands, const std::vector<std::string>& values) {
  if (op == 0) return 0;
  if (op + operands - 1 < values.size()) return op;
  return values.size() - operands;
}

AddressMode Asm6502::GetAddressMode(std::string_view text) {
  const auto shape = MatchInstruction(text);
  // Text that does not read as an instruction gives empty strings and no modes.
  if (!shape) return {};
  return {std::string(shape->mnemonic), std::string(shape->operand), {shape->modes.begin(), shape->modes.end()}};
}

// Empty table entries are skipped. The rows keep the table's order, which matters because
// Instruction takes the first one that fits. The pointers refer to the processor's own records.
std::vector<const Op6502*> Asm6502::MatchOpcode(std::string_view mnemonic, std::span<const MODEENUM> modes) const {
  std::vector<const Op6502*> found;
  for (const Op6502* row : c->Opref) {
    if (row && SameMnemonic(row->Description, mnemonic) &&
        std::find(modes.begin(), modes.end(), row->FetchMode) != modes.end())
      found.push_back(row);
  }
  return found;
}

void Asm6502::DumpSyms(SlotOutput& out) const {
  // The map is ordered by its lower-case keys, so names come out sorted, each in the form
  // "LOOP=$300, ".
  for (const auto& [name, value] : Symbols) out.PutStr(kfmt::Sprintf("%s=$%X, ", utils::UpperASCII(name), value));
  out.PutStr("\r\n");
}

}  // namespace kestrodyn::kasm
