// The token list's stack and queue operations, sublists, text, cached numbers and searches.
#include "core/types/token_list.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "base/panic.h"
#include "utils/utf8.h"

namespace kestrodyn::types {

namespace {

// Treats a token list as a stack, a queue and a searchable sequence over one container of shared
// tokens. Get, Remove, Pop and Shift give null when there is no such token, the two peeks give an
// UNKNOWN token instead, and Insert and SubList panic on a bad range. IndexOfN matches text
// through EqualLower, which ignores case and decodes UTF-8 only where a byte outside ASCII turns
// up.
bool EqualLower(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned char ca = a[i], cb = b[j];
    if (ca < 0x80 && cb < 0x80) {
      if (u_tolower(ca) != u_tolower(cb)) return false;
      i++;
      j++;
      continue;
    }
    if (u_tolower(utils::DecodeRune(a, i)) != u_tolower(utils::DecodeRune(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

TokenPtr Placeholder() { return NewToken(TokenType::UNKNOWN, ""); }

}  // namespace

TokenPtr TokenList::Get(int i) const {
  if (i < 0 || i >= Size()) return nullptr;
  return Content[i];
}

TokenPtr TokenList::Pop() {
  if (Content.empty()) return nullptr;
  return Content.take_back();
}

TokenPtr TokenList::Shift() {
  if (Content.empty()) return nullptr;
  return Content.take_front();
}

void TokenList::UnShift(TokenPtr t) { Content.push_front(std::move(t)); }

void TokenList::Insert(int i, TokenPtr t) {
  if (i < 0 || i > Size()) throw Panic("token list insert out of range");
  Content.insert(Content.begin() + i, std::move(t));
}

TokenPtr TokenList::Remove(int i) {
  if (i < 0 || i >= Size()) return nullptr;
  TokenPtr t = Content[i];
  Content.erase(Content.begin() + i);
  return t;
}

// An empty list yields a new token each time, so callers need no null check for that case and a
// change to the token does not reach the list.
TokenPtr TokenList::LPeek() const { return Content.empty() ? Placeholder() : Content.front(); }

TokenPtr TokenList::RPeek() const { return Content.empty() ? Placeholder() : Content.back(); }

TokenList TokenList::SubList(int start, int end) const {
  if (start < 0 || start > end || end > Size()) throw Panic("token sub-list out of range");
  TokenList out;
  out.Content = Content.View(static_cast<size_t>(start), static_cast<size_t>(end));
  out.Open = true;
  return out;
}

std::string TokenList::AsString() const {
  std::string out;
  for (const TokenPtr& t : Content) {
    // The separator depends on the text so far, not on position: an empty first token leaves no
    // leading space.
    if (!out.empty()) out += ' ';
    out += t->AsString();
  }
  return out;
}

void TokenList::CacheNumbers() {
  for (const TokenPtr& t : Content)
    if (t) t->CacheNumber();
}

int TokenList::IndexOfN(int start, TokenType type, std::string_view content) const {
  // The entry at start is excluded, so -1 searches from the first token and a found index can be
  // passed back to go on. UNKNOWN matches every type, empty content every text.
  for (int i = std::max(start + 1, 0); i < Size(); i++) {
    const Token& t = *Content[i];
    if (type != TokenType::UNKNOWN && t.Type != type) continue;
    if (content.empty() || EqualLower(t.Content, content)) return i;
  }
  return -1;
}

}  // namespace kestrodyn::types
