// The Applesoft tokenizer: a line cut into lexemes at breaking characters, keywords found at the start of a run of
// letters, numbers cut off what follows them, and each lexeme classified into a token.
#include <string>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/chunk.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/commander.h"
#include "utils/utf8.h"

namespace kestrodyn::applesoft {

using dialect::IsBreakingCharacter;
using dialect::IsDigit;
using dialect::IsQ;
using dialect::IsQQ;
using dialect::IsWS;
using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenType;

namespace {

// Keywords that are also the start of longer words (CATALOG, TOTAL, ONERR, HGR2, ATN(, GR2): they stay in the
// lexeme until a breaking character or the end of the line ends it.
bool heldBack(std::string_view lower) {
  return lower == "cat" || lower == "to" || lower == "on" || lower == "hgr" || lower == "at" || lower == "gr";
}

// How far a lexeme that began with a digit or a point has come as a number literal.
enum class Num { None, LeadDot, Int, Dot, Frac, E, ESign, Exp };

Num numberStep(Num s, char32_t c) {
  const bool digit = IsDigit(c);
  const bool e = c == U'e' || c == U'E';
  switch (s) {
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

bool pendingExponent(Num s) { return s == Num::E || s == Num::ESign; }

bool isDigitByte(char c) { return c >= '0' && c <= '9'; }
bool isAlphaByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A decimal literal: digits with at most one point and at least one digit, then an optional exponent. INF and NAN
// are names.
bool isNumber(std::string_view w) {
  size_t i = 0;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < w.size(); ++i) {
    if (isDigitByte(w[i])) {
      ++digits;
    } else if (w[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i == w.size()) return true;
  if (w[i] != 'e' && w[i] != 'E') return false;
  ++i;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  int expDigits = 0;
  for (; i < w.size() && isDigitByte(w[i]); ++i) ++expDigits;
  return expDigits > 0 && i == w.size();
}

// A mantissa followed by E, and by a sign when withSign: a number still waiting for its exponent.
bool isOpenExponent(std::string_view w, bool withSign) {
  if (w.empty()) return false;
  if (withSign) {
    if (w.back() != '+' && w.back() != '-') return false;
    w.remove_suffix(1);
  }
  if (w.empty() || (w.back() != 'e' && w.back() != 'E')) return false;
  w.remove_suffix(1);
  return isNumber(w) && w.find_first_of("eE") == std::string_view::npos;
}

bool isOneOf(std::string_view lexeme, std::string_view set) {
  return lexeme.size() == 1 && set.find(lexeme[0]) != std::string_view::npos;
}

// The text without its first and last characters (one character gives nothing).
std::string innerText(std::string_view lexeme) {
  const std::u32string runes = utils::DecodeUTF8(lexeme);
  std::string out;
  for (size_t k = 1; k + 1 < runes.size(); ++k) utils::AppendUTF8(out, runes[k]);
  return out;
}

}  // namespace

bool DialectApplesoft::IsVariableName(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && text[i] == '@') ++i;
  if (i >= text.size() || !isAlphaByte(text[i])) return false;
  for (++i; i < text.size(); ++i) {
    const char c = text[i];
    if (isAlphaByte(c) || isDigitByte(c) || c == '.') continue;
    return i + 1 == text.size() && (c == '$' || c == '%' || c == '#' || c == '!');
  }
  return true;
}

types::TokenListPtr DialectApplesoft::Tokenize(const runestring::RuneString& line) {
  auto tl = std::make_shared<TokenList>();
  tl->Open = true;
  const std::u32string& runes = line.Runes;
  const size_t n = runes.size();
  dialect::Chunk chunk;
  bool sq = false;
  bool dq = false;
  bool cont = true;
  Num num = Num::None;     // the chunk as a number literal; None when it is not one
  size_t mantissa = 0;     // bytes of the chunk before its E, while the exponent is open
  size_t mantissaEnd = 0;  // index of that E in the line
  bool afterNumber = false;  // the chunk began right where a number was cut off

  auto clear = [&] {
    chunk.Clear();
    num = Num::None;
    afterNumber = false;
  };
  auto evaluate = [&] {
    const bool r = Evaluate(chunk.Text(), *tl);
    clear();
    return r;
  };
  // The exponent never came: the number ends before its E, and the line is read again from there.
  size_t i = 0;
  auto cutMantissa = [&] {
    chunk.Truncate(mantissa);
    cont = evaluate();
    i = mantissaEnd;
    afterNumber = true;
  };

  for (;;) {
    if (i >= n) {
      if (pendingExponent(num)) {
        cutMantissa();
        continue;
      }
      if (!chunk.Empty()) {
        if (dq) chunk.Append(U'"');
        if (sq) chunk.Append(U'\'');
        Evaluate(chunk.Text(), *tl);
      }
      break;
    }
    const char32_t c = runes[i];

    if (num != Num::None) {
      const Num next = numberStep(num, c);
      if (next != Num::None) {
        if (next == Num::E && num != Num::E) {
          mantissa = chunk.Size();
          mantissaEnd = i;
        }
        chunk.Append(c);
        num = next;
        ++i;
        continue;
      }
      if (pendingExponent(num)) {
        if (IsWS(c)) {  // 1E 5 is 1E5
          ++i;
          continue;
        }
        cutMantissa();
        continue;
      }
      if (num == Num::LeadDot) {
        num = Num::None;  // a point alone is no number; c joins it as usual
      } else if (!IsBreakingCharacter(c) && !IsQ(c) && !IsQQ(c)) {
        // 10PRINT is 10 PRINT, 1TO10 is 1 TO 10, 5%3 is 5 % 3.
        cont = evaluate();
        afterNumber = !dialect::IsVarSuffix(c, VarSuffixes);
        continue;
      }
    }

    if (dialect::CutSharedCharacter(chunk, c, sq || dq, dialect::IsVarSuffix(c, VarSuffixes), IsBreakingCharacter(c),
                                    false, cont, evaluate)) {
    } else if (IsQ(c) && !dq) {
      if (!chunk.Empty() && !sq) evaluate();
      chunk.Append(c);
      sq = !sq;
    } else if (IsQQ(c) && !sq) {
      if (!dq) {
        if (!chunk.Empty()) evaluate();
        chunk.Append(c);
      } else {
        chunk.Append(c);
        evaluate();
      }
      dq = !dq;
    } else {
      const bool fresh = chunk.Empty();
      chunk.Append(c);
      if (!sq && !dq) {
        if (fresh && IsDigit(c)) {
          num = Num::Int;
        } else if (fresh && c == U'.') {
          num = Num::LeadDot;
        } else if (Commands.ContainsKey(chunk.Lower()) && (afterNumber || !heldBack(chunk.Lower()))) {
          cont = evaluate();
        } else if (afterNumber && dialect::IsLogic(chunk.Lower())) {
          cont = evaluate();
        }
      }
    }

    if (!cont) {
      // The rest of the statement is raw text: to the end of the line after REM, else to a colon outside quotes.
      i = dialect::PushRawText(*tl, runes, i + 1, true);
      clear();
      cont = true;
      continue;
    }
    ++i;
  }
  tl->CacheNumbers();
  return tl;
}

bool DialectApplesoft::Evaluate(std::string_view lexeme, TokenList& tl) {
  if (lexeme.empty()) return true;
  std::string lower;
  dialect::LowerInto(lexeme, lower);
  const size_t size = tl.Content.size();
  Token* last = size > 0 ? tl.Content.back().get() : nullptr;
  Token* beforeLast = size > 1 ? tl.Content[size - 2].get() : nullptr;
  auto add = [&](TokenType type, std::string content) { tl.Push(NewToken(type, std::move(content))); };
  auto lastIs = [&](TokenType type) { return last && last->Type == type; };

  if (lexeme[0] == '!') {
    add(kLabelTokenType, dialect::Upper(lexeme));
  } else if (Functions.ContainsKey(lower)) {
    add(TokenType::FUNCTION, dialect::Upper(lexeme));
  } else if (DynaCommands.contains(lower)) {
    add(TokenType::DYNAMICKEYWORD, lower);
  } else if (DynaFunctions.contains(lower)) {
    add(TokenType::DYNAMICFUNCTION, dialect::Upper(lexeme));
  } else if (auto command = Commands.Content.find(lower); command != Commands.Content.end()) {
    add(TokenType::KEYWORD, lower);
    return !(command->second && command->second->HasNoTokens());
  } else if (dialect::IsLogic(lexeme)) {
    add(TokenType::LOGIC, lower);
  } else if (isNumber(lexeme)) {
    const bool signBefore = lastIs(TokenType::OPERATOR) && (last->Content == "-" || last->Content == "+");
    if (signBefore && beforeLast && beforeLast->Type == TokenType::OPERATOR) {
      last->Content += lexeme;  // 2*-3 is 2, *, -3
      last->Type = TokenType::NUMBER;
    } else if (lastIs(TokenType::NUMBER) && isOpenExponent(last->Content, true)) {
      last->Content += lexeme;
    } else if (lastIs(TokenType::OPERATOR) && last->Content == "-" && beforeLast &&
               (beforeLast->Type == TokenType::ASSIGNMENT || beforeLast->Type == TokenType::COMPARITOR)) {
      last->Content += lexeme;  // A=-5 is A, =, -5
      last->Type = TokenType::NUMBER;
    } else {
      add(TokenType::NUMBER, std::string(lexeme));
    }
  } else if (isOneOf(lexeme, ";,:")) {
    if (lexeme == ":" && lastIs(TokenType::VARIABLE) &&
        (dialect::EqualFold(last->Content, "himem") || dialect::EqualFold(last->Content, "lomem"))) {
      last->Content += ':';
      last->Type = TokenType::KEYWORD;
    } else {
      add(TokenType::SEPARATOR, std::string(lexeme));
    }
  } else if (dialect::IsType(lexeme)) {
    add(TokenType::TYPENAME, std::string(lexeme));
  } else if (isOneOf(lexeme, "([{")) {
    if (lastIs(TokenType::VARIABLE)) {
      const std::string name = dialect::Lower(last->Content) + std::string(lexeme);
      if (Functions.ContainsKey(name)) {
        last->Content += lexeme;
        last->Type = TokenType::FUNCTION;
        return true;
      }
      if (PlusFunctions.GetFunctionByNameContext("", name).Ok) {
        last->Content += lexeme;
        last->Type = TokenType::PLUSFUNCTION;
        return true;
      }
    }
    add(TokenType::OBRACKET, std::string(lexeme));
  } else if (isOneOf(lexeme, ")]}")) {
    add(TokenType::CBRACKET, std::string(lexeme));
  } else if (isOneOf(lexeme, "+-/*^&|%;@")) {
    if ((lexeme == "+" || lexeme == "-") && lastIs(TokenType::NUMBER) && isOpenExponent(last->Content, false)) {
      last->Content += lexeme;
    } else {
      add(TokenType::OPERATOR, std::string(lexeme));
    }
  } else if (isOneOf(lexeme, "<>#")) {
    if (lastIs(TokenType::ASSIGNMENT) && last->Content == "=" && lexeme != "#") {
      last->Content += lexeme;
    } else if (lastIs(TokenType::COMPARITOR)) {
      last->Content += lexeme;
    } else {
      add(TokenType::COMPARITOR, std::string(lexeme));
    }
  } else if (lexeme[0] == '=') {
    if (lastIs(TokenType::VARIABLE) && Commands.ContainsKey(dialect::Lower(last->Content) + std::string(lexeme))) {
      last->Content += lexeme;  // HCOLOR=, COLOR=, SPEED=, SCALE=, ROT=
      last->Type = TokenType::KEYWORD;
    } else if (lastIs(TokenType::COMPARITOR) && lexeme == "=") {
      last->Content += lexeme;
    } else {
      add(TokenType::ASSIGNMENT, std::string(lexeme));
    }
  } else if (IsVariableName(lexeme)) {
    add(TokenType::VARIABLE, dialect::Upper(lexeme));
  } else if (dialect::IsPlusVariableName(lexeme)) {
    add(TokenType::PLUSVAR, std::string(lexeme));
  } else if (lexeme[0] == '"' || lexeme[0] == '\'') {
    add(TokenType::STRING, innerText(lexeme));
  } else {
    add(TokenType::UNKNOWN, std::string(lexeme));
  }
  return true;
}

}  // namespace kestrodyn::applesoft
