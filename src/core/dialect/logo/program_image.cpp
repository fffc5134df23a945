// The Logo program image: each numbered line kept as its Logo text, one word per UTF-16 unit, in the record layout
// the BASICs share. Every word stays below 0x10000, because from $0400 to $0BFF a write keeps the upper bits a word
// already held; the image is read back through a mask.
#include <algorithm>
#include <span>
#include <vector>

#include "core/dialect/logo/dialect_logo.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

namespace {

using types::TokenType;

constexpr uint64_t kWordMask = 0xFFFF;

// One token holding the statement's Logo text, which the shared encoding spells out character by character.
types::Statement asText(const types::TokenList& st) {
  types::Statement out;
  out.Push(types::NewToken(TokenType::UNKNOWN, ImageText(st)));
  return out;
}

}  // namespace

std::vector<uint64_t> DialectLogo::NTokenize(const types::TokenList& tl) const { return Dialect::NTokenize(asText(tl)); }

types::TokenListPtr DialectLogo::UnNTokenize(std::span<const uint64_t> words) {
  std::vector<uint64_t> masked(words.begin(), words.end());
  for (uint64_t& w : masked) w &= kWordMask;
  return Tokenize(runestring::Cast(UnNTokenizeText(masked)));
}

std::vector<uint64_t> DialectLogo::GetMemoryRepresentation(const types::Algorithm& code) {
  types::Algorithm text;
  for (const auto& [number, line] : *code.C) {
    types::Line l;
    for (const types::Statement& st : line) l.Push(asText(st));
    text.Put(number, std::move(l));
  }
  return Dialect::GetMemoryRepresentation(text);
}

types::Algorithm DialectLogo::ParseMemoryRepresentation(const std::vector<uint64_t>& data) {
  std::vector<uint64_t> masked(data);
  for (uint64_t& w : masked) w &= kWordMask;
  return DecodeImage(masked, kMaxLineNumber, [this](std::span<const uint64_t> words) {
    auto tl = UnNTokenize(words);
    // As the line store left them: immediate-only words are names inside a program.
    DemoteImmediateOnly(*tl);
    return tl;
  });
}

std::vector<uint64_t> DialectLogo::ReadProgramImage(interfaces::Interpretable& ent) {
  const int64_t start = ImageStart(ent);
  const int64_t end = std::min<int64_t>(static_cast<int64_t>(ent.GetMemory(start) & kWordMask), kImageTop + 1);
  std::vector<uint64_t> image;
  for (int64_t a = start + 1; a < end; a++) image.push_back(ent.GetMemory(a) & kWordMask);
  return image;
}

}  // namespace kestrodyn::logo
