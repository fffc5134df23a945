// The Logo reader: a line cut into lexemes at the breaking characters, each classified against the tables, square
// brackets read as nested LIST tokens; and the operator precedence the evaluator picks by.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/reader.h"
#include "core/dialect/token_classes.h"
#include "utils/utf8.h"

namespace kestrodyn::logo {

using namespace std::string_view_literals;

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

bool isLogicWord(std::string_view k) {
  switch (k.size()) {
    case 2: return k[0] == 'o' && k[1] == 'r';
    case 3:
      return (k[0] == 'a' && k[1] == 'n' && k[2] == 'd') || (k[0] == 'n' && k[1] == 'o' && k[2] == 't') ||
             (k[0] == 'x' && k[1] == 'o' && k[2] == 'r');
    default: return false;
  }
}

// A decimal literal begins with a sign, a digit or its point.
bool mayStartNumber(char c) { return isDigit(c) || c == '+' || c == '-' || c == '.'; }

bool isOperatorLexeme(std::string_view s) {
  return s.size() == 1 && std::string_view("+-/*^&|%@").find(s[0]) != std::string_view::npos;
}

// Fills the cached number of every NUMBER token that has none yet, lists included (no deeper than kMaxListDepth),
// once the line is read.
void cacheNumbers(TokenList& l) {
  for (const TokenPtr& t : l.Content) {
    if (t->Type == TokenType::LIST && t->List) {
      cacheNumbers(*t->List);
    } else if (!t->HasNumber) {
      t->CacheNumber();
    }
  }
}

// A token of the text.
TokenPtr readToken(TokenType type, std::string_view text) {
  auto t = types::MakeToken();
  t->Content = std::string(text);
  t->Type = type;
  return t;
}

// The first bytes and lengths of the command and reporter tables' keys, so that most lexemes are known to name
// neither without a look-up. Made again for every new stamp of the tables (and, should a key come in some other
// way, for every new count of keys); a key taken out leaves its shape, which only costs a look-up.
struct KeyShapes {
  uint64_t madeBy = 0;
  size_t commands = 0, functions = 0;
  std::array<uint64_t, 256> command{}, function{};
};

uint64_t keyLengthBit(size_t n) { return uint64_t{1} << std::min<size_t>(n, 63); }

void addKeyShapes(std::array<uint64_t, 256>& shapes, const auto& table) {
  for (const auto& [key, value] : table)
    if (!key.empty()) shapes[static_cast<unsigned char>(key[0])] |= keyLengthBit(key.size());
}

const KeyShapes& keyShapes(const DialectLogo& d) {
  thread_local KeyShapes s;
  if (s.madeBy != d.Maker.Get() || s.commands != d.Commands.Content.size() ||
      s.functions != d.Functions.Content.size()) {
    s = KeyShapes{.madeBy = d.Maker.Get(), .commands = d.Commands.Content.size(), .functions = d.Functions.Content.size()};
    addKeyShapes(s.command, d.Commands.Content);
    addKeyShapes(s.function, d.Functions.Content);
  }
  return s;
}

bool mayBeKey(const std::array<uint64_t, 256>& shapes, std::string_view key) {
  return (shapes[static_cast<unsigned char>(key[0])] & keyLengthBit(key.size())) != 0;
}

char foldByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void foldInto(std::string_view word, std::string& out) {
  out.resize(word.size());
  for (size_t i = 0; i < word.size(); i++) out[i] = foldByte(word[i]);
}

void foldInPlace(std::string& s) {
  for (char& c : s) c = foldByte(c);
}

// A NUMBER token for a literal; one of digits alone, the commonest, carries its value from here (fifteen digits
// are exact in a double, as a parse would give them).
TokenPtr plainNumber(std::string_view text) {
  TokenPtr t = readToken(TokenType::NUMBER, text);
  if (text.size() > 15) return t;
  double v = 0;
  for (const char c : text) {
    if (!isDigit(c)) return t;
    v = v * 10 + (c - '0');
  }
  t->Number = v;
  t->HasNumber = true;
  return t;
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
  // The grammar in one pass; the value is bounded to single precision, which only an exponent or more than 38
  // digits before the point can pass. The words for infinity and not-a-number are no literals.
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) i++;
  size_t digits = 0, whole = 0;
  bool point = false;
  for (; i < text.size(); i++) {
    if (isDigit(text[i])) {
      digits++;
      if (!point) whole++;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i == text.size()) return whole <= 38 || dialect::IsFloat(text);
  if (text[i] != 'e' && text[i] != 'E') return false;
  i++;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) i++;
  const size_t exponent = i;
  while (i < text.size() && isDigit(text[i])) i++;
  return i > exponent && i == text.size() && dialect::IsFloat(text);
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
  // Every lexeme of every line passes here: the tables are asked only for words their keys could be.
  Token* const last = tl.Content.empty() ? nullptr : tl.Content.back().get();
  const auto lastIs = [last](TokenType t) { return last && last->Type == t; };
  const auto join = [&](TokenType becomes) {
    last->Content += lexeme;
    last->HasNumber = false;
    if (becomes != TokenType::UNKNOWN) last->Type = becomes;
  };
  const auto quoted = [&] {
    last->Type = TokenType::STRING;
    last->Content.assign(lexeme);
    last->HasNumber = false;
  };
  TokenPtr tok;
  bool result = true;

