// Token: one lexical item of a program, shared between every list, map and register that holds it.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "core/types/token_type.h"

namespace kestrodyn::types {

class TokenList;

// A word any holder of a shared token may read or write; relaxed, as tokens of a program may be read by a second
// task. Copies take the value.
class RelaxedWord {
 public:
  RelaxedWord() = default;
  RelaxedWord(const RelaxedWord& o) : v_(o.Load()) {}
  RelaxedWord& operator=(const RelaxedWord& o) {
    Store(o.Load());
    return *this;
  }
  uint64_t Load() const { return v_.load(std::memory_order_relaxed); }
  void Store(uint64_t w) const { v_.store(w, std::memory_order_relaxed); }

 private:
  mutable std::atomic<uint64_t> v_{0};
};

// One lexical item. Tokens are shared: lists, maps, stacks and registers hold
// references, and a change to a token is seen through every holder.
struct Token {
  std::string Content;  // a string literal without its quotes
  TokenType Type{};
  std::shared_ptr<TokenList> List;  // the elements of a LIST token
  bool IsPropList = false;
  bool Hidden = false;
  // The number the content of a NUMBER or INTEGER token reads as (not floored), filled when its line is stored
  // so that evaluation does not parse it again; a token without it parses its content.
  double Number = 0;
  bool HasNumber = false;
  // Where the variable store last found a VARIABLE token's record or array, in the store's own packing with its
  // generation then; 0 when not known.
  RelaxedWord Found{};

  bool IsIn(std::span<const TokenType> types) const;
  bool IsIn(std::initializer_list<TokenType> types) const { return IsIn(std::span(types.begin(), types.size())); }
  bool IsType(std::span<const TokenType> types) const { return IsIn(types); }
  bool IsType(std::initializer_list<TokenType> types) const { return IsIn(types); }
  bool IsNotIn(std::span<const TokenType> types) const { return !IsIn(types); }
  bool IsNotIn(std::initializer_list<TokenType> types) const { return !IsIn(types); }
  bool IsNumeric() const;

  // A LIST token with this content over entries start..end-1 of this
  // token's list; 0 <= start <= end <= its size.
  std::shared_ptr<Token> SubListAsToken(int start, int end) const;

  std::string AsString() const;
  double AsNumeric() const;
  double AsNumeric64() const { return AsNumeric(); }
  // Writes "0" into an empty non-STRING token.
  int64_t AsInteger();
  double AsFloat() const;
  double AsExtended() const;
  // The content read as a number, the way every conversion above reads it.
  double Parsed() const { return HasNumber ? Number : ParseContent(); }
  double ParseContent() const;
  // Fills Number for a NUMBER or INTEGER token from its content as it now is.
  void CacheNumber();
};

using TokenPtr = std::shared_ptr<Token>;

// A new token, empty or a copy. The interpreters make and drop tokens for nearly every statement: the storage of
// those dropped lately on this thread is taken again before the heap is asked.
TokenPtr MakeToken();
TokenPtr MakeToken(const Token& copy);

// An empty NUMBER or INTEGER gets the content "0".
TokenPtr NewToken(TokenType type, std::string content);
// A NUMBER or INTEGER token whose content is known to read as value.
TokenPtr NewNumberToken(TokenType type, std::string content, double value);

}  // namespace kestrodyn::types
