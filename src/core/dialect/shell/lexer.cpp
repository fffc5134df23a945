// The shell's lexer: a line cut into lexemes, each classified into a token.
// A command word is cut off as soon as its last character is read (catalog
// is cat and alog), except for words that begin longer ones.
#include <string>

#include "core/dialect/chunk.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/commander.h"
#include "utils/utf8.h"

namespace kestrodyn::shell {

using dialect::EqualFold;
using dialect::Lower;
using dialect::Upper;
using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenType;

namespace {

// Commands that begin longer words: they keep collecting characters.
bool keepsGrowing(std::string_view lower) {
  return lower == "go" || lower == "to" || lower == "on" || lower == "hgr" || lower == "at" || lower == "text";
}

bool isDigitByte(char c) { return c >= '0' && c <= '9'; }

// A "+" or "-" that is the sign of an exponent: 1e-5.
bool exponentSign(const std::string& chunk) {
  const size_t n = chunk.size();
  return n >= 2 && isDigitByte(chunk[0]) && (chunk[n - 1] == 'e' || chunk[n - 1] == 'E') && isDigitByte(chunk[n - 2]);
}

// The text without its first and last character (characters, not bytes).
std::string unquote(std::string_view lexeme) {
  std::u32string runes = utils::DecodeUTF8(lexeme);
  if (runes.size() < 2) return {};
  return utils::EncodeUTF8(std::u32string_view(runes).substr(1, runes.size() - 2));
}

// Nothing but a line number before the word: it is the statement's command.
bool startsStatement(const TokenList& tl) {
  const size_t n = tl.Content.size();
  if (n == 0) return true;
  const Token& last = *tl.Content.back();
  return (last.Type == TokenType::SEPARATOR && last.Content == ":") || (n == 1 && last.Type == TokenType::NUMBER);
}

// A file command's arguments are the words typed, up to a colon outside quotes: blanks and commas part them, quotes
// group the characters between them (the quotes dropped). Each word is a STRING, a comma between two.
size_t pushWords(TokenList& tl, const std::u32string& runes, size_t from) {
  std::u32string word;
  bool have = false;
  bool first = true;
  const auto end = [&] {
    if (!have) return;
    if (!first) tl.Push(NewToken(TokenType::SEPARATOR, ","));
    tl.Push(NewToken(TokenType::STRING, utils::EncodeUTF8(word)));
    word.clear();
    have = false;
    first = false;
  };
  size_t i = from;
  for (char32_t quote = 0; i < runes.size(); ++i) {
    const char32_t ch = runes[i];
    if (quote) {
      if (ch == quote) {
        quote = 0;
      } else {
        word += ch;
      }
    } else if (ch == U'"' || ch == U'\'') {
      quote = ch;
      have = true;
    } else if (ch == U':') {
      break;
    } else if (ch == U',' || dialect::IsWS(ch)) {
      end();
    } else {
      word += ch;
      have = true;
    }
  }
  end();
  return i;
}

}  // namespace

bool DialectShell::IsBreakingCharacter(char32_t ch) {
  static constexpr std::string_view kBreaking = " \r\n\t+-*^([]){}=:,;<>?";
  return ch < 0x80 && kBreaking.find(static_cast<char>(ch)) != std::string_view::npos;
}

types::TokenListPtr DialectShell::Tokenize(const runestring::RuneString& line) {
  auto tl = std::make_shared<TokenList>();
  tl->Open = true;
  const std::u32string& runes = line.Runes;
  dialect::Chunk chunk;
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
    const bool joins = (ch == U'+' || ch == U'-') && exponentSign(chunk.Text());
    if (dialect::CutSharedCharacter(chunk, ch, sq || dq, dialect::IsVarSuffix(ch, VarSuffixes),
                                    IsBreakingCharacter(ch), joins, cont, flush)) {
    } else if (ch == U'\'' && !dq) {
      if (!chunk.Empty() && !sq) cont = flush();
      sq = !sq;
      chunk.Append(ch);
    } else if (ch == U'"' && !sq) {
      if (dq) {
        chunk.Append(ch);
        cont = flush();
        dq = false;
      } else {
        if (!chunk.Empty()) cont = flush();
        chunk.Append(ch);
        dq = true;
      }
    } else {
      chunk.Append(ch);
      if (Commands.Content.contains(chunk.Lower()) && !keepsGrowing(chunk.Lower())) {
        const bool words = TakesFileWords(chunk.Lower()) && startsStatement(*tl);
        cont = flush();
        if (words) {
          i = pushWords(*tl, runes, i + 1) - 1;
          continue;
        }
      }
    }

    if (!cont) {
      // The rest of the statement is the command's raw text.
      i = dialect::PushRawText(*tl, runes, i + 1, true) - 1;
      chunk.Clear();
      cont = true;
    }
  }
  if (!chunk.Empty()) {
    if (dq) chunk.Append(U'"');
    Evaluate(chunk.Text(), *tl);
  }
  tl->CacheNumbers();
  return tl;
}

