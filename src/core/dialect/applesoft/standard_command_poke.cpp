// POKE.
#include "core/dialect/applesoft/standard_command_poke.h"

#include "core/dialect/applesoft/machine_args.h"
#include "core/interfaces/interpretable.h"
#include "core/types/variable.h"

namespace kestrodyn::applesoft {

namespace {

// Stores a value in one memory cell and then carries out what some cells imply. Both arguments
// must be numbers, and the address goes through MachineAddress before anything is written. The
// address then picks one of three ways to store, and afterwards the hi-res page cell and the
// prompt cell also update the caller's own state.
constexpr int64_t kPromptCell = 51, kHiresPageCell = 230;
constexpr int64_t kTextFirst = 1024, kTextLast = 2047;
// A text cell keeps its attribute bits above the character.
constexpr uint64_t kAttributeBits = 0xFFFF0000, kCharacterBits = 0xFFFF;

std::string CharacterOf(int64_t code) { return std::string(1, static_cast<char>(code & 0xFF)); }

}  // namespace

std::pair<int64_t, Error> StandardCommandPOKE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto [values, err] = NumberArguments(caller, tokens);
  if (err) return {0, err};
  if (values.size() != 2) return {0, Error("POKE expects 2 parameters")};
  if (!values[0] || !values[1]) return {0, Error("POKE expects numbers")};
  auto address = MachineAddress(*values[0]);
  if (!address) return {0, address.Err()};
  const int64_t a = *address, v = *values[1];

  // In the integer dialect this cell stands for the first string variable, whose content becomes
  // the single character. Without such a variable the value goes to the cell unmasked.
  if (a == kFirstStringCell && InIntegerDialect(caller)) {
    const std::string first = caller.GetFirstString();
    auto var = first.empty() ? nullptr : caller.GetVar(first);
    if (var) {
      if (Error e = var->SetContentScalar(CharacterOf(v))) return {0, e};
    } else {
      caller.SetMemory(a, static_cast<uint64_t>(v));
    }
  } else if ((a >= kTextFirst && a <= kTextLast) || a == kFirstStringCell) {
    // Only the low 16 bits change: 193 poked over 0x00070020 gives 0x000700C1.
    caller.SetMemory(a, (caller.GetMemory(a) & kAttributeBits) | (static_cast<uint64_t>(v) & kCharacterBits));
  } else {
    // Other cells hold one byte, so 300 is stored as 44 and -1 as 255.
    caller.SetMemory(a, static_cast<uint64_t>(v) & 0xFF);
  }

  if (a == kHiresPageCell) {
    if (v == 32) caller.SetCurrentPage("HGR1");
    if (v == 64) caller.SetCurrentPage("HGR2");
  }
  if (a == kPromptCell) caller.SetPrompt(CharacterOf(v));
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
