// The speaker idioms of the two BASICs and the tone line that replaces them.
#include "core/dialect/speaker_loop_matcher.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "core/dialect/token_classes.h"
#include "core/types/statement.h"
#include "core/types/token.h"
#include "utils/number.h"

namespace kestrodyn::dialect {

namespace {

using types::TokenList;
using types::TokenPtr;
using types::TokenType;
using SpeakerTokens = types::TokenVector;

// The click loop's tone: 6 ms a pass. The click sum's: 8 ms a read.
constexpr int64_t kLoopPitch = 86;
constexpr int64_t kLoopMsPerPass = 6;
constexpr int64_t kSumPitch = 66;
constexpr int64_t kSumMsPerRead = 8;
constexpr size_t kNoSpeakerMatch = std::numeric_limits<size_t>::max();

bool IsTokenOf(const TokenPtr& t, TokenType type, std::string_view text) {
  return t && t->Type == type && t->Content == text;
}
bool IsKeywordToken(const TokenPtr& t, std::string_view word) {
  return t && t->Type == TokenType::KEYWORD && EqualFold(t->Content, word);
}
// A plain numeric variable: letters only, no digits and no type suffix.
bool IsLetterName(const TokenPtr& t) {
  return t && t->Type == TokenType::VARIABLE && !t->Content.empty() &&
         std::all_of(t->Content.begin(), t->Content.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}
bool IsDigitsToken(const TokenPtr& t) {
  return t && t->Type == TokenType::NUMBER && !t->Content.empty() &&
         std::all_of(t->Content.begin(), t->Content.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The tokens of the speaker read PEEK(-16336) at i: 4 where the minus is an operator, 3 where the tokenizer keeps
// it with the number; 0 for no read.
size_t SpeakerReadAt(const SpeakerTokens& c, size_t i) {
  if (i >= c.size() || !IsTokenOf(c[i], TokenType::FUNCTION, "PEEK(")) return 0;
  if (i + 3 <= c.size() && IsTokenOf(c[i + 1], TokenType::NUMBER, "-16336") &&
      IsTokenOf(c[i + 2], TokenType::CBRACKET, ")"))
    return 3;
  if (i + 4 <= c.size() && IsTokenOf(c[i + 1], TokenType::OPERATOR, "-") &&
      IsTokenOf(c[i + 2], TokenType::NUMBER, "16336") && IsTokenOf(c[i + 3], TokenType::CBRACKET, ")"))
    return 4;
  return 0;
}

// A FOR bound in decimal (a leading zero is no octal mark), clamped to the 32-bit range.
int64_t LoopBound(const std::string& digits) {
  int64_t v = 0;
  for (const char c : digits) {
    v = v * 10 + (c - '0');
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return v;
}

// Where the statement's own work starts: after the last THEN of an IF that opens it, else at 0; kNoSpeakerMatch
// for an IF without THEN.
size_t AfterOpeningIf(const SpeakerTokens& c) {
  if (c.empty() || !IsKeywordToken(c[0], "if")) return 0;
  for (size_t i = c.size(); i-- > 1;)
    if (IsKeywordToken(c[i], "then")) return i + 1;
  return kNoSpeakerMatch;
}

// V = read, then any number of "+ read" or "- read", and nothing else; the count of reads, 0 for no sum.
size_t SumReads(const SpeakerTokens& c, size_t b) {
  if (c.size() < b + 3 || !IsLetterName(c[b]) || !IsTokenOf(c[b + 1], TokenType::ASSIGNMENT, "=")) return 0;
  size_t i = b + 2, reads = 0;
  for (;;) {
    const size_t n = SpeakerReadAt(c, i);
    if (n == 0) return 0;
    ++reads;
    i += n;
    if (i == c.size()) return reads;
    if (!IsTokenOf(c[i], TokenType::OPERATOR, "+") && !IsTokenOf(c[i], TokenType::OPERATOR, "-")) return 0;
    ++i;
  }
}

size_t CountSpeakerReads(const SpeakerTokens& c) {
  size_t n = 0;
  for (size_t i = 0; i < c.size();) {
    const size_t k = SpeakerReadAt(c, i);
    n += k ? 1 : 0;
    i += k ? k : 1;
  }
  return n;
}

struct ClickLoop {
  size_t at = 0;    // the FOR statement; the read and the NEXT follow it
  size_t body = 0;  // where FOR starts within it
  std::string variable;
  int64_t start = 0;
  int64_t end = 0;
};

class SpeakerMatcher {
 public:
  SpeakerMatcher(const types::TokenListArray& statements, const SpeakerLoopRules& rules)
      : statements_(statements), rules_(rules) {}

  // The last click loop of the line.
  std::optional<ClickLoop> SimpleLoop() const {
    for (size_t k = count(); k-- > 0;)
      if (auto loop = loopAt(k)) return loop;
    return std::nullopt;
  }

  struct Sum {
    size_t at = 0, body = 0, reads = 0;
  };
  // The last statement that is a click sum, outside a FOR loop opened on the line unless the rules allow it.
  std::optional<Sum> AddSub() const {
    std::optional<Sum> found;
    int open = 0;
    std::vector<std::string> loopNames;  // of every FOR so far on the line
    for (size_t k = 0; k < count(); ++k) {
      const SpeakerTokens& c = at(k);
      const size_t b = AfterOpeningIf(c);
      if (b == kNoSpeakerMatch || b >= c.size()) continue;
      if (IsKeywordToken(c[b], "for")) {
        ++open;
        if (b + 1 < c.size() && c[b + 1]) loopNames.push_back(c[b + 1]->Content);
      } else if (IsKeywordToken(c[b], "next")) {
        const auto vars = std::count_if(c.begin() + static_cast<std::ptrdiff_t>(b), c.end(),
                                        [](const TokenPtr& t) { return IsTokenOf(t, TokenType::SEPARATOR, ","); });
        open = std::max<int>(0, open - 1 - static_cast<int>(vars));
      } else if (open == 0 || rules_.SumInsideLoop) {
        // A read into a loop's own variable changes the loop: that one stays as typed.
        const auto ownsLoop = [&](const std::string& n) { return EqualFold(n, c[b]->Content); };
        if (const size_t reads = SumReads(c, b); reads && std::none_of(loopNames.begin(), loopNames.end(), ownsLoop))
          found = Sum{.at = k, .body = b, .reads = reads};
      }
    }
    return found;
  }

 private:
  size_t count() const { return statements_.size(); }
  const SpeakerTokens& at(size_t k) const { return statements_[k].Content; }

  std::optional<ClickLoop> loopAt(size_t k) const {
    if (k + 2 >= count()) return std::nullopt;
    const SpeakerTokens& f = at(k);
    const size_t b = AfterOpeningIf(f);
    if (b == kNoSpeakerMatch || (b > 0 && !rules_.LoopAfterIf) || f.size() != b + 6) return std::nullopt;
    if (!IsKeywordToken(f[b], "for") || !IsLetterName(f[b + 1]) || !IsTokenOf(f[b + 2], TokenType::ASSIGNMENT, "=") ||
        !IsDigitsToken(f[b + 3]) || !IsKeywordToken(f[b + 4], "to") || !IsDigitsToken(f[b + 5]))
      return std::nullopt;
    const std::string& variable = f[b + 1]->Content;
    // The body assigns the read to another variable: one that is the loop's own would change the loop.
    const SpeakerTokens& r = at(k + 1);
    if (r.size() < 3 || !IsLetterName(r[0]) || !IsTokenOf(r[1], TokenType::ASSIGNMENT, "=") ||
        SpeakerReadAt(r, 2) + 2 != r.size() || EqualFold(r[0]->Content, variable))
      return std::nullopt;
    // A NEXT of another variable would end an outer loop, not this one.
    const SpeakerTokens& n = at(k + 2);
    if (n.empty() || n.size() > 2 || !IsKeywordToken(n[0], "next")) return std::nullopt;
    if (n.size() == 2 && (!IsLetterName(n[1]) || !EqualFold(n[1]->Content, variable))) return std::nullopt;
    return ClickLoop{.at = k,
                     .body = b,
                     .variable = variable,
                     .start = LoopBound(f[b + 3]->Content),
                     .end = LoopBound(f[b + 5]->Content)};
  }

  const types::TokenListArray& statements_;
  const SpeakerLoopRules& rules_;
};

void AddSpeakerStatement(types::Line& line, SpeakerTokens tokens) {
  if (tokens.empty()) return;
  TokenList tl;
  tl.Content = std::move(tokens);
  line.Push(types::Statement(std::move(tl)));
}

// A NUMBER token with its value cached, as a stored line's; the value is known, so its text is not parsed again.
TokenPtr SpeakerNumber(int64_t v) {
  TokenPtr t = types::NewToken(TokenType::NUMBER, utils::IntToStr(v));
  t->Number = static_cast<double>(v);
  t->HasNumber = true;
  return t;
}

}  // namespace

std::optional<types::Line> RewriteSpeakerLine(types::TokenListArray statements, const SpeakerLoopRules& rules,
                                              const std::string& toneCommand) {
  // Without the tone command the replacement could not run; the line stays as it is.
  if (toneCommand.empty()) return std::nullopt;
  const SpeakerMatcher matcher(statements, rules);
  size_t first = 0, last = 0, body = 0;  // the idiom's statements, and where its work starts in the first
  int64_t pitch = 0, duration = 0;
  const std::optional<ClickLoop> loop = matcher.SimpleLoop();
  if (loop) {
    first = loop->at;
    last = loop->at + 2;
    body = loop->body;
    pitch = kLoopPitch;
    // A loop whose end is below its start still runs once.
    duration = kLoopMsPerPass * std::max<int64_t>(loop->end - loop->start + 1, 1);
  } else if (const auto sum = matcher.AddSub()) {
    first = last = sum->at;
    body = sum->body;
    pitch = kSumPitch;
    size_t reads = sum->reads;
    if (rules.CountLineReads) {
      reads = 0;
      for (const TokenList& s : statements) reads += CountSpeakerReads(s.Content);
    }
    duration = kSumMsPerRead * static_cast<int64_t>(reads);
  } else {
    return std::nullopt;
  }

  types::Line line;
  // Each statement is read once more, here, so its tokens move.
  for (size_t k = 0; k < first; ++k) AddSpeakerStatement(line, std::move(statements[k].Content));
  SpeakerTokens& opening = statements[first].Content;
  SpeakerTokens toneStatement(std::make_move_iterator(opening.begin()),
                              std::make_move_iterator(opening.begin() + static_cast<std::ptrdiff_t>(body)));
  toneStatement.insert(toneStatement.end(),
                       {types::NewToken(TokenType::PLUSFUNCTION, toneCommand), SpeakerNumber(pitch),
                        types::NewToken(TokenType::SEPARATOR, ","), SpeakerNumber(duration),
                        types::NewToken(TokenType::CBRACKET, "}")});
  AddSpeakerStatement(line, std::move(toneStatement));
  // The loop variable ends where NEXT would leave it: one past the last pass.
  if (loop) {
    const int64_t after = std::max(loop->start, loop->end) + 1;
    AddSpeakerStatement(line, {types::NewToken(TokenType::VARIABLE, loop->variable),
                               types::NewToken(TokenType::ASSIGNMENT, "="),
                               types::NewToken(TokenType::NUMBER, utils::IntToStr(after))});
  }
  for (size_t k = last + 1; k < statements.size(); ++k) AddSpeakerStatement(line, std::move(statements[k].Content));
  return line;
}

}  // namespace kestrodyn::dialect
