// The speaker idioms of the two BASICs found in a line's statements: a FOR loop around one speaker read, or a
// statement that sums speaker reads; and the line that plays one tone of the same length through @audio.tone in
// their place. Each dialect's CheckOptimize tokenizes a stored line, splits it at ":" and asks for the rewrite,
// naming the tone command as its tokenizer writes it:
//
//   auto line = dialect::RewriteSpeakerLine(statements, rules, "@audio.tone{");
//   if (line) (*replacements.C)[lno] = std::move(*line);
//
// Only whole statements match, so nothing of the line outside the idiom is ever dropped; a line that does not
// fit is left alone, which is always correct.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types/line.h"
#include "core/types/token_list.h"
#include "core/types/token_list_array.h"

namespace kestrodyn::dialect {

// Where the dialects differ.
struct SpeakerLoopRules {
  // A FOR opened by IF ... THEN may be the loop: true where THEN governs the rest of the line.
  bool LoopAfterIf = true;
  // A sum inside a FOR loop opened earlier on the line is rewritten too.
  bool SumInsideLoop = false;
  // The sum's tone lasts for every read of the line, not only for the replaced statement's.
  bool CountLineReads = true;
};

// Whether a line text may hold a speaker read at all, before any tokenizing.
inline bool MayReadSpeaker(std::string_view text) { return text.find("PEEK(") != std::string_view::npos; }

// The line to run in place of the statements; none when no idiom matches or toneCommand, the text of the tone's
// PLUSFUNCTION token, is empty (the dialect has no tone command). The tone's tokens are made here, as the
// dialect's tokenizer would make them from "@audio.tone{pitch,duration}".
// The statements are taken by value: a caller done with them moves them in, and their tokens move on into the line.
std::optional<types::Line> RewriteSpeakerLine(types::TokenListArray statements, const SpeakerLoopRules& rules,
                                              const std::string& toneCommand);

}  // namespace kestrodyn::dialect
