// Numeric token codes and the program image: one word per character or
// keyword code, one record per line, each record pointing at the next.
//
//   word 0  line number
//   word 1  index of the first word after this record
//   2..     statement words, 58 (":") between statements
//   last    0
#include <algorithm>
#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "utils/utf8.h"

namespace kestrodyn::dialect {

using types::TokenList;
using types::TokenType;

namespace {

// Turns programs into flat word images and back. GenerateNumericTokens must fill the two code maps
// first: NTokenize looks words up in one, UnNTokenizeText goes back through the other.
// GetMemoryRepresentation writes a record per line through NTokenize, and DecodeImage walks the
// records, leaving the tokens of each to a callback; ParseMemoryRepresentation passes one that
// spells the words out as text and tokenizes that again. HasCBreak stands apart and looks for a
// break key in the slot's key buffer.
constexpr uint64_t kColon = 58;
constexpr uint64_t kQuote = 34;
constexpr uint64_t kBlank = 32;

// Code points above U+FFFF would read as token codes: they go as UTF-16
// surrogate pairs.
void appendText(std::vector<uint64_t>& out, const std::string& text) {
  for (char32_t c : utils::DecodeUTF8(text)) {
    if (c > 0xFFFF) {
      // U+1F600 gives v = 0xF600, so the pair is 0xD83D and 0xDE00.
      const char32_t v = c - 0x10000;
      out.push_back(0xD800 + (v >> 10));
      out.push_back(0xDC00 + (v & 0x3FF));
    } else {
      out.push_back(c);
    }
  }
}

void numberRange(std::vector<std::string> words, uint64_t base, std::unordered_map<std::string, uint64_t>& to,
                 std::unordered_map<uint64_t, std::string>& from) {
  // Sorting makes a code depend on the set of words alone, not on the map's order. Adding a word
  // still shifts the code of each word sorted after it, so images written before such a change
  // read differently.
  std::sort(words.begin(), words.end());
  // Words past the end of the range get no code, which keeps them out of the next class's codes;
  // NTokenize spells them out instead.
  for (size_t i = 0; i < words.size() && i < kCodeRangeSize; ++i) {
    to[words[i]] = base + i;
    from[base + i] = words[i];
  }
}

template <class Map>
std::vector<std::string> keysOf(const Map& m) {
  std::vector<std::string> keys;
  keys.reserve(m.size());
  for (const auto& [k, v] : m) keys.push_back(k);
  return keys;
}

}  // namespace

void Dialect::GenerateNumericTokens() {
  // Both maps are emptied together, so a word that has left the tables keeps no code in either
  // direction.
  TokenMapping.clear();
  MappingToken.clear();
  numberRange(keysOf(Commands.Content), kCommandCodeBase, TokenMapping, MappingToken);
  numberRange(keysOf(Functions.Content), kFunctionCodeBase, TokenMapping, MappingToken);
  numberRange(keysOf(Logicals), kLogicalCodeBase, TokenMapping, MappingToken);
}

std::vector<uint64_t> Dialect::NTokenize(const TokenList& tokens) const {
  std::vector<uint64_t> out;
  std::string lower;
  for (const auto& t : tokens.Content) {
    if (!t) continue;
    switch (t->Type) {
      case TokenType::STRING:
        out.push_back(kQuote);
        appendText(out, t->Content);
        out.push_back(kQuote);
        break;
      case TokenType::KEYWORD:
      case TokenType::FUNCTION:
      case TokenType::LOGIC: {
        // The maps are keyed by the words as the tables hold them, so the lookup uses the
        // lower-case form, while a word without a code is spelled as it was typed.
        LowerInto(t->Content, lower);
        if (auto it = TokenMapping.find(lower); it != TokenMapping.end()) {
          out.push_back(it->second);
        } else {
          // No code: spelled out between blanks so the tokenizer finds it again.
          out.push_back(kBlank);
          appendText(out, t->Content);
          out.push_back(kBlank);
        }
        break;
      }
      default:
        appendText(out, t->Content);
    }
  }
  return out;
}

std::vector<uint64_t> Dialect::GetMemoryRepresentation(const types::Algorithm& code) {
  std::vector<uint64_t> image;
  for (const auto& [number, line] : *code.C) {
    const size_t start = image.size();
    image.push_back(static_cast<uint64_t>(number));
    image.push_back(0);
    for (size_t s = 0; s < line.size(); ++s) {
      if (s > 0) image.push_back(kColon);
      const auto words = NTokenize(line[s]);
      image.insert(image.end(), words.begin(), words.end());
    }
    image.push_back(0);
    // The link can only be filled in once the record's length is known. A first line with a single
    // statement word takes indexes 0 to 3, so its link is 4, where the next record starts.
    image[start + 1] = image.size();
  }
  return image;
}

types::TokenListPtr Dialect::UnNTokenize(std::span<const uint64_t> words) {
  // The qualified name calls this class's own Tokenize even where a derived dialect has another.
  return Dialect::Tokenize(runestring::Cast(UnNTokenizeText(words)));
}

std::string Dialect::UnNTokenizeText(std::span<const uint64_t> words) const {
  std::string text;
  bool skip = false;
  uint64_t previous = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const uint64_t w = words[i];
    if (w > 0xFFFF) {
      text += ' ';
      if (auto it = MappingToken.find(w); it != MappingToken.end()) {
        text += it->second;
        // After these two words the blank that normally follows a keyword is left out, since their
        // text is kept as it stands and would grow by a blank on each round trip.
        if (it->second == "rem" || it->second == "data") skip = true;
      }
    } else {
      if (previous > 0xFFFF && !skip) text += ' ';
      if (w >= 0xD800 && w <= 0xDBFF && i + 1 < words.size() && words[i + 1] >= 0xDC00 && words[i + 1] <= 0xDFFF) {
        const auto c = static_cast<char32_t>(0x10000 + ((w - 0xD800) << 10) + (words[i + 1] - 0xDC00));
        utils::AppendUTF8(text, c);
        // Steps over the low half of the pair, which is already in the text; previous then holds
        // that half, still below the token codes.
        ++i;
      } else if (w >= 0xD800 && w <= 0xDFFF) {
        // Half a pair on its own is no character, so it becomes the replacement character.
        utils::AppendUTF8(text, U'\uFFFD');
      } else if (w != 0) {
        utils::AppendUTF8(text, static_cast<char32_t>(w));
      }
      skip = false;
    }
    previous = words[i];
  }
  return text;
}

