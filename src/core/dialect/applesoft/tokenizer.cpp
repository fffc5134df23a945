// The Applesoft tokenizer: a line cut into lexemes at breaking characters, keywords found at the start of a run of
// letters, numbers cut off what follows them, and each lexeme classified into a token.
#include <string>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/basic_scanner.h"
#include "core/dialect/chunk.h"
#include "core/dialect/number_literal.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/commander.h"
#include "utils/utf8.h"

namespace kestrodyn::applesoft {

using dialect::IsBreakingCharacter;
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

// Plain range tests do not depend on the locale and take negative char values, so the bytes of a
// multi-byte UTF-8 character count as neither digit nor letter.
bool isDigitByte(char c) { return c >= '0' && c <= '9'; }
bool isAlphaByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The size test comes first: an empty lexeme is never indexed, and a longer one such as "<=" is no
// match even if its characters are in the set.
bool isOneOf(std::string_view lexeme, std::string_view set) {
  return lexeme.size() == 1 && set.find(lexeme[0]) != std::string_view::npos;
}

}  // namespace

// Accepts an optional "@", a letter, then letters, digits and dots, with at most one type suffix
// as the very last character. An empty text or a lone "@" fails.
bool DialectApplesoft::IsVariableName(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && text[i] == '@') ++i;
  if (i >= text.size() || !isAlphaByte(text[i])) return false;
  for (++i; i < text.size(); ++i) {
    const char c = text[i];
    if (isAlphaByte(c) || isDigitByte(c) || c == '.') continue;
    // The first character outside letters, digits and dots decides: in "A1$" the "$" is last, so
    // the name holds; in "A$1" a character follows it, so the name fails.
    return i + 1 == text.size() && (c == '$' || c == '%' || c == '#' || c == '!');
  }
  return true;
}

// The scanner cuts the line and calls back into the local Rules, whose Classify hands each word to
// Evaluate, which appends to tl or rewrites its last token. Rules holds references to this list
// and to line.Runes, so it must not outlive the call.
types::TokenListPtr DialectApplesoft::Tokenize(const runestring::RuneString& line) {
  auto tl = std::make_shared<TokenList>();
  tl->Open = true;
  struct Rules {
    DialectApplesoft& d;
    TokenList& tl;
    const std::u32string& runes;
    bool BlankInExponent = true;  // 1E 5 is 1E5
    bool Breaking(char32_t c, const dialect::Chunk&) const { return IsBreakingCharacter(c); }
    bool Suffix(char32_t c) const { return dialect::IsVarSuffix(c, d.VarSuffixes); }
    bool Keyword(const std::string& lower) const { return d.Commands.ContainsKey(lower); }
    bool Waits(const std::string& lower) const { return heldBack(lower); }
    // Evaluate's false, given for a command that HasNoTokens, travels back to the scanner through
    // this result.
    bool Classify(const dialect::Chunk& word) { return d.Evaluate(word.Text(), tl); }
    // To the end of the line after REM, else to a colon outside quotes.
    size_t RawText(size_t from) { return dialect::PushRawText(tl, runes, from, true); }
    // Pushes the name and its "=" directly, past Evaluate, so a parameter name spelled like a
    // keyword still becomes a VARIABLE.
    void Parameter(const std::string& name) {
      tl.Push(NewToken(TokenType::VARIABLE, dialect::Upper(name)));
      tl.Push(NewToken(TokenType::ASSIGNMENT, "="));
    }
  } rules{*this, *tl, line.Runes};
  dialect::ScanBasicLine(line.Runes, rules);
  // Has to follow the scan, because Evaluate may still lengthen a NUMBER token or turn an operator
  // into one when the next lexeme arrives.
  tl->CacheNumbers();
  return tl;
}

