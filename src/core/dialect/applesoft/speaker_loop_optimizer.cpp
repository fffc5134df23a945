// The speaker-loop optimizer: a stored line that clicks the speaker in a FOR loop, or in a sum of speaker reads, runs
// until the next RUN as a line that plays one tone of the same length through @audio.tone.
//
// A line is matched statement by statement, never across a statement's edge, so what the replacement leaves out is
// exactly the idiom: the statements before and after it run as typed, and an IF that opens the idiom's statement
// keeps the tone under its condition. A line that does not fit stays as it is; that is always correct.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/token_classes.h"
#include "core/types/line.h"
#include "core/types/statement.h"
#include "core/types/token.h"
#include "fmt/kfmt.h"
#include "runestring/rune_string.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

namespace {

using types::TokenList;
using types::TokenPtr;
using types::TokenType;
using Tokens = std::vector<TokenPtr>;

// The click loop's tone: 6 ms a pass. The click sum's: 8 ms a read.
constexpr int64_t kLoopPitch = 86;
constexpr int64_t kLoopMsPerPass = 6;
constexpr int64_t kSumPitch = 66;
constexpr int64_t kSumMsPerRead = 8;
// The tokens of PEEK(-16336): the function, the minus, the address, the bracket.
constexpr size_t kReadTokens = 4;
constexpr size_t kNoMatch = std::numeric_limits<size_t>::max();

bool Is(const TokenPtr& t, TokenType type, std::string_view text) { return t && t->Type == type && t->Content == text; }
bool IsKeyword(const TokenPtr& t, std::string_view word) {
  return t && t->Type == TokenType::KEYWORD && dialect::EqualFold(t->Content, word);
}
// A plain numeric variable: letters only, no digits and no type suffix.
bool IsLetterName(const TokenPtr& t) {
  return t && t->Type == TokenType::VARIABLE && !t->Content.empty() &&
         std::all_of(t->Content.begin(), t->Content.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}
bool IsDigits(const TokenPtr& t) {
  return t && t->Type == TokenType::NUMBER && !t->Content.empty() &&
         std::all_of(t->Content.begin(), t->Content.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsSpeakerRead(const Tokens& c, size_t i) {
  return i + kReadTokens <= c.size() && Is(c[i], TokenType::FUNCTION, "PEEK(") &&
         Is(c[i + 1], TokenType::OPERATOR, "-") && Is(c[i + 2], TokenType::NUMBER, "16336") &&
         Is(c[i + 3], TokenType::CBRACKET, ")");
}

// A FOR bound in decimal (a leading zero is no octal mark), clamped to the 32-bit range.
int64_t Bound(const std::string& digits) {
  int64_t v = 0;
  for (const char c : digits) {
    v = v * 10 + (c - '0');
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return v;
}

// Where the statement's own work starts: after the last THEN of an IF that opens it, else at 0; kNoMatch for an IF
// without THEN.
size_t AfterOpenIf(const Tokens& c) {
  if (c.empty() || !IsKeyword(c[0], "if")) return 0;
  for (size_t i = c.size(); i-- > 1;)
    if (IsKeyword(c[i], "then")) return i + 1;
  return kNoMatch;
}

// The line begins with an IF whose THEN part holds a further statement.
bool MultipleIF(const Tokens& c) {
  if (c.empty() || !IsKeyword(c[0], "if")) return false;
  size_t then = 1;
  while (then < c.size() && !IsKeyword(c[then], "then")) ++then;
  if (then < 2) return false;
  for (size_t i = then + 2; i + 1 < c.size(); ++i)
    if (Is(c[i], TokenType::SEPARATOR, ":")) return true;
  return false;
}

struct ClickLoop {
  size_t at = 0;    // the FOR statement; the read and the NEXT follow it
  size_t body = 0;  // where FOR starts within it
  std::string variable;
  int64_t start = 0;
  int64_t end = 0;
};

class Matcher {
 public:
  explicit Matcher(const types::TokenListArray& statements) : statements_(statements) {}

  // The last click loop of the line.
  std::optional<ClickLoop> SimpleLoop() const {
    for (size_t k = count(); k-- > 0;)
      if (auto loop = loopAt(k)) return loop;
    return std::nullopt;
  }

  // The last statement that is a click sum outside a FOR loop opened on the line, with where its assignment starts.
  std::optional<std::pair<size_t, size_t>> AddSub() const {
    std::optional<std::pair<size_t, size_t>> found;
    int open = 0;
    for (size_t k = 0; k < count(); ++k) {
      const Tokens& c = at(k);
      const size_t b = AfterOpenIf(c);
      if (b == kNoMatch || b >= c.size()) continue;
      if (IsKeyword(c[b], "for")) {
        ++open;
      } else if (IsKeyword(c[b], "next")) {
        const auto vars = std::count_if(c.begin() + static_cast<std::ptrdiff_t>(b), c.end(),
                                        [](const TokenPtr& t) { return Is(t, TokenType::SEPARATOR, ","); });
        open = std::max<int>(0, open - 1 - static_cast<int>(vars));
      } else if (open == 0 && isSum(c, b)) {
        found = std::pair{k, b};
      }
    }
    return found;
  }

 private:
  size_t count() const { return statements_.size(); }
  const Tokens& at(size_t k) const { return statements_[k].Content; }

  std::optional<ClickLoop> loopAt(size_t k) const {
    if (k + 2 >= count()) return std::nullopt;
    const Tokens& f = at(k);
    const size_t b = AfterOpenIf(f);
    if (b == kNoMatch || f.size() != b + 6) return std::nullopt;
    if (!IsKeyword(f[b], "for") || !IsLetterName(f[b + 1]) || !Is(f[b + 2], TokenType::ASSIGNMENT, "=") ||
        !IsDigits(f[b + 3]) || !IsKeyword(f[b + 4], "to") || !IsDigits(f[b + 5]))
      return std::nullopt;
    const std::string& variable = f[b + 1]->Content;
    // The body assigns the read to another variable: one that is the loop's own would change the loop.
    const Tokens& r = at(k + 1);
    if (r.size() != 2 + kReadTokens || !IsLetterName(r[0]) || !Is(r[1], TokenType::ASSIGNMENT, "=") ||
        !IsSpeakerRead(r, 2) || r[0]->Content == variable)
      return std::nullopt;
    // A NEXT of another variable would end an outer loop, not this one.
    const Tokens& n = at(k + 2);
    if (n.empty() || n.size() > 2 || !IsKeyword(n[0], "next")) return std::nullopt;
    if (n.size() == 2 && (!IsLetterName(n[1]) || n[1]->Content != variable)) return std::nullopt;
    return ClickLoop{
        .at = k, .body = b, .variable = variable, .start = Bound(f[b + 3]->Content), .end = Bound(f[b + 5]->Content)};
  }

  // V = read, then any number of "+ read" or "- read", and nothing else.
  static bool isSum(const Tokens& c, size_t b) {
    if (c.size() < b + 2 + kReadTokens || !IsLetterName(c[b]) || !Is(c[b + 1], TokenType::ASSIGNMENT, "=") ||
        !IsSpeakerRead(c, b + 2))
      return false;
    for (size_t i = b + 2 + kReadTokens; i < c.size(); i += 1 + kReadTokens) {
      if (!Is(c[i], TokenType::OPERATOR, "+") && !Is(c[i], TokenType::OPERATOR, "-")) return false;
      if (!IsSpeakerRead(c, i + 1)) return false;
    }
    return true;
  }

  const types::TokenListArray& statements_;
};

size_t CountReads(const Tokens& c) {
  size_t n = 0;
  for (size_t i = 0; i < c.size();) {
    if (IsSpeakerRead(c, i)) {
      ++n;
      i += kReadTokens;
    } else {
      ++i;
    }
  }
  return n;
}

void AddStatement(types::Line& line, Tokens tokens) {
  if (tokens.empty()) return;
  TokenList tl;
  tl.Content = std::move(tokens);
  line.Push(types::Statement(std::move(tl)));
}

}  // namespace

void DialectApplesoft::CheckOptimize(int64_t lno, const std::string& s, types::Algorithm& a) {
  // Most lines neither read the speaker nor begin with IF: they cost no tokenizer run.
  if (s.find("PEEK(") == std::string::npos && !(s.size() >= 2 && dialect::EqualFold(s.substr(0, 2), "if"))) return;
  const types::TokenListPtr all = Tokenize(runestring::Cast(s));
  if (!all) return;
  if (MultipleIF(all->Content)) {
    kfmt::Printf("Multiple IF at line %d...\n", lno);
    return;
  }
  const types::TokenListArray statements = SplitOnToken(*all, *types::NewToken(TokenType::SEPARATOR, ":"));
  const Matcher matcher(statements);

  size_t first = 0, last = 0, body = 0;  // the idiom's statements, and where its work starts in the first
  int64_t pitch = 0, duration = 0;
  std::optional<ClickLoop> loop = matcher.SimpleLoop();
  if (loop) {
    first = loop->at;
    last = loop->at + 2;
    body = loop->body;
    pitch = kLoopPitch;
    // A loop whose end is below its start still runs once.
    duration = kLoopMsPerPass * std::max<int64_t>(loop->end - loop->start + 1, 1);
  } else if (auto sum = matcher.AddSub()) {
    first = last = sum->first;
    body = sum->second;
    pitch = kSumPitch;
    duration = kSumMsPerRead * static_cast<int64_t>(CountReads(all->Content));
  } else {
    return;
  }

  const types::TokenListPtr tone =
      Tokenize(runestring::Cast("@audio.tone{" + utils::IntToStr(pitch) + "," + utils::IntToStr(duration) + "}"));
  // Without the tone command the replacement could not run; the line stays as it is.
  if (!tone || tone->Size() == 0 || tone->Content[0]->Type != TokenType::PLUSFUNCTION) return;

  types::Line line;
  for (size_t k = 0; k < first; ++k) AddStatement(line, statements[k].Content);
  const Tokens& opening = statements[first].Content;
  Tokens toneStatement(opening.begin(), opening.begin() + static_cast<std::ptrdiff_t>(body));
  toneStatement.insert(toneStatement.end(), tone->Content.begin(), tone->Content.end());
  AddStatement(line, std::move(toneStatement));
  // The loop variable ends where NEXT would leave it: one past the last pass.
  if (loop) {
    const int64_t after = std::max(loop->start, loop->end) + 1;
    AddStatement(line,
                 {types::NewToken(TokenType::VARIABLE, loop->variable), types::NewToken(TokenType::ASSIGNMENT, "="),
                  types::NewToken(TokenType::NUMBER, utils::IntToStr(after))});
  }
  for (size_t k = last + 1; k < statements.size(); ++k) AddStatement(line, statements[k].Content);
  // The line table only: the caller looks replacements up by number.
  (*a.C)[lno] = std::move(line);
}

}  // namespace kestrodyn::applesoft