types::Algorithm Dialect::ParseMemoryRepresentation(const std::vector<uint64_t>& data) {
  // UINT64_MAX as the limit turns no line number away.
  return DecodeImage(data, UINT64_MAX, [this](std::span<const uint64_t> words) { return UnNTokenize(words); });
}

types::Algorithm Dialect::DecodeImage(const std::vector<uint64_t>& data, uint64_t maxLine,
                                      const std::function<types::TokenListPtr(std::span<const uint64_t>)>& tokensOf) {
  types::Algorithm code;
  code.Changed = true;
  if (data.size() < 3) return code;
  const auto colon = types::NewToken(TokenType::SEPARATOR, ":");
  size_t index = 0;
  // A record must hold its two header words and its closing 0, and end
  // inside the image; anything else ends decoding with the lines so far.
  while (index + 2 < data.size()) {
    const uint64_t next = data[index + 1];
    if (next < index + 3 || next > data.size() || data[index] > maxLine) break;
    // With index 0 and next 4 the span is the one word at index 2: both header words and the
    // closing 0 are left out.
    const auto words = std::span<const uint64_t>(data).subspan(index + 2, static_cast<size_t>(next) - index - 3);
    auto tokens = tokensOf(words);
    types::Line line;
    for (auto& part : Dialect::SplitOnToken(*tokens, *colon)) {
      part.Open = false;
      // An empty statement, as between two colons, becomes a REM, so no statement of the line is
      // without a token.
      if (part.Content.empty()) part.Push(types::NewToken(TokenType::KEYWORD, "REM"));
      line.Push(types::Statement(std::move(part)));
    }
    code.Put(static_cast<int64_t>(data[index]), std::move(line));
    index = static_cast<size_t>(next);
  }
  code.Changed = true;
  return code;
}

bool Dialect::HasCBreak(interfaces::Interpretable& ent) {
  auto& mm = ent.GetMemoryMap();
  const int slot = static_cast<int>(ent.GetMemIndex());
  // Almost always no key is waiting in the buffer the slot's input reaches: its ring's head and tail words agree.
  int target = mm.GetKeyIndex(slot);
  if (target < 0) target = slot;
  // The cast turns a negative number into a huge one, so one comparison guards both ends before
  // Data is indexed.
  if (static_cast<unsigned>(target) >= memory::kSlots) return false;
  const int64_t base = int64_t{target} * memory::kSlotWords;
  if (memory::Load(mm.Data[base + memory::cell::KeyHead]) == memory::Load(mm.Data[base + memory::cell::KeyTail]))
    return false;
  return mm.KeyBufferHasBreak(slot) || mm.KeyBufferHasSpecialBreak(slot);
}

}  // namespace kestrodyn::dialect
