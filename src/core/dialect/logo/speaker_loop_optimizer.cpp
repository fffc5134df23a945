// The speaker-loop optimiser: a stored line that clicks the speaker in a FOR loop, or in a sum of speaker reads,
// runs until the next run as a line that plays one tone of the same length through audio.tone.
//
// The line's text is cut into statements at " : " outside double quotes, and each statement into words at single
// blanks. Only whole statements match, word for word, so a quoted text never matches and nothing outside the idiom
// is dropped; every step is one pass over the text, so a line of any length costs time in proportion to it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/speaker_loop_matcher.h"
#include "core/dialect/token_classes.h"
#include "core/types/line.h"
#include "core/types/statement.h"
#include "core/types/token.h"
#include "runestring/rune_string.h"
#include "utils/number.h"

namespace kestrodyn::logo {

namespace {

using types::TokenListPtr;
using types::TokenType;
using Words = std::vector<std::string_view>;

// The loop's tone: 6 ms a pass. The sum's: 8 ms a click.
constexpr int64_t kLoopPitch = 86;
constexpr int64_t kLoopMsPerPass = 6;
constexpr int64_t kSumPitch = 66;
constexpr int64_t kSumMsPerClick = 8;
// One read of the speaker, as the line's text writes it.
constexpr std::string_view kClick[] = {"PEEK(", "-", "16336", ")"};
constexpr size_t kClickWords = std::size(kClick);

// The statements of the text: cut at " : " where no double quote is open. A closing " :" with nothing after it is
// no statement.
std::vector<std::string_view> Statements(std::string_view text) {
  std::vector<std::string_view> out;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && text.compare(i, 3, " : ") == 0) {
      out.push_back(text.substr(start, i - start));
      start = i + 3;
      i += 2;
    }
  }
  std::string_view last = text.substr(start);
  if (!quoted && last.ends_with(" :")) last.remove_suffix(2);
  out.push_back(last);
  return out;
}

