// The generic tokenizer: a line cut into chunks, each chunk classified into a
// token, and the shared operations on token lists.
#include <string>

#include "core/dialect/chunk.h"
#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/commander.h"
#include "utils/utf8.h"

namespace kestrodyn::dialect {

using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenType;

namespace {

// Prefixes of longer keywords: they stay in the chunk when they are commands.
bool keepsGrowing(std::string_view lower) {
  return lower == "go" || lower == "to" || lower == "on" || lower == "hgr" || lower == "at";
}

bool startsWith(std::string_view s, char c) { return !s.empty() && s[0] == c; }

}  // namespace

// These lookups lower the word first, so a table entry is found only if its key is stored in lower
// case.
bool Dialect::IsKeyword(std::string_view word) const { return Commands.Content.contains(Lower(word)); }
bool Dialect::IsFunction(std::string_view word) const { return Functions.Content.contains(Lower(word)); }
bool Dialect::IsDynaCommand(std::string_view word) const { return DynaCommands.contains(Lower(word)); }
bool Dialect::IsDynaFunction(std::string_view word) const { return DynaFunctions.contains(Lower(word)); }
bool Dialect::IsUserCommand(std::string_view word) const { return UserCommands.contains(Lower(word)); }

// Characters gather in a chunk until something ends it, and flush hands the chunk to Evaluate,
// which appends or alters tokens in tl. sq and dq tell whether the scan is inside single or double
// quotes. cont turns false after a command that takes no tokens, and the text behind it is then
// stored raw.
types::TokenListPtr Dialect::Tokenize(const runestring::RuneString& line) {
  auto tl = std::make_shared<TokenList>();
  tl->Open = true;
  tl->Content.reserve(16);
  const std::u32string& runes = line.Runes;
  Chunk chunk;
  bool sq = false;
  bool dq = false;
  bool cont = true;
  auto flush = [&] {
    const bool r = Evaluate(chunk.Text(), *tl);
    chunk.Clear();
    return r;
  };

  for (size_t i = 0; i < runes.size(); ++i) {
    const char32_t ch = runes[i];
    // A true result means the character has been dealt with, hence the empty branch.
    if (CutSharedCharacter(chunk, ch, sq || dq, IsVarSuffix(ch, VarSuffixes), IsBreakingCharacter(ch), false, cont,
                           flush)) {
    } else if (IsQ(ch) && !dq) {
      // Only an opening quote cuts off the text before it; a closing one joins the chunk, which is
      // evaluated at a later cut or at the end of the line.
      if (!chunk.Empty() && !sq) flush();
      chunk.Append(ch);
      sq = !sq;
    } else if (!IsQQ(ch) || sq) {
      chunk.Append(ch);
      // A command is cut as soon as the chunk spells it, without waiting for a space: with let as
      // a command, LETA is cut after the T. The words in keepsGrowing wait, because longer
      // keywords begin with them.
      if (Commands.Content.contains(chunk.Lower()) && !keepsGrowing(chunk.Lower())) cont = flush();
    } else {
      // Three cases: an opening quote after other text, which is flushed first; a closing quote,
      // which completes the string and flushes it; and an opening quote with nothing before it.
      if (!chunk.Empty() && !dq) {
        flush();
        chunk.Append(ch);
      } else if (!chunk.Empty()) {
        chunk.Append(U'"');
        flush();
      } else {
        chunk.Append(ch);
      }
      dq = !dq;
    }

    if (!cont) {
      // PushRawText returns where it stopped, and the minus one offsets the loop's own ++i: with a
      // colon at 7, i becomes 6 and the next pass reads 7. The result is at least 1, so the
      // subtraction cannot wrap.
      i = PushRawText(*tl, runes, i + 1, false) - 1;  // the colon, if any, is cut next and starts a new statement
      chunk.Clear();
      cont = true;
    }
  }
  if (!chunk.Empty()) {
    // An unclosed string gets its missing quote, because Evaluate strips the first and last
    // characters of a string and would otherwise lose a letter.
    if (dq) chunk.Append(U'"');
    Evaluate(chunk.Text(), *tl);
  }
  // Done last, when token texts are final: Evaluate may still turn a "-" token into a negative
  // number.
  tl->CacheNumbers();
  return tl;
}

// Stores the text from that position on as one RAWTEXT token, even if empty, and returns the index
// of the colon that ended it, or the end of the line. The last token must already be the command,
// as it decides whether colons count.
size_t PushRawText(TokenList& tl, const std::u32string& runes, size_t from, bool trim) {
  const bool toEnd = tl.Size() > 0 && EqualFold(tl.Content.back()->Content, "rem");
  std::string raw;
  bool rawQuote = false;
  size_t j = from;
  for (; j < runes.size(); ++j) {
    // A colon inside double quotes belongs to the text, and after REM no colon ends it.
    if (runes[j] == U':' && !rawQuote && !toEnd) break;
    if (runes[j] == U'"') rawQuote = !rawQuote;
    utils::AppendUTF8(raw, runes[j]);
  }
  if (trim) {
    const size_t first = raw.find_first_not_of(' ');
    // Text of spaces only is handled apart, since substr would throw on npos. Tabs are kept.
    raw = first == std::string::npos ? std::string() : raw.substr(first, raw.find_last_not_of(' ') - first + 1);
  }
  tl.Push(NewToken(TokenType::RAWTEXT, std::move(raw)));
  return j;
}

namespace {

// An opening bracket of either kind of token: "(" "[" "{" alone, or a function or command name that ends in one.
bool Opens(const Token& t) {
  // The type is checked first, so a string that happens to end in "(" opens nothing.
  if (t.Type != TokenType::OBRACKET && t.Type != TokenType::FUNCTION && t.Type != TokenType::PLUSFUNCTION) return false;
  const char end = t.Content.empty() ? '\0' : t.Content.back();
  return end == '(' || end == '[' || end == '{';
}

// Tells whether the next word would begin an argument of a PLUSFUNCTION: right after its opening
// bracket, or after a comma that lies directly within it.
bool PieceOfCommandStarts(const TokenList& tl) {
  if (tl.Content.empty()) return false;
  const Token& last = *tl.Content.back();
  if (last.Type == TokenType::PLUSFUNCTION) return Opens(last);
  if (last.Type != TokenType::SEPARATOR || last.Content != ",") return false;
  int depth = 0;
  // Walks back from the token before the comma, with depth counting brackets closed further right.
  // In "@x{a,(b,c)," the ")" raises it to 1, the "(" returns it to 0, and "@x{" is then the
  // bracket the comma belongs to. In "@x{F(a," the walk meets "F(" first and the answer is false.
  for (size_t k = tl.Content.size() - 1; k-- > 0;) {
    const Token& t = *tl.Content[k];
    if (t.Type == TokenType::CBRACKET) {
      ++depth;
    } else if (Opens(t)) {
      if (depth == 0) return t.Type == TokenType::PLUSFUNCTION;
      --depth;
    } else if (depth == 0 && t.Type == TokenType::SEPARATOR && t.Content == ":") {
      return false;
    }
  }
  return false;
}

}  // namespace

// Returns the index of the "=" that follows a parameter name starting at that position, or 0 for
// none; a name has at least one letter, so 0 is never a real index. With "width=3" starting at 3
// the result is 8.
size_t NamedParameterAfter(const TokenList& tl, const std::u32string& runes, size_t at) {
  if (at >= runes.size() || !IsAlpha(runes[at])) return 0;
  size_t i = at + 1;
  while (i < runes.size() && (IsAlpha(runes[i]) || IsDigit(runes[i]))) ++i;
  while (i < runes.size() && IsWS(runes[i])) ++i;
  // "=<", "=>" and "==" compare.
  if (i >= runes.size() || runes[i] != U'=') return 0;
  if (i + 1 < runes.size() && (runes[i + 1] == U'=' || runes[i + 1] == U'<' || runes[i + 1] == U'>')) return 0;
  return PieceOfCommandStarts(tl) ? i : 0;
}

// Classifies one chunk; the first matching branch wins, so the order of the tests is part of the
// language. False is returned only for a command that takes no tokens, telling the caller to keep
// the following text raw. A chunk that fits no class adds nothing and returns true.
bool Dialect::Evaluate(std::string_view chunk, TokenList& tl) {
  if (chunk.empty()) return true;
  std::string lower;
  LowerInto(chunk, lower);
  // Some chunks change this previous token in place instead of adding one.
  Token* last = tl.Content.empty() ? nullptr : tl.Content.back().get();
  auto add = [&](TokenType type, std::string content) { tl.Push(NewToken(type, std::move(content))); };

  if (Functions.Content.contains(lower)) {
    add(TokenType::FUNCTION, Upper(chunk));
  } else if (DynaCommands.contains(lower)) {
    add(TokenType::DYNAMICKEYWORD, Upper(chunk));
  } else if (DynaFunctions.contains(lower)) {
    add(TokenType::DYNAMICFUNCTION, Upper(chunk));
  } else if (auto it = Commands.Content.find(lower); it != Commands.Content.end()) {
    add(TokenType::KEYWORD, Upper(chunk));
    return !(it->second && it->second->HasNoTokens());
  } else if (IsLogic(chunk)) {
    add(TokenType::LOGIC, std::string(chunk));
  } else if (IsFloat(chunk) || IsInteger(chunk)) {
    // Numbers are tested ahead of variable names, because IsVariableName accepts "10" too.
    const TokenType type = IsFloat(chunk) ? TokenType::NUMBER : TokenType::INTEGER;
    if (last && last->Type == TokenType::OPERATOR && last->Content == "-") {
      last->Type = type;
      last->Content = "-" + std::string(chunk);
    } else {
      add(type, std::string(chunk));
    }
  } else if (IsSeparator(chunk)) {
    add(TokenType::SEPARATOR, std::string(chunk));
  } else if (IsType(chunk)) {
    add(TokenType::TYPENAME, std::string(chunk));
  } else if (chunk == "(" || chunk == "[" || chunk == "{") {
    add(TokenType::OBRACKET, std::string(chunk));
  } else if (chunk == ")" || chunk == "]" || chunk == "}") {
    add(TokenType::CBRACKET, std::string(chunk));
  } else if (chunk == "+" || chunk == "-" || chunk == "/" || chunk == "*" || chunk == "^" || chunk == "&" ||
             chunk == "|" || chunk == "%" || chunk == "@") {
    add(TokenType::OPERATOR, std::string(chunk));
  } else if (chunk == "<" || chunk == ">" || chunk == "#") {
    if (last && last->Type == TokenType::ASSIGNMENT && last->Content == "=" && chunk != "#") {
      last->Content += chunk;
    } else if (last && last->Type == TokenType::COMPARITOR) {
      // Joins two-character comparisons that arrive as separate chunks: "<" and then ">" become
      // one "<>" token, as "<" and "=" become "<=" below.
      last->Content += chunk;
    } else {
      add(TokenType::COMPARITOR, std::string(chunk));
    }
  } else if (startsWith(chunk, '=')) {
    if (last && last->Type == TokenType::COMPARITOR && chunk == "=") {
      last->Content += "=";
    } else {
      add(TokenType::ASSIGNMENT, std::string(chunk));
    }
  } else if (IsVariableName(chunk, VarSuffixes)) {
    add(TokenType::VARIABLE, std::string(chunk));
  } else if (IsString(chunk)) {
    // The quotes are dropped here and TokenListAsString puts double quotes back. The size test
    // keeps a lone quote from wrapping the length below zero.
    add(TokenType::STRING, chunk.size() >= 2 ? std::string(chunk.substr(1, chunk.size() - 2)) : std::string());
  }
  return true;
}

// Cuts the list at each token of the same type and text, ignoring case, and drops those tokens.
// There is always at least one part, and neighbouring separators leave an empty one between them:
// A::B gives three.
types::TokenListArray Dialect::SplitOnToken(const TokenList& tokens, const Token& tok) {
  types::TokenListArray parts;
  parts.emplace_back();
  parts.back().Open = true;
  for (const auto& t : tokens.Content) {
    if (t && t->Type == tok.Type && EqualFold(t->Content, tok.Content)) {
      parts.emplace_back();
      parts.back().Open = true;
    } else {
      parts.back().Push(t);
    }
  }
  return parts;
}

// Adds a weight per opening bracket and subtracts it per closing one: 1 for round, 2 for square, 4
// for curly. A balanced list gives 0, and the weights keep "(" and "]" from cancelling out: they
// give -1.
int NetBracketCount(const TokenList& tokens) {
  int n = 0;
  for (const auto& t : tokens.Content) {
    if (!t) continue;
    const char first = t->Content.empty() ? '\0' : t->Content[0];
    switch (t->Type) {
      case TokenType::OBRACKET:
        n += first == '[' ? 2 : first == '{' ? 4 : 1;
        break;
      case TokenType::CBRACKET:
        n -= first == ']' ? 2 : first == '}' ? 4 : 1;
        break;
      case TokenType::FUNCTION:
        // Logo's reporter names are FUNCTION tokens without the "(" that the BASICs' names end in.
        if (!t->Content.empty() && t->Content.back() == '(') n += 1;
        break;
      case TokenType::PLUSFUNCTION:
        // The name carries its opening "{", so it weighs the same 4 that the closing "}" takes
        // away.
        n += 4;
        break;
      default:
        break;
    }
  }
  return n;
}

// Returns the index of the first "=" outside brackets, or -1: in A ( 1 = 2 ) = 3 the one at 3 is
// skipped and 6 is returned.
int FindAssignmentSymbol(const TokenList& tokens) {
  int depth = 0;
  for (int i = 0; i < tokens.Size(); ++i) {
    const auto& t = tokens.Content[static_cast<size_t>(i)];
    if (!t) continue;
    if (t->Type == TokenType::OBRACKET) {
      ++depth;
    } else if (t->Type == TokenType::CBRACKET) {
      --depth;
    } else if (t->Type == TokenType::ASSIGNMENT && depth == 0) {
      return i;
    }
  }
  return -1;
}

// Here function names count as opening brackets too, since their closing bracket is a token of its
// own: in PEEK( 1 ) = 2 the depth goes to 1 and back to 0, and the result is 3.
int FindAssignmentOutsideCalls(const TokenList& tokens) {
  int depth = 0;
  for (int i = 0; i < tokens.Size(); ++i) {
    const auto& t = tokens.Content[static_cast<size_t>(i)];
    if (!t) continue;
    switch (t->Type) {
      case TokenType::OBRACKET:
      case TokenType::FUNCTION:
      case TokenType::PLUSFUNCTION: ++depth; break;
      case TokenType::CBRACKET: --depth; break;
      case TokenType::ASSIGNMENT:
        if (depth == 0) return i;
        break;
      default: break;
    }
  }
  return -1;
}

std::string TokenListAsString(const TokenList& tokens) {
  std::string out;
  for (size_t i = 0; i < tokens.Content.size(); ++i) {
    const auto& t = tokens.Content[i];
    // The space is added before the null check, so a null token still leaves its gap.
    if (i > 0) out += ' ';
    if (!t) continue;
    switch (t->Type) {
      case TokenType::STRING:
        out += '"' + t->Content + '"';
        break;
      case TokenType::KEYWORD:
      case TokenType::FUNCTION:
      case TokenType::DYNAMICKEYWORD:
        out += Upper(t->Content);
        break;
      default:
        out += t->Content;
    }
  }
  return out;
}

}  // namespace kestrodyn::dialect
