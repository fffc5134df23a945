#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "core/types/token_type.h"

namespace kestrodyn::types {

class TokenList;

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

// An empty NUMBER or INTEGER gets the content "0".
TokenPtr NewToken(TokenType type, std::string content);
// A NUMBER or INTEGER token whose content is known to read as value.
TokenPtr NewNumberToken(TokenType type, std::string content, double value);

}  // namespace kestrodyn::types