Words WordsOf(std::string_view s) {
  Words out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); i++) {
    if (i == s.size() || s[i] == ' ') {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

bool IsLetters(std::string_view w) {
  if (w.empty()) return false;
  for (const char c : w)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}
bool IsDigits(std::string_view w) {
  if (w.empty()) return false;
  for (const char c : w)
    if (c < '0' || c > '9') return false;
  return true;
}
bool IsClickAt(const Words& w, size_t i) {
  if (i + kClickWords > w.size()) return false;
  for (size_t k = 0; k < kClickWords; k++)
    if (w[i + k] != kClick[k]) return false;
  return true;
}

// NAME = click, exactly.
bool IsClickAssignment(const Words& w) {
  return w.size() == 2 + kClickWords && IsLetters(w[0]) && w[1] == "=" && IsClickAt(w, 2);
}
// NAME = click, then any number of "+ click" or "- click", and nothing else.
bool IsClickSum(const Words& w) {
  if (w.size() < 2 + kClickWords || !IsLetters(w[0]) || w[1] != "=" || !IsClickAt(w, 2)) return false;
  size_t i = 2 + kClickWords;
  while (i < w.size()) {
    if ((w[i] != "+" && w[i] != "-") || !IsClickAt(w, i + 1)) return false;
    i += 1 + kClickWords;
  }
  return true;
}
bool IsNext(const Words& w) { return (w.size() == 1 || (w.size() == 2 && IsLetters(w[1]))) && w[0] == "next"; }

// The click reads of the whole text, outside double quotes.
int64_t CountClicks(std::string_view text) {
  const Words w = WordsOf(text);
  int64_t n = 0;
  bool quoted = false;
  for (size_t i = 0; i < w.size(); i++) {
    if (!quoted && IsClickAt(w, i)) {
      n++;
      i += kClickWords - 1;
      continue;
    }
    for (const char c : w[i])
      if (c == '"') quoted = !quoted;
  }
  return n;
}

// A click loop: statement at holds [prefix] for NAME = START to END, the next one NAME = click, the one after next.
struct ClickLoop {
  size_t at = 0;
  std::string_view prefix;
  int64_t start = 0, end = 0;
};

std::optional<ClickLoop> LastClickLoop(const std::vector<std::string_view>& st) {
  for (size_t k = st.size(); k-- > 0;) {
    if (k + 2 >= st.size()) continue;
    const Words f = WordsOf(st[k]);
    if (f.size() < 6) continue;
    const size_t b = f.size() - 6;
    if (f[b] != "for" || !IsLetters(f[b + 1]) || f[b + 2] != "=" || !IsDigits(f[b + 3]) || f[b + 4] != "to" ||
        !IsDigits(f[b + 5]))
      continue;
    if (!IsClickAssignment(WordsOf(st[k + 1])) || !IsNext(WordsOf(st[k + 2]))) continue;
    // The words before FOR, with their closing blank.
    const size_t cut = static_cast<size_t>(f[b].data() - st[k].data());
    return ClickLoop{.at = k,
                     .prefix = st[k].substr(0, cut),
                     .start = utils::StrToInt(f[b + 3]),
                     .end = utils::StrToInt(f[b + 5])};
  }
  return std::nullopt;
}

std::optional<size_t> LastClickSum(const std::vector<std::string_view>& st) {
  for (size_t k = st.size(); k-- > 0;)
    if (IsClickSum(WordsOf(st[k]))) return k;
  return std::nullopt;
}

}  // namespace

void DialectLogo::CheckOptimize(int64_t lno, const std::string& text, types::Algorithm& OCode) {
  // Most lines do not read the speaker: they cost one search.
  if (!dialect::MayReadSpeaker(text)) return;
  const std::vector<std::string_view> st = Statements(text);
  const auto tokenize = [this](std::string_view s) { return Tokenize(runestring::Cast(std::string(s))); };
  types::Line line;
  const auto append = [&line](const TokenListPtr& tl) {
    if (tl && tl->Size() > 0) line.Push(types::Statement(*tl));
  };
  const auto appendRange = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; k++) append(tokenize(st[k]));
  };

  size_t first = 0, last = 0;
  int64_t pitch = 0, duration = 0;
  TokenListPtr opening;  // tokens of the idiom's own statement that stay in front of the tone
  const std::optional<ClickLoop> loop = LastClickLoop(st);
  if (loop) {
    first = loop->at;
    last = loop->at + 2;
    pitch = kLoopPitch;
    // A loop whose end is below its start gives a duration below one pass, as typed.
    duration = kLoopMsPerPass * (loop->end - loop->start) + kLoopMsPerPass;
    if (!loop->prefix.empty()) opening = tokenize(loop->prefix);
  } else if (const std::optional<size_t> sum = LastClickSum(st)) {
    first = last = *sum;
    pitch = kSumPitch;
    duration = kSumMsPerClick * CountClicks(text);
  } else {
    return;
  }

  const TokenListPtr tone =
      tokenize("audio.tone{" + utils::IntToStr(pitch) + "," + utils::IntToStr(duration) + "}");
  // Without the tone command the replacement could not run; the line stays as it is.
  if (!tone || tone->Size() == 0 || tone->Content[0]->Type != TokenType::PLUSFUNCTION) return;

  appendRange(0, first);
  types::TokenList toneStatement = *tone;
  if (opening && opening->Size() > 0) {
    // After THEN the tone stays under the condition; other words before FOR are a statement of their own.
    const types::TokenPtr& end = opening->Content.back();
    if (end->Type == TokenType::KEYWORD && dialect::EqualFold(end->Content, "then")) {
      toneStatement.Content.insert(toneStatement.Content.begin(), opening->Content.begin(), opening->Content.end());
    } else {
      append(opening);
    }
  }
  line.Push(types::Statement(std::move(toneStatement)));
  appendRange(last + 1, st.size());
  // The line table only: the caller looks replacements up by number.
  (*OCode.C)[lno] = std::move(line);
}

}  // namespace kestrodyn::logo
