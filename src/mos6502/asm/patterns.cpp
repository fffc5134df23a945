// The hand-written matchers of assembler source shapes, each making a greedy leftmost-first regular
// expression's choices at the cost of a few character tests.
#include "mos6502/asm/patterns.h"

#include <array>

#include "utils/text.h"
#include "utils/utf8.h"

namespace kestrodyn::kasm {

using mos6502::MODEENUM;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Compares ASCII ranges, so the bytes of a multi-byte UTF-8 character are not letters and end a
// name.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// Any character but a line break, which no shape accepts.
bool NoBreak(std::string_view text) { return text.find('\n') == std::string_view::npos; }

// Returns text.size() when blanks run to the end, so a caller must test the result before indexing
// with it.
size_t SkipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// The end of the name that starts at i, or i when no letter starts one.
size_t NameEnd(std::string_view text, size_t i) {
  // An unchanged i is how callers learn that there is no name.
  if (i >= text.size() || !IsLetter(text[i])) return i;
  ++i;
  while (i < text.size() && IsNameChar(text[i])) ++i;
  return i;
}

// A remainder shorter than word compares unequal, but i must not exceed text.size(), or substr
// throws.
bool At(std::string_view text, size_t i, std::string_view word) { return text.substr(i, word.size()) == word; }

// The value after "[ \t]*(.+)": the blanks go unless nothing else is left.
std::string_view ValueAfterBlanks(std::string_view rest) {
  // rest must not be empty, since its size less 1 would wrap around. From "  5" this gives "5";
  // from three blanks it gives the last one, because the value needs at least one character.
  const size_t b = SkipBlanks(rest, 0);
  return b < rest.size() ? rest.substr(b) : rest.substr(rest.size() - 1);
}

// The index letter of the tail matches in either case.
bool EndsWithIndex(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  const std::string_view end = text.substr(text.size() - tail.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    const char want = tail[i];
    // The tail must be given in lower case: ",x" matches both ",x" and ",X", while punctuation has
    // to be equal.
    const char have = want == 'x' || want == 'y' ? utils::LowerASCII(end[i]) : end[i];
    if (have != want) return false;
  }
  return true;
}

// These arrays have static storage, so the spans handed out in InstructionShape stay valid after
// the matcher returns.
constexpr std::array kImplied = {MODEENUM::IMPLIED};
constexpr std::array kImmediate = {MODEENUM::IMMEDIATE};
constexpr std::array kIndirectX = {MODEENUM::INDIRECT_ZP_X, MODEENUM::INDIRECT_X};
constexpr std::array kIndirectY = {MODEENUM::INDIRECT_ZP_Y};
constexpr std::array kIndirect = {MODEENUM::INDIRECT_ZP, MODEENUM::INDIRECT, MODEENUM::INDIRECT_NMOS};
constexpr std::array kAbsoluteX = {MODEENUM::ZEROPAGE_X, MODEENUM::ABSOLUTE_X};
constexpr std::array kAbsoluteY = {MODEENUM::ZEROPAGE_Y, MODEENUM::ABSOLUTE_Y};
// A branch target is written like a plain address, so the syntax alone cannot tell these modes
// apart.
constexpr std::array kAbsolute = {MODEENUM::ABSOLUTE, MODEENUM::RELATIVE, MODEENUM::ZEROPAGE};

}  // namespace

// Wider than IsBlank, which leaves out CR and LF; the matchers skip with IsBlank, so a CR inside a
// line is no separator to them.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return text.substr(i);
}

std::string_view TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsSpace(text[n - 1])) --n;
  return text.substr(0, n);
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

// Backs off from the longest name the way a greedy expression does. In "FOOEQU 5" the whole name
// "FOOEQU" is not followed by EQU, so e shrinks to 3 and the result is "FOO" with value "5".
std::optional<Named> MatchConstEQU(std::string_view line) {
  if (!NoBreak(line)) return std::nullopt;
  const size_t start = SkipBlanks(line, 0);
  const size_t end = NameEnd(line, start);
  // The longest name after which EQU follows; only the whole name may be
  // followed by blanks and a dot.
  for (size_t e = end; e > start; --e) {
    size_t k = e;
    if (e == end) {
      k = SkipBlanks(line, k);
      if (k < line.size() && line[k] == '.') ++k;
    }
    if (!At(line, k, "EQU") && !At(line, k, "equ")) continue;
    const std::string_view rest = line.substr(k + 3);
    // Goes on to shorter names instead of giving up: "FOOEQU EQU" has no value after its second
    // EQU, but still matches as "FOO" with value "EQU".
    if (rest.empty()) continue;
    return Named{line.substr(start, e - start), ValueAfterBlanks(rest)};
  }
  return std::nullopt;
}

