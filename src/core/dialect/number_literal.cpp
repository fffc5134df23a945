// Number literals of the BASIC tokenizers.
#include "core/dialect/number_literal.h"

#include "core/dialect/token_classes.h"
#include "utils/utf8.h"

namespace kestrodyn::dialect {

namespace {

// Recognises number literals in two ways. NumberStep follows a word as it grows, one character at
// a time, with the caller keeping the state between calls; IsNumberLiteral and IsOpenExponent
// judge a whole word and keep nothing. InnerText is separate and strips the outer characters of a
// lexeme.
bool isLiteralDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// From Int, the rest of 1.5E+3 passes through Dot, Frac, E, ESign and Exp.
Num NumberStep(Num s, char32_t c) {
  const bool digit = IsDigit(c);
  const bool e = c == U'e' || c == U'E';
  switch (s) {
    // A leading point needs a digit next, so ".E" ends at None, while "5.E" goes on from Dot to E.
    case Num::LeadDot: return digit ? Num::Frac : Num::None;
    case Num::Int: return digit ? Num::Int : c == U'.' ? Num::Dot : e ? Num::E : Num::None;
    case Num::Dot:
    case Num::Frac: return digit ? Num::Frac : e ? Num::E : Num::None;
    case Num::E: return digit ? Num::Exp : (c == U'+' || c == U'-') ? Num::ESign : Num::None;
    case Num::ESign:
    case Num::Exp: return digit ? Num::Exp : Num::None;
    case Num::None: break;
  }
  return Num::None;
}

bool IsNumberLiteral(std::string_view w) {
  size_t i = 0;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < w.size(); ++i) {
    if (isLiteralDigit(w[i])) {
      ++digits;
    } else if (w[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Refuses an empty word, a lone sign and a lone point; "5." and ".5" both pass.
  if (digits == 0) return false;
  if (i == w.size()) return true;
  if (w[i] != 'e' && w[i] != 'E') return false;
  ++i;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  int expDigits = 0;
  for (; i < w.size() && isLiteralDigit(w[i]); ++i) ++expDigits;
  return expDigits > 0 && i == w.size();
}

bool IsOpenExponent(std::string_view w, bool withSign) {
  if (w.empty()) return false;
  if (withSign) {
    if (w.back() != '+' && w.back() != '-') return false;
    w.remove_suffix(1);
  }
  if (w.empty() || (w.back() != 'e' && w.back() != 'E')) return false;
  w.remove_suffix(1);
  // The mantissa test alone would accept "1E5E", since "1E5" is itself a literal; the search for
  // an earlier E rules that out.
  return IsNumberLiteral(w) && w.find_first_of("eE") == std::string_view::npos;
}

std::string InnerText(std::string_view lexeme) {
  const std::u32string runes = utils::DecodeUTF8(lexeme);
  std::string out;
  // Written as k + 1 < size because size() - 1 would wrap round on an empty lexeme.
  for (size_t k = 1; k + 1 < runes.size(); ++k) utils::AppendUTF8(out, runes[k]);
  return out;
}

}  // namespace kestrodyn::dialect
