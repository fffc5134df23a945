// The Logo reader: a line cut into lexemes at the breaking characters, each classified against the tables, square
// brackets read as nested LIST tokens; and the operator precedence the evaluator picks by.
#include <array>
#include <string>
#include <vector>

#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/number_literal.h"
#include "core/dialect/token_classes.h"
#include "utils/utf8.h"

namespace kestrodyn::logo {

namespace {

using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// ^[+-]?[0-9]+([.][0-9]+)?[eE] followed by tail (empty, or one sign), whole text.
bool numberCutAfterExponent(std::string_view s, bool withSign) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) i++;
  const size_t digits = i;
  while (i < s.size() && isDigit(s[i])) i++;
  if (i == digits) return false;
  if (i < s.size() && s[i] == '.') {
    const size_t frac = ++i;
    while (i < s.size() && isDigit(s[i])) i++;
    if (i == frac) return false;
  }
  if (i >= s.size() || (s[i] != 'e' && s[i] != 'E')) return false;
  i++;
  if (withSign) {
    if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
    i++;
  }
  return i == s.size();
}

// The number cut off after its exponent letter (reNumberFloatE) or after the exponent's sign (reNumberFloatES).
bool matchNumberFloatE(std::string_view s) { return numberCutAfterExponent(s, false); }
bool matchNumberFloatES(std::string_view s) { return numberCutAfterExponent(s, true); }

bool isOperatorLexeme(std::string_view s) {
  return s.size() == 1 && std::string_view("+-/*^&|%@").find(s[0]) != std::string_view::npos;
}

// Fills the cached numbers of every NUMBER token, lists included, once the line is read.
void cacheNumbers(TokenList& line) {
  std::vector<TokenList*> todo{&line};
  while (!todo.empty()) {
    TokenList* l = todo.back();
    todo.pop_back();
    for (const TokenPtr& t : l->Content) {
      if (t->Type == TokenType::LIST && t->List) {
        todo.push_back(t->List.get());
      } else {
        t->CacheNumber();
      }
    }
  }
}

}  // namespace