std::optional<Named> MatchConst(std::string_view line) {
  if (!NoBreak(line)) return std::nullopt;
  const size_t start = SkipBlanks(line, 0);
  const size_t end = NameEnd(line, start);
  if (end == start) return std::nullopt;
  const size_t k = SkipBlanks(line, end);
  // At least one character must follow the sign: "X =" is refused, while "X = " has a single blank
  // as its value.
  if (k >= line.size() || line[k] != '=' || k + 1 >= line.size()) return std::nullopt;
  return Named{line.substr(start, end - start), ValueAfterBlanks(line.substr(k + 1))};
}

// Leading blanks are not skipped, which ties the label to the first column. "LOOP: DEX" gives
// "LOOP" and " DEX"; "LOOP:" gives an empty rest.
std::optional<Named> MatchSymbol(std::string_view line) {
  if (!NoBreak(line)) return std::nullopt;
  const size_t end = NameEnd(line, 0);
  if (end == 0 || end >= line.size() || line[end] != ':') return std::nullopt;
  return Named{line.substr(0, end), line.substr(end + 1)};
}

std::optional<Named> MatchSymbolAlt(std::string_view line) {
  if (!NoBreak(line)) return std::nullopt;
  const size_t end = NameEnd(line, 0);
  // A blank has to follow, so a name alone on its line is refused. Any name in the first column
  // passes, even a mnemonic: "LDA #1" gives "LDA" and " #1".
  if (end == 0 || end >= line.size() || !IsBlank(line[end])) return std::nullopt;
  return Named{line.substr(0, end), line.substr(end)};
}

// The star is optional and the value keeps its leading blanks: "* = $300" gives star, "=" and "
// $300". No blank is needed after the word, and the value may be empty.
std::optional<StarDirective> MatchStarDirective(std::string_view line) {
  if (!NoBreak(line)) return std::nullopt;
  StarDirective d;
  size_t i = SkipBlanks(line, 0);
  if (i < line.size() && line[i] == '*') {
    d.star = true;
    ++i;
  }
  i = SkipBlanks(line, i);
  if (At(line, i, "=")) {
    d.word = line.substr(i, 1);
  } else if (At(line, i, "ORG") || At(line, i, "org")) {
    d.word = line.substr(i, 3);
  } else {
    return std::nullopt;
  }
  d.value = line.substr(i + d.word.size());
  return d;
}

std::optional<Named> MatchBinDirective(std::string_view line) {
  if (!NoBreak(line)) return std::nullopt;
  const size_t start = SkipBlanks(line, 0);
  for (std::string_view word : {"BYT", "HEX", "WORD", "STR"}) {
    if (!At(line, start, word)) continue;
    const size_t k = start + word.size();
    // Returning at once loses nothing, since none of the four words is the start of another. "BYTE
    // 1" is refused here because an E follows BYT.
    if (k >= line.size() || !IsBlank(line[k])) return std::nullopt;
    // The name views the literal, not the line; the operand is empty when just blanks follow.
    return Named{word, line.substr(SkipBlanks(line, k))};
  }
  return std::nullopt;
}

std::optional<Named> MatchDotDirective(std::string_view line) {
  if (!NoBreak(line)) return std::nullopt;
  const size_t dot = SkipBlanks(line, 0);
  if (dot >= line.size() || line[dot] != '.') return std::nullopt;
  size_t end = dot + 1;
  while (end < line.size() && IsLetter(line[end])) ++end;
  // The word consists of letters alone and needs a blank after it: ".byte 1" gives "byte" and "1",
  // while ".end" at the end of the line is refused. The case of the word is kept.
  if (end == dot + 1 || end >= line.size() || !IsBlank(line[end])) return std::nullopt;
  return Named{line.substr(dot + 1, end - dot - 1), line.substr(SkipBlanks(line, end))};
}