  const bool single = lexeme.size() == 1;
  const char c0 = lexeme[0];
  thread_local std::string key;
  foldInto(lexeme, key);
  const KeyShapes& shapes = keyShapes(*this);
  // A name written after a double quote is a word, whatever it names.
  const auto quotedName = [&] {
    if (!lastIs(TokenType::LOGOVAR)) return false;
    quoted();
    return true;
  };
  if (mayBeKey(shapes.function, key) && Functions.Content.contains(key)) {
    if (quotedName()) return true;
    tok = readToken(TokenType::FUNCTION, dialect::Upper(lexeme));
  } else if (!DynaCommands.empty() && DynaCommands.contains(key)) {
    if (quotedName()) return true;
    tok = readToken(TokenType::DYNAMICKEYWORD, key);
  } else if (!DynaFunctions.empty() && DynaFunctions.contains(key)) {
    if (quotedName()) return true;
    tok = readToken(TokenType::DYNAMICFUNCTION, dialect::Upper(lexeme));
  } else if (const auto cmd = mayBeKey(shapes.command, key) ? Commands.Content.find(key) : Commands.Content.end();
             cmd != Commands.Content.end()) {
    if (quotedName()) return true;
    tok = readToken(TokenType::KEYWORD, key);
    result = !(cmd->second && cmd->second->HasNoTokens());
  } else if (isLogicWord(key)) {
    tok = readToken(TokenType::LOGIC, key);
  } else if (mayStartNumber(c0) && IsNumberLiteral(lexeme)) {
    if (tl.Size() >= 2 && last->Type == TokenType::OPERATOR && tl.Content[tl.Content.size() - 2]->Type == TokenType::OPERATOR) {
      join(TokenType::NUMBER);
      return true;
    }
    if (last && matchNumberFloatES(last->Content)) {
      join(TokenType::UNKNOWN);
      return true;
    }
    tok = plainNumber(lexeme);
  } else if (single && (c0 == ';' || c0 == ',')) {
    tok = readToken(TokenType::SEPARATOR, key);
  } else if (key.size() >= 5 && (key == "integer"sv || key == "float"sv || key == "string"sv || key == "expression"sv)) {
    tok = readToken(TokenType::TYPENAME, lexeme);
  } else if (single && c0 == '[') {
    tok = readToken(TokenType::LIST, "");
    tok->List = std::make_shared<TokenList>();
    tok->List->Open = true;
  } else if (single && c0 == ']') {
    tl.Open = false;
    return true;
  } else if (single && (c0 == '(' || c0 == '{')) {
    if (lastIs(TokenType::VARIABLE) || lastIs(TokenType::DYNAMICKEYWORD)) {
      std::string joined = last->Content;
      joined += c0;
      foldInPlace(joined);
      if (Functions.ContainsKey(joined)) {
        join(TokenType::FUNCTION);
        return true;
      }
      // Only a family.name{ names an extension command.
      if (joined.find('.') != std::string::npos &&
          PlusFunctions.GetFunctionByNameContext(CurrentNameSpace, joined).Ok) {
        join(TokenType::PLUSFUNCTION);
        return true;
      }
    }
    tok = readToken(TokenType::OBRACKET, key);
  } else if (single && (c0 == ')' || c0 == '}')) {
    tok = readToken(TokenType::CBRACKET, key);
  } else if (isOperatorLexeme(lexeme)) {
    if ((c0 == '+' || c0 == '-') && last && matchNumberFloatE(last->Content)) {
      join(TokenType::NUMBER);
      return true;
    }
    tok = readToken(TokenType::OPERATOR, key);
  } else if (single && (c0 == '<' || c0 == '>' || c0 == '#')) {
    if (last && last->Type == TokenType::ASSIGNMENT && last->Content == "="sv && c0 != '#') {
      join(TokenType::UNKNOWN);
      return true;
    }
    if (lastIs(TokenType::COMPARITOR)) {
      join(TokenType::UNKNOWN);
      return true;
    }
    tok = readToken(TokenType::COMPARITOR, key);
  } else if (c0 == '=') {
    if (last) {
      std::string joined = last->Content;
      joined += lexeme;
      foldInPlace(joined);
      if (mayBeKey(shapes.command, joined) && Commands.Content.contains(joined)) {
        last->Content = std::move(joined);
        last->Type = TokenType::KEYWORD;
        last->HasNumber = false;
        return true;
      }
    }
    if (lastIs(TokenType::COMPARITOR) && single) {
      join(TokenType::UNKNOWN);
      return true;
    }
    tok = readToken(TokenType::ASSIGNMENT, lexeme);
  } else if (IsVariableName(lexeme)) {
    tok = readToken(TokenType::VARIABLE, dialect::Upper(lexeme));
  } else if (lexeme.back() == '@' && dialect::IsPlusVariableName(lexeme)) {
    tok = readToken(TokenType::PLUSVAR, lexeme);
  } else if (IsLogoParamPrefix(lexeme)) {
    tok = readToken(TokenType::LOGOPARAM, lexeme);
  } else if (IsLogoVarQuote(lexeme)) {
    tok = readToken(TokenType::LOGOVAR, lexeme);
  } else if (lastIs(TokenType::LOGOPARAM)) {
    join(TokenType::VARIABLE);
    return true;
  } else if (lastIs(TokenType::LOGOVAR)) {
    quoted();
    return true;
  } else {
    tok = readToken(TokenType::DYNAMICKEYWORD, lexeme);
  }

