// The shapes of assembler source lines (constants, labels, origins, directives, operands), matched without
// regular expressions.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "mos6502/op6502.h"

// The shapes of assembler source text. Each matcher takes a whole text and
// answers whether all of it has the shape, and if so its parts as views into
// the text. They are written out by hand, with the choices a greedy,
// leftmost-first regular expression would make, so a line costs a few
// character tests. No shape spans a line break.
namespace kestrodyn::kasm {

// Space, TAB, CR and LF: what trimming removes.
bool IsSpace(char c);
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);

// A name and the text after it.
struct Named {
  std::string_view name;
  std::string_view rest;
};

// "name EQU value" (also ".EQU", "equ"); rest is the value, untrimmed.
std::optional<Named> MatchConstEQU(std::string_view line);
// "name = value".
std::optional<Named> MatchConst(std::string_view line);
// A label with a colon in the first column; rest follows the colon.
std::optional<Named> MatchSymbol(std::string_view line);
// A label without colon in the first column; rest starts with its blanks.
std::optional<Named> MatchSymbolAlt(std::string_view line);

// "[*] = value", "[*] ORG value", "[*] org value".
struct StarDirective {
  bool star = false;
  std::string_view word;  // "=", "ORG" or "org"
  std::string_view value;
};
std::optional<StarDirective> MatchStarDirective(std::string_view line);

// "BYT ...", "HEX ...", "WORD ...", "STR ..." (upper case, no dot); name is
// the directive, rest its operand.
std::optional<Named> MatchBinDirective(std::string_view line);
// ".word ..." in any case.
std::optional<Named> MatchDotDirective(std::string_view line);

// An instruction: its three-letter mnemonic, its operand and the addressing
// modes its operand syntax allows, in order of preference.
struct InstructionShape {
  std::string_view mnemonic;
  std::string_view operand;
  std::span<const mos6502::MODEENUM> modes;
};
std::optional<InstructionShape> MatchInstruction(std::string_view text);

// Operands. The hexadecimal digits after "$" or "0x".
std::optional<std::string_view> MatchHexNumber(std::string_view text);
bool IsDecNumber(std::string_view text);
// A text between two double quotes.
bool IsString(std::string_view text);
// One character between two quotes, single or double.
bool IsChar(std::string_view text);
// A list whose first item is hexadecimal digits followed by a comma.
bool IsByteList(std::string_view text);

}  // namespace kestrodyn::kasm
