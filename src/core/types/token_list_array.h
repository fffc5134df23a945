// TokenListArray: the token lists that splitting a list at its separators gives.
#pragma once

#include <vector>

#include "core/types/token_list.h"

namespace kestrodyn::types {

// The lists that splitting a token list at its separators gives.
class TokenListArray : public std::vector<TokenList> {
 public:
  // Appends a copy of the list; returns this array, so callers may keep it.
  TokenListArray& Add(const TokenList& list) {
    push_back(list);
    return *this;
  }
  // 0 <= i < Size.
  TokenList& Get(int i);
  const TokenList& Get(int i) const;
  int Size() const { return static_cast<int>(size()); }
};

}  // namespace kestrodyn::types
