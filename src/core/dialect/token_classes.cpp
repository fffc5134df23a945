// The character and word classifiers shared by every language's tokenizer.
#include "core/dialect/token_classes.h"

#include <array>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace kestrodyn::dialect {

namespace {

// Answers yes-or-no questions about single characters and whole words, and folds ASCII case,
// keeping no state between calls. The character tests take a code point and the word tests work on
// bytes; outside ASCII nothing counts as a letter or a digit. The word classes overlap: ";" is an
// operator and a separator, and "1" is a boolean, an integer, a float and a variable name. The
// order in which a tokenizer asks therefore decides what a word becomes.
bool isDigitByte(char c) { return c >= '0' && c <= '9'; }
bool isAlphaByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Bytes from 0x80 up pass unchanged, so folding keeps a word's length and cannot break a UTF-8
// sequence.
char lowerByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool oneOf(std::string_view word, std::initializer_list<std::string_view> set) {
  for (auto s : set) {
    if (word == s) return true;
  }
  return false;
}

bool lowerOneOf(std::string_view word, std::initializer_list<std::string_view> set) {
  for (auto s : set) {
    if (EqualFold(word, s)) return true;
  }
  return false;
}

// Optional sign, digits with at most one point and at least one digit,
// optional exponent.
bool decimalGrammar(std::string_view w) {
  // Only the digit count matters, not where the point stands: "5." and ".5" pass, "." fails.
  size_t i = 0;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  int digits = 0;
  bool point = false;
  while (i < w.size()) {
    if (isDigitByte(w[i])) {
      ++digits;
    } else if (w[i] == '.' && !point) {
      point = true;
    } else {
      // A second point stops the scan too, and as it is no "e" the word is then refused: "1.2.3"
      // fails.
      break;
    }
    ++i;
  }
  if (digits == 0) return false;
  if (i == w.size()) return true;
  if (w[i] != 'e' && w[i] != 'E') return false;
  ++i;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  int expDigits = 0;
  while (i < w.size() && isDigitByte(w[i])) {
    ++expDigits;
    ++i;
  }
  // An exponent mark needs digits after it and nothing behind them: "1E5" passes, "1E" and "1E5X"
  // do not.
  return expDigits > 0 && i == w.size();
}

}  // namespace

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAlpha(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool IsWS(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }
bool IsQ(char32_t c) { return c == U'\''; }
bool IsQQ(char32_t c) { return c == U'"'; }
bool IsAssignment(char32_t c) { return c == U'='; }

bool IsVarSuffix(char32_t c, std::string_view suffixes) {
  // The range test must come before the cast: U+0124 cut down to a byte would be 0x24 and pass for
  // "$".
  return c < 0x80 && suffixes.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsBreakingCharacter(char32_t c, std::string_view) {
  // Asked for every character a tokenizer reads: a table, not a search.
  static constexpr auto kBreaking = [] {
    std::array<bool, 128> table{};
    for (const char b : std::string_view(" \r\n\t+-/*^([]){}=:,;<>?")) table[static_cast<unsigned char>(b)] = true;
    return table;
  }();
  // The table has 128 entries, so the comparison also guards the index.
  return c < 0x80 && kBreaking[c];
}

bool IsString(std::string_view word) { return !word.empty() && (word[0] == '"' || word[0] == '\''); }
bool IsLabel(std::string_view word) { return !word.empty() && word[0] == '!'; }

bool IsFloat(std::string_view word) {
  std::string_view body = word;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  // The sign is dropped for this test only; "-inf" passes, while "nan" is compared whole and takes
  // no sign.
  if (EqualFold(body, "inf") || EqualFold(body, "infinity")) return true;
  if (EqualFold(word, "nan")) return true;
  if (!decimalGrammar(word)) return false;
  // strtod needs a terminating zero, which a string_view does not promise.
  const std::string text(word);
  const double v = std::strtod(text.c_str(), nullptr);
  // The grammar sets no limit on size, so it is checked here: "1e39" is a finite double but above
  // FLT_MAX, and "1e400" becomes infinite.
  return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX);
}

bool IsInteger(std::string_view word) {
  size_t i = 0;
  bool neg = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
    neg = word[i] == '-';
    ++i;
  }
  if (i == word.size()) return false;
  int64_t v = 0;
  for (; i < word.size(); ++i) {
    if (!isDigitByte(word[i])) return false;
    v = v * 10 + (word[i] - '0');
    // Leaving at the first excess keeps v far from overflow however long the word is. 2147483648
    // itself gets through, because it is valid after a minus; the return below refuses it without
    // one.
    if (v > 2147483648LL) return false;
  }
  return neg ? v <= 2147483648LL : v <= 2147483647LL;
}

