// Speaker-loop rewriting for Integer BASIC: a stored line that clicks the speaker in a FOR loop, or in a sum of
// speaker reads, runs until the next RUN as a line that plays one tone of the same length through @audio.tone.
// THEN governs only its own statement here, so a loop opened by IF ... THEN stays as typed, and a sum after THEN
// keeps its condition.
#include <span>
#include <string>
#include <utility>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/speaker_loop_matcher.h"
#include "core/types/token.h"
#include "runestring/rune_string.h"

namespace kestrodyn::appleinteger {

void DialectAppleInteger::CheckOptimize(int64_t lno, const std::string& s, types::Algorithm& a) {
  // Most lines do not read the speaker: they cost no tokenizer run.
  if (!dialect::MayReadSpeaker(s)) return;
  const types::TokenListPtr all = Tokenize(runestring::Cast(s));
  if (!all) return;
  // The statements at every ":", the tokens moved out of the fresh list.
  types::TokenListArray statements;
  statements.emplace_back();
  for (types::TokenPtr& t : std::span(all->Content.mutable_data(), all->Content.size())) {
    if (t && t->Type == types::TokenType::SEPARATOR && t->Content == ":") {
      statements.emplace_back();
    } else {
      statements.back().Content.push_back(std::move(t));
    }
  }
  for (types::TokenList& st : statements) st.Open = true;
  // A sum in a loop's body is one tone each pass; a sum's tone lasts for its own reads.
  const dialect::SpeakerLoopRules rules{.LoopAfterIf = false, .SumInsideLoop = true, .CountLineReads = false};
  // The tokenizer makes the tone's name a PLUSFUNCTION, as typed, exactly when the command is known.
  static const std::string kTone = "@audio.tone{";
  const bool known = PlusFunctions.GetFunctionByNameContext(CurrentNameSpace, kTone).Ok;
  auto line = dialect::RewriteSpeakerLine(std::move(statements), rules, known ? kTone : std::string());
  // The line table only: the caller looks replacements up by number.
  if (line) (*a.C)[lno] = std::move(*line);
}

}  // namespace kestrodyn::appleinteger
