// The value writer of SAVE and PPS: a value as Logo source that reads back as the same words and lists, and the
// PPROP lines of a property list.
//
// Every form is checked against the dialect's own reader before it is used, so a word the reader would take as
// something else (a number in quotes, a reporter's name, a word with a blank) falls through to a built form:
//   "hello                                         a word
//   ("hello + (CHAR 32) + "world)                  a word with a blank
//   [1 [2] "a]                                     a list
//   (SENTENCE [a] (LIST ("b + (CHAR 91)))) [c])    a list holding a word the brackets would cut
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/values.h"
#include "core/dialect/logo/workspace_files.h"
#include "core/interfaces/dialecter.h"
#include "files/file_layer.h"
#include "runestring/rune_string.h"
#include "utils/utf8.h"

namespace kestrodyn::logo {

namespace {

using types::Token;
using types::TokenList;
using types::TokenType;

const Error kListTooDeep("LIST TOO DEEP");
// A file LOAD would refuse: lists share their elements, so a list built by doubling itself 40 times writes 2^40
// items from a few lists in memory.
const Error kWrittenTooLong("DISK FULL");

// Built words are joined a few pieces to a pair of parentheses, and lists a SENTENCE (which gathers ten inputs)
// at a time, so a long value is a shallow tree: a flat run would be reduced one step at a time from its front.
constexpr size_t kWordPiecesPerGroup = 8;
constexpr size_t kSentenceInputs = 10;

bool isNumberType(const Token& t) { return t.Type == TokenType::NUMBER || t.Type == TokenType::INTEGER; }
bool isQuotedType(const Token& t) { return t.Type == TokenType::STRING || t.Type == TokenType::WORD; }

// Digits (a fraction perhaps) and an exponent letter: the reader joins a "+" or "-" that follows into the number.
bool endsLikeExponent(std::string_view run) {
  size_t i = run.starts_with('+') || run.starts_with('-') ? 1 : 0;
  const size_t digits = i;
  while (i < run.size() && run[i] >= '0' && run[i] <= '9') i++;
  if (i == digits || i + 1 > run.size()) return false;
  if (run[i] == '.') {
    const size_t fraction = ++i;
    while (i < run.size() && run[i] >= '0' && run[i] <= '9') i++;
    if (i == fraction) return false;
  }
  return i + 1 == run.size() && (run[i] == 'e' || run[i] == 'E');
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

// pieces combined by separator under head in groups of at most group, groups of groups while more are left.
std::string grouped(std::vector<std::string> pieces, std::string_view head, std::string_view separator,
                    size_t group) {
  while (pieces.size() > group) {
    std::vector<std::string> next;
    for (size_t i = 0; i < pieces.size(); i += group) {
      const std::vector<std::string> chunk(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                                           pieces.begin() + static_cast<std::ptrdiff_t>(std::min(i + group, pieces.size())));
      next.push_back("(" + std::string(head) + joined(chunk, separator) + ")");
    }
    pieces = std::move(next);
  }
  return "(" + std::string(head) + joined(pieces, separator) + ")";
}

class ValueWriter {
 public:
  explicit ValueWriter(interfaces::Dialecter& d) : d_(d) {}

  // A word to be evaluated as a value (MAKE's, PPROP's inputs).
  std::string Word(std::string_view text, bool number) {
    if (!text.empty()) {
      const std::string quoted = "\"" + std::string(text);
      if (number && readsAsOne(text, text, true)) return std::string(text);
      if (readsAsOne(quoted, text, false)) return quoted;
      if (readsAsOne(text, text, true)) return std::string(text);
    }
    return builtWord(text);
  }

  Result<std::string> Value(const Token& value) {
    if (!IsList(value)) return Word(value.Content, isNumberType(value));
    std::string text;
    if (Error err = bracketed(value, text, 1)) return err;
    types::TokenListPtr back = read(text);
    if (back->Size() == 1 && SameValue(value, *back->Content[0])) return text;
    return builtList(value, 1);
  }

 private:
  types::TokenListPtr read(std::string_view text) { return d_.Tokenize(runestring::Cast(text)); }

  // The reader takes text as one word token holding word: a number, or a quoted word.
  bool readsAsOne(std::string_view text, std::string_view word, bool number) {
    types::TokenListPtr tl = read(text);
    if (tl->Size() != 1) return false;
    const Token& t = *tl->Content[0];
    return (number ? isNumberType(t) : t.Type == TokenType::STRING) && t.Content == word;
  }

  // readsAsOne of the quoted word, once per text: a list repeats its words, a shared one without end.
  bool readsQuoted(const std::string& word) {
    auto [it, fresh] = quoted_.try_emplace(word, false);
    if (fresh) it->second = readsAsOne("\"" + word, word, false);
    return it->second;
  }

  // Runs of plain characters as quoted words, and every character that ends a word, or would end a line or print
  // as a control code, as CHAR of its code, joined by "+" (which joins words that are not both numbers).
  std::string builtWord(std::string_view text) {
    std::vector<std::string> pieces;
    std::string run;
    const auto charPiece = [](char32_t c) { return "(CHAR " + std::to_string(static_cast<uint32_t>(c)) + ")"; };
    const auto flush = [&] {
      if (run.empty()) return;
      if (!endsLikeExponent(run) && readsAsOne("\"" + run, run, false)) {
        pieces.push_back("\"" + run);
      } else {
        for (char32_t c : utils::DecodeUTF8(run)) pieces.push_back(charPiece(c));
      }
      run.clear();
    };
    for (char32_t c : utils::DecodeUTF8(text)) {
      if (c < 32 || c == 127 || DialectLogo::IsBreakingCharacter(c)) {
        flush();
        pieces.push_back(charPiece(c));
      } else {
        utils::AppendUTF8(run, c);
      }
    }
    flush();
    // The empty word: what a quote alone evaluates to, kept in its parentheses among other inputs.
    if (pieces.empty()) return "(\")";
    if (pieces.size() == 1) return pieces[0];
    return grouped(std::move(pieces), "", " + ", kWordPiecesPerGroup);
  }

  // "[" items "]", each word as the reader gave it: quoted when it was a quoted word that reads back so.
  Error bracketed(const Token& list, std::string& out, int depth) {
    if (depth > kMaxListDepth) return kListTooDeep;
    out += '[';
    bool first = true;
    if (list.List) {
      for (const types::TokenPtr& item : list.List->Content) {
        if (!first) out += ' ';
        first = false;
        if (IsList(*item)) {
          if (Error err = bracketed(*item, out, depth + 1)) return err;
        } else if (isQuotedType(*item) && readsQuoted(item->Content)) {
          out += "\"" + item->Content;
        } else {
          out += item->Content;
        }
        if (out.size() > static_cast<size_t>(files::FileLayer::kMaxDOSFileBytes)) return kWrittenTooLong;
      }
    }
    out += ']';
    return {};
  }

  // SENTENCE of pieces: an item that reads back alone in brackets as itself, else LIST of the item built.
  std::string builtList(const Token& list, int depth) {
    std::vector<std::string> pieces;
    if (list.List) {
      for (const types::TokenPtr& item : list.List->Content) {
        Token holder;
        holder.Type = TokenType::LIST;
        holder.List = std::make_shared<TokenList>();
        holder.List->Push(item);
        std::string alone;
        (void)bracketed(holder, alone, depth);
        types::TokenListPtr back = read(alone);
        if (back->Size() == 1 && SameValue(holder, *back->Content[0])) {
          pieces.push_back(std::move(alone));
        } else if (IsList(*item)) {
          pieces.push_back("(LIST " + builtList(*item, depth + 1) + ")");
        } else {
          pieces.push_back("(LIST " + Word(item->Content, isNumberType(*item)) + ")");
        }
      }
    }
    if (pieces.empty()) return "[]";
    return grouped(std::move(pieces), "SENTENCE ", " ", kSentenceInputs);
  }

  interfaces::Dialecter& d_;
  std::unordered_map<std::string, bool> quoted_;
};

}  // namespace

Result<std::string> GetDataDef(interfaces::Dialecter& d, const Token& value, std::string prefix) {
  ValueWriter w(d);
  auto text = w.Value(value);
  if (!text) return text.Err();
  return prefix + *text;
}

Result<std::vector<std::string>> PropertyLines(interfaces::Dialecter& d, std::string_view key, const Token& entry) {
  std::vector<std::string> lines;
  if (!entry.List) return lines;
  ValueWriter w(d);
  const std::string head = "PPROP " + w.Word(key.substr(key.empty() ? 0 : 1), false) + " ";
  const types::TokenVector& pairs = entry.List->Content;
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    auto line = GetDataDef(d, *pairs[i + 1], head + w.Word(pairs[i]->Content, isNumberType(*pairs[i])) + " ");
    if (!line) return line.Err();
    lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace kestrodyn::logo
