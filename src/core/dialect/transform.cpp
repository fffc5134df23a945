// Renumbering with jump targets, and taking lines apart into one statement
// per line.
#include "core/dialect/transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"

namespace kestrodyn::dialect {

using types::Algorithm;
using types::Line;
using types::NewToken;
using types::Statement;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

bool IsKeyword(const TokenPtr& t, std::string_view word) {
  return t && t->Type == TokenType::KEYWORD && EqualFold(t->Content, word);
}

bool IsLineNumber(const TokenPtr& t) { return t && (t->Type == TokenType::NUMBER || t->Type == TokenType::INTEGER); }

// Whether start + (count - 1) x step stays a valid line number.
bool Fits(int64_t count, int64_t start, int64_t step) {
  // Testing the step first keeps the division below from dividing by zero, and dividing the room
  // left above start avoids a product that could itself overflow.
  if (step < 1 || start < 0) return false;
  if (count < 2) return true;
  return count - 1 <= (std::numeric_limits<int64_t>::max() - start) / step;
}

// The line a whole-number token names, if it is one.
bool WholeNumber(const TokenPtr& t, int64_t& out) {
  // The bound of 9.2e18 lies just under 2^63, so the cast to int64_t is always defined. Fractions,
  // infinities and NaN name no line, and out is left untouched for them.
  const double v = t->AsNumeric();
  if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) >= 9.2e18) return false;
  out = static_cast<int64_t>(v);
  return true;
}

// Once GOTO or GOSUB is seen, every later number in the statement counts as a target, which covers
// lists such as ON X GOTO 10,20,30. After THEN or ELSE only the very next token does. With 10
// becoming 100, IF A = 10 THEN 10 turns into IF A = 10 THEN 100: the compared 10 stays. A target
// that names no existing line is kept as written.
void RewriteTargets(Statement& st, const std::unordered_map<int64_t, int64_t>& renumbered) {
  bool afterJump = false;
  for (size_t i = 0; i < st.Content.size(); ++i) {
    const TokenPtr& t = st.Content[i];
    if (!t) continue;
    if (IsKeyword(t, "goto") || IsKeyword(t, "gosub")) {
      afterJump = true;
      continue;
    }
    const bool afterBranch = i > 0 && (IsKeyword(st.Content[i - 1], "then") || IsKeyword(st.Content[i - 1], "else"));
    if (!IsLineNumber(t) || !(afterJump || afterBranch)) continue;
    int64_t old = 0;
    if (!WholeNumber(t, old)) continue;
    const auto it = renumbered.find(old);
    if (it != renumbered.end()) st.Content.set(i, NewToken(t->Type, std::to_string(it->second)));
  }
}

Line Alone(Statement st) {
  Line l;
  l.Push(std::move(st));
  return l;
}

Statement Made(TokenList tokens) {
  tokens.Open = false;
  return Statement(std::move(tokens));
}

}  // namespace

// Two passes are needed because a jump may go forward: the whole old-to-new table must exist
// before the first statement is rewritten. Both passes walk the same keys, so the at() lookup
// always finds its number. When the numbers do not fit, the program comes back as it was, without
// Changed being set here.
Algorithm RenumberProgram(const Algorithm& code, int64_t start, int64_t step) {
  if (!Fits(code.Size(), start, step)) return code;
  std::unordered_map<int64_t, int64_t> renumbered;
  int64_t k = 0;
  for (const auto& [number, line] : *code.C) renumbered[number] = start + k++ * step;
  Algorithm out;
  for (const auto& [number, line] : *code.C) {
    Line copy = line;
    for (auto& st : copy) RewriteTargets(st, renumbered);
    out.Put(renumbered.at(number), std::move(copy));
  }
  out.Changed = true;
  return out;
}