bool IsBoolean(std::string_view word) {
  // Only these spellings count, case included: "True" passes, "tRUE" does not.
  return oneOf(word, {"1", "t", "T", "TRUE", "true", "True", "0", "f", "F", "FALSE", "false", "False"});
}
bool IsLogic(std::string_view word) { return lowerOneOf(word, {"and", "or", "not", "xor"}); }
bool IsComparator(std::string_view word) { return oneOf(word, {"<", ">", "#"}); }
bool IsOperator(std::string_view word) { return oneOf(word, {"+", "-", "/", "*", "^", "&", "|", "%", ";", "@"}); }
bool IsSeparator(std::string_view word) { return oneOf(word, {";", ",", ":"}); }
bool IsType(std::string_view word) { return lowerOneOf(word, {"integer", "float", "string", "expression"}); }
bool IsOpenRBracket(std::string_view word) { return word == "("; }
bool IsCloseRBracket(std::string_view word) { return word == ")"; }
bool IsOpenSBracket(std::string_view word) { return word == "["; }
bool IsCloseSBracket(std::string_view word) { return word == "]"; }
bool IsOpenCBrace(std::string_view word) { return word == "{"; }
bool IsCloseCBrace(std::string_view word) { return word == "}"; }

bool IsVariableName(std::string_view word, std::string_view suffixes) {
  if (word.empty()) return false;
  // A leading "@" settles it; the rest of the word is not looked at.
  if (word[0] == '@') return true;
  // The last character is left to the test below, since only there may a suffix stand. A digit may
  // come first, so "10" passes as well and numbers have to be tested before names.
  for (size_t i = 0; i + 1 < word.size(); ++i) {
    const char c = word[i];
    if (!isDigitByte(c) && !isAlphaByte(c) && c != '.') return false;
  }
  const char last = word.back();
  return isDigitByte(last) || isAlphaByte(last) || suffixes.find(last) != std::string_view::npos;
}

bool IsVariableNameOld(std::string_view word, std::string_view suffixes) {
  // Stricter than IsVariableName: the first character must be a letter, and neither a point nor a
  // leading "@" is accepted.
  if (word.empty() || !isAlphaByte(word[0])) return false;
  for (size_t i = 1; i + 1 < word.size(); ++i) {
    if (!isDigitByte(word[i]) && !isAlphaByte(word[i])) return false;
  }
  const char last = word.back();
  return isDigitByte(last) || isAlphaByte(last) || suffixes.find(last) != std::string_view::npos;
}

bool IsPlusVariableName(std::string_view word) {
  // The shortest name is one letter or underscore and the closing "@". An underscore is accepted
  // only in first place: "_A@" passes, "A_B@" does not.
  if (word.size() < 2) return false;
  if (!isAlphaByte(word[0]) && word[0] != '_') return false;
  for (size_t i = 1; i + 1 < word.size(); ++i) {
    if (!isDigitByte(word[i]) && !isAlphaByte(word[i])) return false;
  }
  return word.back() == '@';
}

void LowerInto(std::string_view word, std::string& out) {
  out.assign(word);
  for (char& c : out) c = lowerByte(c);
}

std::string Lower(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = lowerByte(c);
  return out;
}

std::string Upper(std::string_view word) {
  std::string out(word);
  for (auto& c : out) c = upperByte(c);
  return out;
}

bool EqualFold(std::string_view a, std::string_view b) {
  // With equal lengths known, one index serves both words, and no lowered copy is made.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerByte(a[i]) != lowerByte(b[i])) return false;
  }
  return true;
}

}  // namespace kestrodyn::dialect