namespace {

// Blank, CR, LF, tab and "+*^([]){}=\":,;<>?": "-" and "/" do not end a word.
constexpr std::array<bool, 128> kBreaking = [] {
  std::array<bool, 128> t{};
  for (char c : std::string_view(" \r\n\t+*^([]){}=\":,;<>?")) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

}  // namespace

bool DialectLogo::IsBreakingCharacter(char32_t ch) { return ch < 128 && kBreaking[ch]; }

bool DialectLogo::IsVariableName(std::string_view text) {
  if (text.size() < 2 || (text[0] != ':' && text[0] != '"') || !isLetter(text[1])) return false;
  for (size_t i = 2; i < text.size(); i++)
    if (!isLetter(text[i]) && !isDigit(text[i])) return false;
  return true;
}

bool DialectLogo::IsNumberLiteral(std::string_view text) {
  // IsFloat bounds the value to single precision; the literal test leaves out the words for infinity and NaN.
  return dialect::IsNumberLiteral(text) && dialect::IsFloat(text);
}

int DialectLogo::DecideValueIndex(int i, int n, const TokenList& tl) {
  if (i == 0) return 0;
  if (i + n - 1 < tl.Size()) return i;
  return tl.Size() - n;
}

int DialectLogo::HPOpIndex(std::span<const TokenPtr> ops) {
  int best = -1;
  int bestWeight = -1;
  for (size_t i = 0; i < ops.size(); i++) {
    const Token& t = *ops[i];
    int w = 100;
    if (t.Type == TokenType::FUNCTION) {
      w = 600 + static_cast<int>(i);
    } else if (t.Content == "^") {
      w = 500;
    } else if (t.Content == "*" || t.Content == "/") {
      w = 400;
    } else if (t.Content == "+" || t.Content == "-") {
      w = 300;
    } else if (t.Type == TokenType::ASSIGNMENT || t.Type == TokenType::COMPARITOR) {
      w = 200;
    } else if (t.Type == TokenType::LOGIC) {
      w = dialect::EqualFold(t.Content, "not") ? 600 : dialect::EqualFold(t.Content, "and") ? 140 : 130;
    }
    if (w > bestWeight) {
      bestWeight = w;
      best = static_cast<int>(i);
    }
  }
  return best;
}

bool DialectLogo::Evaluate(std::string_view lexeme, TokenList& tl) {
  if (lexeme.empty()) return true;
  const TokenPtr last = tl.Size() > 0 ? tl.Content.back() : nullptr;
  const auto lastIs = [&](TokenType t) { return last && last->Type == t; };
  const auto join = [&](TokenType becomes) {
    last->Content += lexeme;
    if (becomes != TokenType::UNKNOWN) last->Type = becomes;
  };
  const std::string text(lexeme);
  TokenPtr tok;
  bool result = true;

  const bool single = lexeme.size() == 1;
  const char c0 = lexeme[0];
  // One folded key for the four table look-ups.
  thread_local std::string key;
  dialect::LowerInto(lexeme, key);
  const bool dynaCommand = DynaCommands.contains(key);
  if (Functions.Content.contains(key)) {
    tok = NewToken(TokenType::FUNCTION, dialect::Upper(lexeme));
  } else if (dynaCommand || Commands.Content.contains(key)) {
    if (lastIs(TokenType::LOGOVAR)) {
      last->Type = TokenType::STRING;
      last->Content = text;
      return true;
    }
    if (dynaCommand) {
      tok = NewToken(TokenType::DYNAMICKEYWORD, key);
    } else {
      tok = NewToken(TokenType::KEYWORD, key);
      auto c = Commands.Get(key);
      result = !(c && c->HasNoTokens());
    }
  } else if (DynaFunctions.contains(key)) {
    tok = NewToken(TokenType::DYNAMICFUNCTION, dialect::Upper(lexeme));
  } else if (key.size() <= 3 && (key == "and" || key == "or" || key == "not" || key == "xor")) {
    tok = NewToken(TokenType::LOGIC, key);
  } else if (IsNumberLiteral(lexeme)) {
    if (tl.Size() >= 2 && last->Type == TokenType::OPERATOR && tl.Content[tl.Content.size() - 2]->Type == TokenType::OPERATOR) {
      join(TokenType::NUMBER);
      return true;
    }
    if (last && matchNumberFloatES(last->Content)) {
      join(TokenType::UNKNOWN);
      return true;
    }
    tok = NewToken(TokenType::NUMBER, text);
  } else if (single && (c0 == ';' || c0 == ',')) {
    tok = NewToken(TokenType::SEPARATOR, text);
  } else if (key.size() >= 5 && (key == "integer" || key == "float" || key == "string" || key == "expression")) {
    tok = NewToken(TokenType::TYPENAME, text);
  } else if (single && c0 == '[') {
    tok = NewToken(TokenType::LIST, "");
    tok->List = std::make_shared<TokenList>();
    tok->List->Open = true;
  } else if (single && c0 == ']') {
    tl.Open = false;
    return true;
  } else if (single && (c0 == '(' || c0 == '{')) {
    if (lastIs(TokenType::VARIABLE) || lastIs(TokenType::DYNAMICKEYWORD)) {
      const std::string joined = dialect::Lower(last->Content + text);
      if (Functions.ContainsKey(joined)) {
        join(TokenType::FUNCTION);
        return true;
      }
      if (PlusFunctions.GetFunctionByNameContext(CurrentNameSpace, joined).Ok) {
        join(TokenType::PLUSFUNCTION);
        return true;
      }
    }
    tok = NewToken(TokenType::OBRACKET, text);
  } else if (single && (c0 == ')' || c0 == '}')) {
    tok = NewToken(TokenType::CBRACKET, text);
  } else if (isOperatorLexeme(lexeme)) {
    if ((c0 == '+' || c0 == '-') && last && matchNumberFloatE(last->Content)) {
      join(TokenType::NUMBER);
      return true;
    }
    tok = NewToken(TokenType::OPERATOR, text);
  } else if (single && (c0 == '<' || c0 == '>' || c0 == '#')) {
    if (last && last->Type == TokenType::ASSIGNMENT && last->Content == "=" && c0 != '#') {
      join(TokenType::UNKNOWN);
      return true;
    }
    if (lastIs(TokenType::COMPARITOR)) {
      join(TokenType::UNKNOWN);
      return true;
    }
    tok = NewToken(TokenType::COMPARITOR, text);
  } else if (c0 == '=') {
    if (last && IsKeyword(last->Content + text)) {
      last->Content = dialect::Lower(last->Content + text);
      last->Type = TokenType::KEYWORD;
      return true;
    }
    if (lastIs(TokenType::COMPARITOR) && single) {
      join(TokenType::UNKNOWN);
      return true;
    }
    tok = NewToken(TokenType::ASSIGNMENT, text);
  } else if (IsVariableName(lexeme)) {
    tok = NewToken(TokenType::VARIABLE, dialect::Upper(lexeme));
  } else if (dialect::IsPlusVariableName(lexeme)) {
    tok = NewToken(TokenType::PLUSVAR, text);
  } else if (IsLogoParamPrefix(lexeme)) {
    tok = NewToken(TokenType::LOGOPARAM, text);
  } else if (IsLogoVarQuote(lexeme)) {
    tok = NewToken(TokenType::LOGOVAR, text);
  } else if (lastIs(TokenType::LOGOPARAM)) {
    join(TokenType::VARIABLE);
    return true;
  } else if (lastIs(TokenType::LOGOVAR)) {
    last->Type = TokenType::STRING;
    last->Content = text;
    return true;
  } else {
    tok = NewToken(TokenType::DYNAMICKEYWORD, text);
  }

  // A number after a comparison and a lone "-" is a negative number in place of the "-".
  if (tok->Type == TokenType::NUMBER && tl.Size() >= 2 && last->Type == TokenType::OPERATOR && last->Content == "-") {
    const TokenType before = tl.Content[tl.Content.size() - 2]->Type;
    if (before == TokenType::ASSIGNMENT || before == TokenType::COMPARITOR) {
      last->Type = TokenType::NUMBER;
      last->Content = "-" + tok->Content;
      return result;
    }
  }
  tl.Push(std::move(tok));
  return result;
}

types::TokenListPtr DialectLogo::Tokenize(const runestring::RuneString& line) {
  auto out = std::make_shared<TokenList>();
  out->Open = true;
  TokenList* current = out.get();
  std::vector<TokenList*> enclosing;
  std::string pending;
  bool cont = true;
  const std::u32string& runes = line.Runes;

  const auto classify = [&](std::string_view lexeme) { cont = Evaluate(lexeme, *current); };
  std::array<bool, 128> suffix{};
  for (char c : VarSuffixes)
    if (static_cast<unsigned char>(c) < 128) suffix[static_cast<unsigned char>(c)] = true;

  for (size_t i = 0; i < runes.size(); i++) {
    const char32_t ch = runes[i];
    if (ch < 128 && suffix[ch]) {
      pending += static_cast<char>(ch);
      classify(pending);
      pending.clear();
    } else if (!IsBreakingCharacter(ch)) {
      if (ch < 128) {
        pending += static_cast<char>(ch);
      } else {
        utils::AppendUTF8(pending, ch);
      }
    } else {
      if (ch == '+' && pending.size() >= 2 && (pending.back() == 'e' || pending.back() == 'E') &&
          isDigit(pending[0]) && isDigit(pending[pending.size() - 2])) {
        pending += '+';
        continue;
      }
      if (!pending.empty()) {
        classify(pending);
        pending.clear();
      }
      if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') {
        const char c = static_cast<char>(ch);
        classify(std::string_view(&c, 1));
      }
      if (current->Size() > 0 && current->Content.back()->Type == TokenType::LIST &&
          current->Content.back()->List->Open) {
        if (enclosing.size() >= static_cast<size_t>(kMaxListDepth)) {
          // Deeper lists would only be walked by recursion later: the line is refused instead.
          out->Content.assign(1, NewToken(kTooDeepTokenType, "LIST TOO DEEP"));
          return out;
        }
        enclosing.push_back(current);
        current = current->Content.back()->List.get();
      } else if (!enclosing.empty() && !current->Open) {
        current = enclosing.back();
        enclosing.pop_back();
      }
    }
    if (!cont) {
      // The raw rest of the statement, up to an unquoted ":".
      const bool rem = current->Size() > 0 && dialect::EqualFold(current->Content.back()->Content, "rem");
      std::string raw;
      bool quoted = false;
      size_t j = i + 1;
      for (; j < runes.size(); j++) {
        if (runes[j] == '"') quoted = !quoted;
        if (runes[j] == ':' && !quoted && !rem) break;
        utils::AppendUTF8(raw, runes[j]);
      }
      const size_t b = raw.find_first_not_of(' ');
      raw = b == std::string::npos ? "" : raw.substr(b, raw.find_last_not_of(' ') - b + 1);
      current->Push(NewToken(TokenType::RAWTEXT, raw));
      cont = true;
      i = j - 1;
    }
  }
  if (!pending.empty()) classify(pending);
  cacheNumbers(*out);
  return out;
}

}  // namespace kestrodyn::logo
