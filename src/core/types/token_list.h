// TokenList: an ordered list of shared tokens, pushed, popped and shifted, cut into sublists and
// searched by kind and content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/types/token.h"
#include "core/types/token_vector.h"

namespace kestrodyn::types {

class PreparedForm;

// An ordered list of shared tokens. Copying it copies the references; SubList shares them.
class TokenList {
 public:
  TokenVector Content;
  bool Open = false;  // lists made by SubList start open
  // A stored statement's form made by the language that runs it; it is used only while it Fits the tokens.
  mutable std::shared_ptr<const PreparedForm> Prepared;

  int Size() const { return static_cast<int>(Content.size()); }
  // None outside 0..Size-1.
  TokenPtr Get(int i) const;

  void Push(TokenPtr t) { Content.push_back(std::move(t)); }
  void Add(TokenPtr t) { Push(std::move(t)); }
  // The last token, removed; none on an empty list.
  TokenPtr Pop();
  TokenPtr Right() { return Pop(); }
  // The first token, removed; none on an empty list.
  TokenPtr Shift();
  TokenPtr Left() { return Shift(); }
  void UnShift(TokenPtr t);
  // Before position i; 0 <= i <= Size.
  void Insert(int i, TokenPtr t);
  // None, and no change, outside 0..Size-1.
  TokenPtr Remove(int i);
  // The first or last token; a fresh UNKNOWN token on an empty list.
  TokenPtr LPeek() const;
  TokenPtr RPeek() const;

  void Clear() { Content.clear(); }
  void Close() { Open = false; }
  bool IsOpen() const { return Open; }
  bool IsClosed() const { return !Open; }

  // An open list of the tokens start..end-1; 0 <= start <= end <= Size.
  TokenList SubList(int start, int end) const;
  std::string AsString() const;
  // CacheNumber of every token, once a tokenizer is done with them.
  void CacheNumbers();

  // The first position after start whose token matches the type (UNKNOWN:
  // any) and, ignoring case, the content (empty: any); -1 when none does.
  int IndexOfN(int start, TokenType type, std::string_view content) const;
  // Searches from position 1: position 0 is never reported.
  int IndexOf(TokenType type, std::string_view content) const { return IndexOfN(0, type, content); }
};

using TokenListPtr = std::shared_ptr<TokenList>;

}  // namespace kestrodyn::types