bool DialectShell::Evaluate(std::string_view lexeme, TokenList& tl) {
  if (lexeme.empty()) return true;
  const std::string lower = Lower(lexeme);
  Token* last = tl.Content.empty() ? nullptr : tl.Content.back().get();
  auto add = [&](TokenType type, std::string content) { tl.Push(NewToken(type, std::move(content))); };
  const std::string text(lexeme);

  if (Functions.Content.contains(lower)) {
    add(TokenType::FUNCTION, Upper(lexeme));
  } else if (DynaCommands.contains(lower)) {
    add(TokenType::DYNAMICKEYWORD, Upper(lexeme));
  } else if (DynaFunctions.contains(lower)) {
    add(TokenType::DYNAMICFUNCTION, Upper(lexeme));
  } else if (auto it = Commands.Content.find(lower); it != Commands.Content.end()) {
    add(TokenType::KEYWORD, Upper(lexeme));
    return !(it->second && it->second->HasNoTokens());
  } else if (dialect::IsLogic(lexeme)) {
    add(TokenType::LOGIC, text);
  } else if (dialect::IsFloat(lexeme)) {
    if (last && last->Type == TokenType::OPERATOR && last->Content == "-") {
      last->Type = TokenType::NUMBER;
      last->Content = "-" + text;
    } else {
      add(TokenType::NUMBER, text);
    }
  } else if (lexeme == ";" || lexeme == "," || lexeme == ":") {
    if (lexeme == ":" && last && (EqualFold(last->Content, "himem") || EqualFold(last->Content, "lomem"))) {
      last->Content += ":";
      last->Type = TokenType::KEYWORD;
    } else {
      add(TokenType::SEPARATOR, text);
    }
  } else if (dialect::IsType(lexeme)) {
    add(TokenType::TYPENAME, text);
  } else if (lexeme == "(" || lexeme == "[" || lexeme == "{") {
    // A name directly before its bracket joins it: abs( is a function call,
    // dos.cp{ an extension command, int( the function beside the command.
    if (last && (last->Type == TokenType::VARIABLE || (last->Type == TokenType::KEYWORD && lexeme == "("))) {
      const std::string joined = Lower(last->Content) + text;
      if (Functions.Content.contains(joined)) {
        last->Content += text;
        last->Type = TokenType::FUNCTION;
        return true;
      }
      if (last->Type == TokenType::VARIABLE) {
        const auto found = PlusFunctions.GetFunctionByNameContext(CurrentNameSpace, joined);
        if (found.Ok && found.Function) {
          last->Content += text;
          last->Type = TokenType::PLUSFUNCTION;
          return true;
        }
      }
    }
    add(TokenType::OBRACKET, text);
  } else if (lexeme == ")" || lexeme == "]" || lexeme == "}") {
    add(TokenType::CBRACKET, text);
  } else if (lexeme == "+" || lexeme == "-" || lexeme == "/" || lexeme == "*" || lexeme == "^" || lexeme == "&" ||
             lexeme == "|" || lexeme == "%" || lexeme == "@") {
    add(TokenType::OPERATOR, text);
  } else if (lexeme == "<" || lexeme == ">" || lexeme == "#") {
    if (last && last->Type == TokenType::ASSIGNMENT && last->Content == "=" && lexeme != "#") {
      last->Content += text;
    } else if (last && last->Type == TokenType::COMPARITOR) {
      last->Content += text;
    } else {
      add(TokenType::COMPARITOR, text);
    }
  } else if (lexeme == "=") {
    if (last && last->Type == TokenType::COMPARITOR) {
      last->Content += "=";
    } else {
      add(TokenType::ASSIGNMENT, text);
    }
  } else if (dialect::IsVariableName(lexeme, VarSuffixes)) {
    add(TokenType::VARIABLE, text);
  } else if (dialect::IsPlusVariableName(lexeme)) {
    add(TokenType::PLUSVAR, text);
  } else if (lexeme[0] == '"' || lexeme[0] == '\'') {
    add(TokenType::STRING, unquote(lexeme));
  } else {
    add(TokenType::STRING, text);
  }
  return true;
}

}  // namespace kestrodyn::shell
