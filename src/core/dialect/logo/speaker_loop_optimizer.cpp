// The speaker-loop optimiser: a stored line that clicks the speaker in a FOR loop, or in a sum of speaker reads,
// runs until the next run as a line that plays one tone of the same length through audio.tone.
//
// The line's text is cut into statements at " : " outside double quotes, words within them parted by single
// blanks. Only whole statements match, word for word, so a quoted text never matches and nothing outside the idiom
// is dropped; every step is one pass over the text, so a line of any length costs time in proportion to it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/reader.h"
#include "core/dialect/speaker_loop_matcher.h"
#include "core/dialect/token_classes.h"
#include "core/types/line.h"
#include "core/types/statement.h"
#include "core/types/token.h"
#include "utils/number.h"
#include "utils/utf8.h"

namespace kestrodyn::logo {

namespace {

using types::TokenType;

// The loop's tone: 6 ms a pass. The sum's: 8 ms a click.
constexpr int64_t kLoopPitch = 86;
constexpr int64_t kLoopMsPerPass = 6;
constexpr int64_t kSumPitch = 66;
constexpr int64_t kSumMsPerClick = 8;
// One read of the speaker, as the line's text writes it: four words.
constexpr std::string_view kClick = "PEEK( - 16336 )";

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

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsLetters(std::string_view w) {
  if (w.empty()) return false;
  for (const char c : w)
    if (!IsLetter(c)) return false;
  return true;
}
bool IsDigits(std::string_view w) {
  if (w.empty()) return false;
  for (const char c : w)
    if (c < '0' || c > '9') return false;
  return true;
}

// Takes a name of letters and " = " off the front of s; false when s does not begin so.
bool TakeAssignee(std::string_view& s) {
  size_t n = 0;
  while (n < s.size() && IsLetter(s[n])) n++;
  if (n == 0 || s.compare(n, 3, " = ") != 0) return false;
  s.remove_prefix(n + 3);
  return true;
}
bool TakeClick(std::string_view& s) {
  if (!s.starts_with(kClick)) return false;
  s.remove_prefix(kClick.size());
  return true;
}

// NAME = click, exactly.
bool IsClickAssignment(std::string_view s) { return TakeAssignee(s) && TakeClick(s) && s.empty(); }
// NAME = click, then any number of " + click" or " - click", and nothing else.
bool IsClickSum(std::string_view s) {
  if (!TakeAssignee(s) || !TakeClick(s)) return false;
  while (!s.empty()) {
    if (!s.starts_with(" + ") && !s.starts_with(" - ")) return false;
    s.remove_prefix(3);
    if (!TakeClick(s)) return false;
  }
  return true;
}
bool IsNext(std::string_view s) {
  return s == "next" || (s.starts_with("next ") && IsLetters(s.substr(5)));
}

// The click reads of the whole text as whole words, outside double quotes.
int64_t CountClicks(std::string_view text) {
  int64_t n = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && (i == 0 || text[i - 1] == ' ') && text.compare(i, kClick.size(), kClick) == 0 &&
               (i + kClick.size() == text.size() || text[i + kClick.size()] == ' ')) {
      n++;
      i += kClick.size() - 1;
    }
  }
  return n;
}

// A click loop: statement at holds [prefix] for NAME = START to END, the next one NAME = click, the one after next.
struct ClickLoop {
  size_t at = 0;
  std::string_view prefix;
  int64_t start = 0, end = 0;
};

