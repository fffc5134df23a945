// The speaker-loop optimizer: a stored line that clicks the speaker in a FOR loop, or in a sum of speaker reads, runs
// until the next RUN as a line that plays one tone of the same length through @audio.tone.
//
// A line is matched statement by statement, never across a statement's edge, so what the replacement leaves out is
// exactly the idiom: the statements before and after it run as typed, and an IF that opens the idiom's statement
// keeps the tone under its condition. A line that does not fit stays as it is; that is always correct.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/speaker_loop_matcher.h"
#include "core/dialect/token_classes.h"
#include "core/types/token.h"
#include "fmt/kfmt.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft {

namespace {

using types::TokenPtr;
using types::TokenType;

bool IsColon(const TokenPtr& t) { return t && t->Type == TokenType::SEPARATOR && t->Content == ":"; }
bool IsKeyword(const TokenPtr& t, std::string_view word) {
  return t && t->Type == TokenType::KEYWORD && dialect::EqualFold(t->Content, word);
}

// The line begins with an IF whose THEN part holds a further statement.
bool MultipleIF(const types::TokenVector& c) {
  if (c.empty() || !IsKeyword(c[0], "if")) return false;
  size_t then = 1;
  while (then < c.size() && !IsKeyword(c[then], "then")) ++then;
  if (then < 2) return false;
  for (size_t i = then + 2; i + 1 < c.size(); ++i)
    if (IsColon(c[i])) return true;
  return false;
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
  // THEN governs the rest of an Applesoft line, so a loop after it keeps its condition.
  const dialect::SpeakerLoopRules rules{.LoopAfterIf = true, .SumInsideLoop = false, .CountLineReads = true};
  const types::TokenListPtr tone = Tokenize(runestring::Cast("@audio.tone{"));
  const bool known = tone && tone->Size() > 0 && tone->Content[0] && tone->Content[0]->Type == TokenType::PLUSFUNCTION;
  auto line = dialect::RewriteSpeakerLine(statements, rules, known ? tone->Content[0]->Content : std::string());
  // The line table only: the caller looks replacements up by number.
  if (line) (*a.C)[lno] = std::move(*line);
}

}  // namespace kestrodyn::applesoft