// Tries the most specific operand syntax first and falls back to a plain address. In "LDA ($20),Y"
// b is 4 and n is 11, so the operand is the 3 characters from 5 on, "$20", with the indirect Y
// modes. Any three letters pass as a mnemonic.
std::optional<InstructionShape> MatchInstruction(std::string_view text) {
  if (!NoBreak(text)) return std::nullopt;
  const size_t m = SkipBlanks(text, 0);
  if (text.size() < m + 3 || !IsLetter(text[m]) || !IsLetter(text[m + 1]) || !IsLetter(text[m + 2]))
    return std::nullopt;
  const std::string_view mnemonic = text.substr(m, 3);
  const size_t afterMnemonic = m + 3;
  if (afterMnemonic == text.size()) return InstructionShape{mnemonic, {}, kImplied};
  if (!IsBlank(text[afterMnemonic])) return std::nullopt;
  const size_t b = SkipBlanks(text, afterMnemonic);
  const size_t n = text.size();
  // A bare mnemonic with trailing blanks matches nothing, so the text has to be trimmed on the
  // right for the implied mode.
  if (b == n) return std::nullopt;

  if (text[b] == '#') {
    // A lone "#" falls through to the last return and comes out as an absolute operand "#".
    if (b + 1 < n) return InstructionShape{mnemonic, text.substr(b + 1), kImmediate};
  } else if (text[b] == '(') {
    // "(.+),X)", then "(.+)),Y", then "(.+))": the operand is what lies
    // between the opening parenthesis and the fixed tail.
    if (EndsWithIndex(text, ",x)") && n - 3 > b + 1)
      return InstructionShape{mnemonic, text.substr(b + 1, n - 3 - b - 1), kIndirectX};
    if (EndsWithIndex(text, "),y") && n - 3 > b + 1)
      return InstructionShape{mnemonic, text.substr(b + 1, n - 3 - b - 1), kIndirectY};
    // Empty parentheses fail the length test and end up as the plain operand "()".
    if (text[n - 1] == ')' && n - 1 > b + 1)
      return InstructionShape{mnemonic, text.substr(b + 1, n - 1 - b - 1), kIndirect};
  }
  // "(.+),X" and "(.+),Y" after at least one blank: the operand may have to
  // take the last blank when nothing else stands before the index.
  for (const auto& [tail, modes] : {std::pair{",x", std::span<const MODEENUM>(kAbsoluteX)},
                                    std::pair{",y", std::span<const MODEENUM>(kAbsoluteY)}}) {
    // Parentheses do not rule this out: "LDA ($20),X" has none of the indirect tails above, so it
    // arrives here with operand "($20)".
    if (!EndsWithIndex(text, tail)) continue;
    const size_t stop = n - 2;
    const size_t from = b < stop ? b : b - 1;
    // The first blank after the mnemonic is the separator and cannot be the operand. "LDA  ,X"
    // with two blanks gives operand " " (from 4, stop 5); with one blank, from is 3 and the text
    // falls through as the plain operand ",X".
    if (from > afterMnemonic && from < stop) return InstructionShape{mnemonic, text.substr(from, stop - from), modes};
  }
  // "ASL A" also ends here, with operand "A" and the absolute modes.
  return InstructionShape{mnemonic, text.substr(b), kAbsolute};
}

// The prefix is required and "0X" is not one: "$C0" gives "C0", "$" alone nothing. The number of
// digits is not limited, so a conversion must reckon with overflow.
std::optional<std::string_view> MatchHexNumber(std::string_view text) {
  size_t i = 0;
  if (At(text, 0, "0x"))
    i = 2;
  else if (At(text, 0, "$"))
    i = 1;
  else
    return std::nullopt;
  if (i == text.size()) return std::nullopt;
  for (size_t k = i; k < text.size(); ++k)
    if (!IsHexDigit(text[k])) return std::nullopt;
  return text.substr(i);
}

bool IsDecNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

bool IsString(std::string_view text) {
  // The length test keeps a single quote mark from serving as both ends; "" passes as an empty
  // string. Quotes in between are not looked at.
  return text.size() >= 2 && text.front() == '"' && text.back() == '"' && NoBreak(text);
}

// The two quotes may differ. The character is decoded as UTF-8, so a two-byte one in quotes is 4
// bytes long and pos must move from 1 to 3, the closing quote.
bool IsChar(std::string_view text) {
  auto quote = [](char c) { return c == '\'' || c == '"'; };
  if (text.size() < 3 || !quote(text.front()) || !quote(text.back()) || text[1] == '\n') return false;
  size_t pos = 1;
  utils::DecodeRune(text, pos);
  return pos == text.size() - 1;
}

bool IsByteList(std::string_view text) {
  size_t i = 0;
  if (At(text, 0, "0x"))
    i = 2;
  else if (At(text, 0, "$"))
    i = 1;
  const size_t digits = i;
  while (i < text.size() && IsHexDigit(text[i])) ++i;
  // The prefix is optional, so "A9,01" passes as well as "$A9,$01", but "A9," does not, as
  // something must follow the comma. Later items are not checked.
  return i > digits && i + 1 < text.size() && text[i] == ',' && NoBreak(text);
}

}  // namespace kestrodyn::kasm
