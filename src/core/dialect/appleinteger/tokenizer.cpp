// The Integer BASIC tokenizer: a line cut into words at breaking characters, keywords split off as soon as the
// pending word spells one, numbers cut off what follows them, and each word classified into a token.
#include <algorithm>
#include <string>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/basic_scanner.h"
#include "core/dialect/number_literal.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/commander.h"
#include "utils/utf8.h"

namespace kestrodyn::appleinteger {

using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenType;

namespace {

// Keywords that begin longer words (GR2, NEXT, TOTAL, ATTACK): they wait for the next character.
bool keywordWaits(std::string_view lower) { return lower == "at" || lower == "gr" || lower == "new" || lower == "to"; }

// The sets are a few characters: a loop beats a call to memchr.
bool lexemeOneOf(std::string_view lexeme, std::string_view set) {
  // Sets such as "<>#" hold one-character words, so an empty or longer word like "<>" never
  // matches.
  if (lexeme.size() != 1) return false;
  for (const char c : set)
    if (c == lexeme[0]) return true;
  return false;
}

// The rest of the line from runes[from] on, blanks trimmed at both ends.
std::string rawRestOfLine(const std::u32string& runes, size_t from) {
  // The text is rebuilt as UTF-8 before trimming; only spaces are cut, so tabs stay.
  std::string raw;
  for (size_t j = from; j < runes.size(); ++j) utils::AppendUTF8(raw, runes[j]);
  const size_t first = raw.find_first_not_of(' ');
  // With nothing but blanks left, or from at the end of the line, the result is empty and the
  // substr below is not reached.
  if (first == std::string::npos) return {};
  return raw.substr(first, raw.find_last_not_of(' ') - first + 1);
}

}  // namespace

// "#" ends the pending word unless that word is PR or IN in either case, so PR#3 keeps PR#
// together while A#B is cut at the "#". Other characters follow the common rule.
bool DialectAppleInteger::IsBreakingCharacter(char32_t ch, std::string_view, std::string_view chunk) {
  if (ch == U'#') return !(dialect::EqualFold(chunk, "pr") || dialect::EqualFold(chunk, "in"));
  return dialect::IsBreakingCharacter(ch);
}

namespace {
// Bit n stands for length n, and lengths of 63 and more share bit 63. A set bit therefore only
// says a keyword may exist; the full comparison still has to follow.
uint64_t lengthBit(size_t n) { return uint64_t{1} << std::min<size_t>(n, 63); }
}  // namespace

// Rejects most words without comparing text: first by the longest key, then by the lengths known
// for the first byte, and only then by the keys in that byte's list. The word must already be
// lower case.
bool KeywordShapes::Contains(const std::string& lower) const {
  // The empty test also guards lower[0] below.
  if (lower.empty() || lower.size() > longest) return false;
  const auto first = static_cast<unsigned char>(lower[0]);
  if ((lengths[first] & lengthBit(lower.size())) == 0) return false;
  for (const std::string& key : byFirst[first])
    if (key == lower) return true;
  return false;
}

// Builds the lookup table from Commands on first need and again when Maker holds another object. A
// change to Commands alone does not refresh it. The reference returned is to the member itself, so
// a rebuild changes it under whoever holds it.
const KeywordShapes& DialectAppleInteger::keywordShapes() {
  if (shapesMadeBy_ != Maker.Get()) {
    shapes_ = KeywordShapes{};
    for (const auto& [key, command] : Commands.Content) {
      // An empty key has no first byte to file it under.
      if (key.empty()) continue;
      shapes_.longest = std::max(shapes_.longest, key.size());
      shapes_.byFirst[static_cast<unsigned char>(key[0])].push_back(key);
      shapes_.lengths[static_cast<unsigned char>(key[0])] |= lengthBit(key.size());
    }
    shapesMadeBy_ = Maker.Get();
  }
  return shapes_;
}

// The list includes ";", but classifyWord tests separators first, so there ";" becomes a SEPARATOR
// and never reaches this test.
bool DialectAppleInteger::IsOperator(std::string_view text) {
  return lexemeOneOf(text, "+-/*^&|;@") || dialect::EqualFold(text, "mod");
}

types::TokenListPtr DialectAppleInteger::Tokenize(const runestring::RuneString& line) {
  auto tl = std::make_shared<TokenList>();
  tl->Open = true;
  // About one token for every three characters: the list grows rarely.
  tl->Content.reserve(line.Runes.size() / 3 + 4);
  // The callbacks through which the common line scanner asks this dialect about characters and
  // words. It holds references to the list, the line and the keyword table, so it must not outlive
  // this call.
  struct Rules {
    DialectAppleInteger& d;
    TokenList& tl;
    const std::u32string& runes;
    bool BlankInExponent = false;
    bool Breaking(char32_t c, const dialect::Chunk& chunk) const {
      return IsBreakingCharacter(c, d.VarSuffixes, chunk.Lower());
    }
    // Asked for every character: the one or two suffixes compared in place.
    bool Suffix(char32_t c) const {
      // Suffixes are compared as single bytes, so a code point beyond ASCII is ruled out before
      // the cast below could make one match by accident.
      if (c >= 0x80) return false;
      for (const char s : d.VarSuffixes)
        if (static_cast<char32_t>(s) == c) return true;
      return false;
    }
    const KeywordShapes& shapes;
    bool Keyword(const std::string& lower) const { return shapes.Contains(lower); }
    bool Waits(const std::string& lower) const { return keywordWaits(lower); }
    bool Classify(const dialect::Chunk& chunk) { return d.classifyWord(chunk.Text(), chunk.Lower(), tl); }
    // REM and EDIT take the rest of the line, colons included.
    size_t RawText(size_t from) {
      tl.Push(NewToken(TokenType::RAWTEXT, rawRestOfLine(runes, from)));
      // The token holds everything up to the end, so the position handed back is the end of the
      // line.
      return runes.size();
    }
    // A named parameter yields the same two tokens as the start of an assignment, the name and
    // "=".
    void Parameter(const std::string& name) {
      tl.Push(NewToken(TokenType::VARIABLE, name));
      tl.Push(NewToken(TokenType::ASSIGNMENT, "="));
    }
  } rules{*this, *tl, line.Runes, false, keywordShapes()};
  dialect::ScanBasicLine(line.Runes, rules);
  // A function name that the line ends on has no call.
  if (tl->Size() > 0 && tl->Content.back()->Type == TokenType::FUNCTION) tl->Content.back()->Type = TokenType::VARIABLE;
  // Comes last, when joins such as "-" and "1" into -1 have settled each token's text and type.
  tl->CacheNumbers();
  return tl;
}

// For a single word from outside the scanner: it makes the lower-case form that Tokenize takes
// from its chunk.
bool DialectAppleInteger::Evaluate(std::string_view lexeme, TokenList& tl) {
  std::string lower;
  dialect::LowerInto(lexeme, lower);
  return classifyWord(lexeme, lower, tl);
}

// The first rule that fits decides, so the order of the branches matters: functions and keywords
// must be tried before variable names, which they would also fit. Some words do not add a token
// but extend or retype the previous one. The result is false only after a keyword whose command
// takes no tokens. lower must be the lower-case form of lexeme.
bool DialectAppleInteger::classifyWord(std::string_view lexeme, const std::string& lower, TokenList& tl) {
  if (lexeme.empty()) return true;
  Token* last = tl.Content.empty() ? nullptr : tl.Content.back().get();
  auto add = [&](TokenType type, std::string content) { tl.Push(NewToken(type, std::move(content))); };
  auto lastIs = [&](TokenType type) { return last && last->Type == type; };

  if (lexeme[0] == '!') {
    add(applesoft::kLabelTokenType, dialect::Upper(lexeme));
  } else if (lower.back() == '(' && Functions.ContainsKey(lower)) {
    // The "(" stays in the function's token, so no OBRACKET follows for it.
    add(TokenType::FUNCTION, dialect::Upper(lexeme));
  } else if (!DynaCommands.empty() && DynaCommands.contains(lower)) {
    add(TokenType::DYNAMICKEYWORD, dialect::Upper(lexeme));
  } else if (!DynaFunctions.empty() && DynaFunctions.contains(lower)) {
    add(TokenType::DYNAMICFUNCTION, dialect::Upper(lexeme));
  } else if (keywordShapes().Contains(lower)) {
    add(TokenType::KEYWORD, dialect::Upper(lexeme));
    auto command = Commands.Get(lower);
    // A keyword without a command object counts as one that takes tokens.
    return !(command && command->HasNoTokens());
  } else if (dialect::IsLogic(lexeme)) {
    add(TokenType::LOGIC, std::string(lexeme));
  } else if (dialect::IsNumberLiteral(lexeme)) {
    if (lastIs(TokenType::OPERATOR) && last->Content == "-") {
      // Only the nearest "-" is taken: the words A, -, -, 1 give A, - and -1.
      last->Content += lexeme;  // X-1 is X and -1: the evaluator adds them
      last->Type = TokenType::NUMBER;
    } else {
      add(TokenType::NUMBER, std::string(lexeme));
    }
  } else if (lexemeOneOf(lexeme, ";,:")) {
    // The colon belongs to the names HIMEM: and LOMEM:, so it must not become a statement
    // separator here. The joined token keeps the case it was typed in.
    if (lexeme == ":" && last && (dialect::EqualFold(last->Content, "himem") || dialect::EqualFold(last->Content, "lomem"))) {
      last->Content += ':';
      last->Type = TokenType::KEYWORD;
    } else {
      add(TokenType::SEPARATOR, std::string(lexeme));
    }
  } else if (dialect::IsType(lexeme)) {
    add(TokenType::TYPENAME, std::string(lexeme));
  } else if (lexemeOneOf(lexeme, "([{")) {
    if (lastIs(TokenType::VARIABLE)) {
      // A function name typed apart from its bracket was first taken for a variable. ASC and then
      // "(" looks up "asc(" and turns that token into the FUNCTION "ASC("; A and then "(" finds
      // nothing and gets an OBRACKET, as for an array.
      const std::string name = dialect::Lower(last->Content) + std::string(lexeme);
      if (Functions.ContainsKey(name)) {
        last->Content += lexeme;
        last->Type = TokenType::FUNCTION;
        return true;
      }
      // Extension functions are looked up in the current name space, and only after the built-in
      // ones.
      if (PlusFunctions.GetFunctionByNameContext(CurrentNameSpace, name).Ok) {
        last->Content += lexeme;
        last->Type = TokenType::PLUSFUNCTION;
        return true;
      }
    }
    add(TokenType::OBRACKET, std::string(lexeme));
  } else if (lexemeOneOf(lexeme, ")]}")) {
    add(TokenType::CBRACKET, std::string(lexeme));
  } else if (IsOperator(lexeme)) {
    add(TokenType::OPERATOR, std::string(lexeme));
  } else if (lexemeOneOf(lexeme, "<>#")) {
    // "=" and then "<" gives the single token "=<", whose type stays ASSIGNMENT; "#" after "="
    // starts a token of its own.
    if (lastIs(TokenType::ASSIGNMENT) && last->Content == "=" && lexeme != "#") {
      last->Content += lexeme;
    } else if (lastIs(TokenType::COMPARITOR)) {
      // This joins "<" and ">" into "<>".
      last->Content += lexeme;
    } else {
      add(TokenType::COMPARITOR, std::string(lexeme));
    }
  } else if (lexeme[0] == '=') {
    if (!last) {
      add(TokenType::ASSIGNMENT, std::string(lexeme));
    } else if (Commands.ContainsKey(dialect::Lower(last->Content) + lower)) {
      last->Content += lexeme;  // COLOR=, SPEED=
      last->Type = TokenType::KEYWORD;
    } else if (lastIs(TokenType::COMPARITOR) && lexeme == "=") {
      // "<" and then "=" becomes "<=", still a COMPARITOR.
      last->Content += lexeme;
    } else {
      add(TokenType::ASSIGNMENT, std::string(lexeme));
    }
  } else if (dialect::IsVariableName(lexeme, VarSuffixes)) {
    add(TokenType::VARIABLE, std::string(lexeme));
  } else if (dialect::IsPlusVariableName(lexeme)) {
    add(TokenType::PLUSVAR, std::string(lexeme));
  } else if (dialect::IsString(lexeme)) {
    add(TokenType::STRING, dialect::InnerText(lexeme));
  } else {
    // Keeps the text of a word no rule knows, so tokenizing itself does not fail on it.
    add(TokenType::UNKNOWN, std::string(lexeme));
  }
  return true;
}

}  // namespace kestrodyn::appleinteger