// "for NAME = START to END" at the end of s, after the prefix (which keeps its closing blank).
std::optional<ClickLoop> LoopHead(std::string_view s) {
  constexpr size_t kWords = 6;
  std::string_view w[kWords];
  size_t cut = s.size();
  for (size_t k = kWords; k-- > 0;) {
    const size_t blank = cut == 0 ? std::string_view::npos : s.rfind(' ', cut - 1);
    const size_t from = blank == std::string_view::npos ? 0 : blank + 1;
    if (k > 0 && blank == std::string_view::npos) return std::nullopt;
    w[k] = s.substr(from, cut - from);
    cut = blank == std::string_view::npos ? 0 : blank;
  }
  if (w[0] != "for" || !IsLetters(w[1]) || w[2] != "=" || !IsDigits(w[3]) || w[4] != "to" || !IsDigits(w[5]))
    return std::nullopt;
  return ClickLoop{.at = 0,
                   .prefix = s.substr(0, static_cast<size_t>(w[0].data() - s.data())),
                   .start = utils::StrToInt(w[3]),
                   .end = utils::StrToInt(w[5])};
}

std::optional<ClickLoop> LastClickLoop(const std::vector<std::string_view>& st) {
  for (size_t k = st.size(); k-- > 0;) {
    if (k + 2 >= st.size() || !IsNext(st[k + 2]) || !IsClickAssignment(st[k + 1])) continue;
    if (auto loop = LoopHead(st[k])) {
      loop->at = k;
      return loop;
    }
  }
  return std::nullopt;
}

std::optional<size_t> LastClickSum(const std::vector<std::string_view>& st) {
  for (size_t k = st.size(); k-- > 0;)
    if (IsClickSum(st[k])) return k;
  return std::nullopt;
}

}  // namespace

void DialectLogo::CheckOptimize(int64_t lno, const std::string& text, types::Algorithm& OCode) {
  // Most lines do not read the speaker: they cost one search.
  if (!dialect::MayReadSpeaker(text)) return;
  const std::vector<std::string_view> st = Statements(text);
  // Each piece is read from one buffer of runes, used again for the next, straight into its statement.
  std::u32string runes;
  const auto read = [this, &runes](std::string_view s) {
    runes.clear();
    for (size_t pos = 0; pos < s.size();) runes.push_back(utils::DecodeRune(s, pos));
    types::Statement out;
    ReadRunes(*this, runes, out);
    return out;
  };
  types::Line line;
  const auto append = [&line](types::Statement&& s) {
    if (s.Size() > 0) line.Push(std::move(s));
  };
  const auto appendRange = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; k++) append(read(st[k]));
  };

  size_t first = 0, last = 0;
  int64_t pitch = 0, duration = 0;
  types::Statement opening;  // tokens of the idiom's own statement that stay in front of the tone
  const std::optional<ClickLoop> loop = LastClickLoop(st);
  if (loop) {
    first = loop->at;
    last = loop->at + 2;
    pitch = kLoopPitch;
    // A loop whose end is below its start gives a duration below one pass, as typed.
    duration = kLoopMsPerPass * (loop->end - loop->start) + kLoopMsPerPass;
    if (!loop->prefix.empty()) opening = read(loop->prefix);
  } else if (const std::optional<size_t> sum = LastClickSum(st)) {
    first = last = *sum;
    pitch = kSumPitch;
    duration = kSumMsPerClick * CountClicks(text);
  } else {
    return;
  }

  types::Statement tone = read("audio.tone{" + utils::IntToStr(pitch) + "," + utils::IntToStr(duration) + "}");
  // Without the tone command the replacement could not run; the line stays as it is.
  if (tone.Size() == 0 || tone.Content[0]->Type != TokenType::PLUSFUNCTION) return;

  line.reserve(st.size());
  appendRange(0, first);
  if (opening.Size() > 0) {
    // After THEN the tone stays under the condition; other words before FOR are a statement of their own.
    const types::TokenPtr& end = opening.Content.back();
    if (end->Type == TokenType::KEYWORD && dialect::EqualFold(end->Content, "then")) {
      tone.Content.insert(tone.Content.begin(), opening.Content.begin(), opening.Content.end());
    } else {
      append(std::move(opening));
    }
  }
  line.Push(std::move(tone));
  appendRange(last + 1, st.size());
  // The line table only: the caller looks replacements up by number.
  (*OCode.C)[lno] = std::move(line);
}

}  // namespace kestrodyn::logo