  // A number after a comparison and a lone "-" is a negative number in place of the "-".
  if (tok->Type == TokenType::NUMBER && tl.Size() >= 2 && last->Type == TokenType::OPERATOR && last->Content == "-"sv) {
    const TokenType before = tl.Content[tl.Content.size() - 2]->Type;
    if (before == TokenType::ASSIGNMENT || before == TokenType::COMPARITOR) {
      last->Type = TokenType::NUMBER;
      last->Content += tok->Content;
      return result;
    }
  }
  tl.Push(std::move(tok));
  return result;
}

namespace {

// A list being read: its tokens gather in a buffer kept from line to line, and reach the list in one allocation of
// their number once it closes or the line ends.
struct ReadingList {
  TokenList tokens;
  TokenList* into = nullptr;
};

struct ReaderBuffers {
  std::vector<ReadingList> lists;  // the line's list first, innermost last
  std::string pending;
  bool busy = false;
};

void finishList(ReadingList& l) {
  l.into->Content.assign(std::make_move_iterator(l.tokens.Content.begin()),
                         std::make_move_iterator(l.tokens.Content.end()));
  l.into->Open = l.tokens.Open;
  l.tokens.Content.clear();
}

}  // namespace

void ReadRunes(DialectLogo& d, std::u32string_view runes, TokenList& line) {
  line.Content.clear();
  line.Open = true;
  thread_local ReaderBuffers shared;
  ReaderBuffers own;
  // A reading started while another is under way on this task keeps buffers of its own.
  ReaderBuffers& b = shared.busy ? own : shared;
  b.busy = true;
  struct Release {
    ReaderBuffers& b;
    ~Release() { b.busy = false; }
  } release{b};

  size_t depth = 0;
  const auto open = [&](TokenList* into) {
    if (b.lists.size() <= depth) b.lists.resize(depth + 1);
    ReadingList& l = b.lists[depth];
    l.tokens.Content.clear();
    l.tokens.Open = true;
    l.into = into;
  };
  open(&line);
  std::string& pending = b.pending;
  pending.clear();
  bool cont = true;

  const auto classify = [&](std::string_view lexeme) { cont = d.Evaluate(lexeme, b.lists[depth].tokens); };
  std::array<bool, 128> suffix{};
  for (char c : d.VarSuffixes)
    if (static_cast<unsigned char>(c) < 128) suffix[static_cast<unsigned char>(c)] = true;

  for (size_t i = 0; i < runes.size(); i++) {
    const char32_t ch = runes[i];
    if (ch < 128 && suffix[ch]) {
      pending += static_cast<char>(ch);
      classify(pending);
      pending.clear();
    } else if (!DialectLogo::IsBreakingCharacter(ch)) {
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
      const TokenList& current = b.lists[depth].tokens;
      if (current.Size() > 0 && current.Content.back()->Type == TokenType::LIST && current.Content.back()->List->Open) {
        if (depth >= static_cast<size_t>(kMaxListDepth)) {
          // Deeper lists would only be walked by recursion later: the line is refused instead.
          for (size_t k = 0; k <= depth; k++) b.lists[k].tokens.Content.clear();
          line.Content.assign(1, NewToken(kTooDeepTokenType, "LIST TOO DEEP"));
          line.Open = true;
          return;
        }
        TokenList* into = current.Content.back()->List.get();
        depth++;
        open(into);
      } else if (depth > 0 && !current.Open) {
        finishList(b.lists[depth]);
        depth--;
      }
    }
    if (!cont) {
      // The raw rest of the statement, up to an unquoted ":".
      TokenList& current = b.lists[depth].tokens;
      const bool rem = current.Size() > 0 && dialect::EqualFold(current.Content.back()->Content, "rem");
      std::string raw;
      bool quoted = false;
      size_t j = i + 1;
      for (; j < runes.size(); j++) {
        if (runes[j] == '"') quoted = !quoted;
        if (runes[j] == ':' && !quoted && !rem) break;
        utils::AppendUTF8(raw, runes[j]);
      }
      const size_t from = raw.find_first_not_of(' ');
      raw = from == std::string::npos ? "" : raw.substr(from, raw.find_last_not_of(' ') - from + 1);
      current.Push(NewToken(TokenType::RAWTEXT, raw));
      cont = true;
      i = j - 1;
    }
  }
  if (!pending.empty()) classify(pending);
  // Lists still open at the end of the line keep what was read into them.
  for (size_t k = depth + 1; k-- > 0;) finishList(b.lists[k]);
  cacheNumbers(line);
}

types::TokenListPtr DialectLogo::Tokenize(const runestring::RuneString& line) {
  auto out = std::make_shared<TokenList>();
  ReadRunes(*this, line.Runes, *out);
  return out;
}

}  // namespace kestrodyn::logo
