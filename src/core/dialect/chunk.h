// The word a tokenizer is collecting, and the raw rest of a statement that a command without tokens takes: the
// pieces every language's tokenizer cuts a line with.
#pragma once

#include <cstddef>
#include <string>

#include "core/dialect/token_classes.h"
#include "core/types/token_list.h"
#include "utils/utf8.h"

namespace kestrodyn::dialect {

// The chunk as UTF-8, with its ASCII lower-case fold kept beside it, so the keyword look-up after every character
// copies nothing. Clearing keeps both buffers' capacity: a tokenizer allocates only while a word grows longer than
// any before it.
class Chunk {
 public:
  void Append(char32_t c) {
    const size_t before = text_.size();
    utils::AppendUTF8(text_, c);
    for (size_t k = before; k < text_.size(); ++k) {
      const char b = text_[k];
      lower_.push_back((b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : b);
    }
  }
  void Clear() {
    text_.clear();
    lower_.clear();
  }
  // Keeps the first n bytes.
  void Truncate(size_t n) {
    text_.resize(n);
    lower_.resize(n);
  }
  bool Empty() const { return text_.empty(); }
  size_t Size() const { return text_.size(); }
  const std::string& Text() const { return text_; }
  const std::string& Lower() const { return lower_; }

 private:
  std::string text_;
  std::string lower_;
};

// What every tokenizer does alike with a character, before its own quote and word rules: inside quotes a blank
// joins the chunk; outside them a variable suffix (suffix) ends the chunk with it, and a breaking character
// (breaking) ends the chunk and is one of its own unless it is a blank, or simply joins it where joins says so (the
// shell's exponent sign). flush hands the chunk on and says whether the statement goes on in tokens; cont takes
// its word. Returns false, touching nothing, for any other character.
template <class Flush>
bool CutSharedCharacter(Chunk& chunk, char32_t ch, bool quoted, bool suffix, bool breaking, bool joins, bool& cont,
                        Flush&& flush) {
  if (quoted) {
    if (!IsWS(ch)) return false;
    chunk.Append(ch);
    return true;
  }
  if (suffix) {
    chunk.Append(ch);
    cont = flush();
    return true;
  }
  if (!breaking) return false;
  if (joins) {
    chunk.Append(ch);
    return true;
  }
  if (!chunk.Empty()) cont = flush();
  if (!IsWS(ch)) {
    chunk.Append(ch);
    cont = flush();
  }
  return true;
}

// The rest of the statement from runes[from] on, pushed as one RAWTEXT token: up to a colon outside double quotes,
// or to the end of the line when the last token is REM; blanks at both ends dropped when trim. Returns the index it
// stopped at (the colon, or the end of the line).
size_t PushRawText(types::TokenList& tl, const std::u32string& runes, size_t from, bool trim);

// Inside the braces of an extension command, a piece that begins with a name and "=" sets that parameter, whatever
// keyword the name spells (color=, content=, end=). With the tokens so far, runes[at] starts such a name: the
// index of its "=", else 0. A piece begins after the command's brace or a comma at the braces' own depth.
size_t NamedParameterAfter(const types::TokenList& tl, const std::u32string& runes, size_t at);
// Asked at the start of every word: nearly always the last token alone says no.
inline size_t NamedParameterAt(const types::TokenList& tl, const std::u32string& runes, size_t at) {
  const char32_t c = runes[at] | 0x20;
  if (c < U'a' || c > U'z' || tl.Content.empty()) return 0;
  const types::Token& last = *tl.Content.back();
  const bool opens = last.Type == types::TokenType::PLUSFUNCTION ||
                     (last.Type == types::TokenType::SEPARATOR && last.Content.size() == 1 && last.Content[0] == ',');
  return opens ? NamedParameterAfter(tl, runes, at) : 0;
}

}  // namespace kestrodyn::dialect