// The first matching branch wins, so the order of the tests is part of the grammar: reserved words
// come before numbers and names. Some branches join the lexeme to the previous token instead of
// adding one, which is how signs, exponents and two-character comparisons become single tokens. An
// empty lexeme adds nothing.
bool DialectApplesoft::Evaluate(std::string_view lexeme, TokenList& tl) {
  if (lexeme.empty()) return true;
  std::string lower;
  dialect::LowerInto(lexeme, lower);
  const size_t size = tl.Content.size();
  // Both pointers are null when the list is too short, so each use below tests them first,
  // directly or through lastIs.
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
    // An entry without a command object counts as one that takes tokens.
    return !(command->second && command->second->HasNoTokens());
  } else if (dialect::IsLogic(lexeme)) {
    add(TokenType::LOGIC, lower);
  } else if (dialect::IsNumberLiteral(lexeme)) {
    const bool signBefore = lastIs(TokenType::OPERATOR) && (last->Content == "-" || last->Content == "+");
    // Needs an operator before the sign. In 5-3 a number stands there, so the minus stays an
    // operator; in (-3 it is a bracket, and the sign stays separate too.
    if (signBefore && beforeLast && beforeLast->Type == TokenType::OPERATOR) {
      last->Content += lexeme;  // 2*-3 is 2, *, -3
      last->Type = TokenType::NUMBER;
    } else if (lastIs(TokenType::NUMBER) && dialect::IsOpenExponent(last->Content, true)) {
      // Completes an exponent cut at its sign: "1E", "-" and "5" end as the one number 1E-5, the
      // sign having been joined by the operator branch below.
      last->Content += lexeme;
    } else if (lastIs(TokenType::OPERATOR) && last->Content == "-" && beforeLast &&
               (beforeLast->Type == TokenType::ASSIGNMENT || beforeLast->Type == TokenType::COMPARITOR)) {
      last->Content += lexeme;  // A=-5 is A, =, -5
      last->Type = TokenType::NUMBER;
    } else {
      add(TokenType::NUMBER, std::string(lexeme));
    }
  } else if (isOneOf(lexeme, ";,:")) {
    // HIMEM and LOMEM arrive as variables because their keywords include the colon. Without this
    // join, the colon of HIMEM:8192 would become a SEPARATOR.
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
      // Function names are keyed with their bracket, so LEFT$ is a variable until "(" follows;
      // then the token is changed in place and no OBRACKET is pushed. For an array A( both lookups
      // fail and the bracket gets its own token.
      const std::string name = dialect::Lower(last->Content) + std::string(lexeme);
      if (Functions.ContainsKey(name)) {
        last->Content += lexeme;
        last->Type = TokenType::FUNCTION;
        return true;
      }
      // Asked after Functions, so a built-in function wins over a plus function of the same name.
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
    // Only a sign right after an open exponent belongs to the number; in 1+2 the plus goes on as
    // an operator.
    if ((lexeme == "+" || lexeme == "-") && lastIs(TokenType::NUMBER) && dialect::IsOpenExponent(last->Content, false)) {
      last->Content += lexeme;
    } else {
      add(TokenType::OPERATOR, std::string(lexeme));
    }
  } else if (isOneOf(lexeme, "<>#")) {
    if (lastIs(TokenType::ASSIGNMENT) && last->Content == "=" && lexeme != "#") {
      last->Content += lexeme;
    } else if (lastIs(TokenType::COMPARITOR)) {
      // Joins the second character of a comparison, so "<" then ">" is the one token "<>".
      last->Content += lexeme;
    } else {
      add(TokenType::COMPARITOR, std::string(lexeme));
    }
  } else if (lexeme[0] == '=') {
    // The lookup includes the "=", so an ordinary A=5 finds no keyword and stays VARIABLE,
    // ASSIGNMENT, NUMBER.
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
    add(TokenType::STRING, dialect::InnerText(lexeme));
  } else {
    // Nothing is dropped and no error is raised here: a lexeme that fits no class keeps its text
    // under the type UNKNOWN.
    add(TokenType::UNKNOWN, std::string(lexeme));
  }
  return true;
}

}  // namespace kestrodyn::applesoft