Algorithm DecolonProgram(Dialect& base, const Algorithm& code, int64_t start, int64_t step, bool ifToSub) {
  size_t longest = 1;
  for (const auto& [number, line] : *code.C) longest = std::max(longest, line.size());
  // Room for every statement of a line before the next, and for every block.
  const int64_t spacing = 100 * static_cast<int64_t>((longest + 99) / 100);
  // The lines, then at most one block of two spacings for each.
  if (!Fits(3 * static_cast<int64_t>(code.Size()) + 2, spacing, spacing)) return code;
  Algorithm numbered = RenumberProgram(code, spacing, spacing);
  int64_t high = numbered.GetHighIndex();

  const auto then = NewToken(TokenType::KEYWORD, "then");
  Algorithm out;
  for (const auto& [n, line] : *numbered.C) {
    // A line of one statement is copied as it stands, so an IF alone on its line never gets a
    // block.
    if (line.size() < 2) {
      out.Put(n, line);
      continue;
    }
    for (size_t i = 0; i < line.size(); ++i) {
      const Statement& st = line[i];
      const bool isIf = ifToSub && !st.Content.empty() && IsKeyword(st.Content[0], "if");
      if (!isIf) {
        out.Put(n + static_cast<int64_t>(i), Alone(st));
        continue;
      }
      const auto at = n + static_cast<int64_t>(i);
      // Nothing follows this IF on its line, so there is no rest to guard and it needs no block.
      if (i + 1 == line.size()) {
        out.Put(at, Alone(st));
        break;
      }
      auto pieces = base.Dialect::SplitOnToken(st, *then);
      if (pieces.size() < 2) {
        // IF ... GOTO and the like: what follows belongs to the condition.
        Line kept(line);
        // The statements before the IF already have lines of their own. The IF and everything
        // after it stay together on one line.
        kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i));
        out.Put(at, std::move(kept));
        break;
      }
      const size_t r = line.size() - i - 1;
      // A line that ends in GOTO leaves the block by itself, so entering it with GOSUB would leave
      // a return that is never used.
      bool gosub = !(line.back().Content.size() > 0 && IsKeyword(line.back().Content[0], "goto"));
      // The next multiple of spacing above high. With spacing 100 and high 300, s is 400.
      const int64_t s = ((high + spacing) / spacing) * spacing;
      TokenList cond = pieces[0];
      TokenList cons = pieces[1];
      // A bare number after THEN is an implied jump. Standing first on a line of its own it would
      // no longer follow THEN, so GOTO is written out, and no RETURN is needed.
      if (cons.Size() == 1 && IsLineNumber(cons.Content[0])) {
        cons.UnShift(NewToken(TokenType::KEYWORD, "goto"));
        gosub = false;
      }
      // Further pieces come from a nested IF. IF A THEN IF B THEN PRINT splits in three, and the
      // last two are joined again with THEN, giving IF B THEN PRINT as the consequence.
      for (size_t p = 2; p < pieces.size(); ++p) {
        cons.Push(NewToken(TokenType::KEYWORD, "then"));
        for (const auto& t : pieces[p].Content) cons.Push(t);
      }
      cond.Push(NewToken(TokenType::KEYWORD, "then"));
      cond.Push(NewToken(TokenType::KEYWORD, gosub ? "gosub" : "goto"));
      cond.Push(NewToken(TokenType::NUMBER, std::to_string(s)));
      out.Put(at, Alone(Made(std::move(cond))));
      out.Put(s, Alone(Made(std::move(cons))));
      for (size_t j = 0; j < r; ++j) out.Put(s + 1 + static_cast<int64_t>(j), Alone(line[i + 1 + j]));
      if (gosub) {
        TokenList ret;
        ret.Push(NewToken(TokenType::KEYWORD, "return"));
        out.Put(s + static_cast<int64_t>(r) + 1, Alone(Made(std::move(ret))));
      }
      // A block can hold spacing + 1 lines when the IF opens a line of full length, so it may run
      // into a second spacing. The extra 1 makes the next block skip that one too: after s = 400,
      // high is 501 and the next s is 600.
      high = s + spacing + 1;
      break;
    }
  }
  out.Changed = true;
  // The spaced numbers were only working room. This pass closes the gaps and also turns each GOSUB
  // or GOTO to a block into the block's final number.
  return RenumberProgram(out, start, step);
}

types::Algorithm Dialect::Renumber(const types::Algorithm& code, int64_t start, int64_t increment) {
  return RenumberProgram(code, start, increment);
}

types::Algorithm Dialect::Decolon(const types::Algorithm& code, int64_t start, int64_t increment, bool iftosub) {
  return DecolonProgram(*this, code, start, increment, iftosub);
}

}  // namespace kestrodyn::dialect
