// Statement: one program statement, a token list.
#pragma once

#include "core/types/token_list.h"

namespace kestrodyn::types {

// One statement: a token list with all of its operations.
class Statement : public TokenList {
 public:
  Statement() = default;
  explicit Statement(TokenList tokens) : TokenList(std::move(tokens)) {}
};

}  // namespace kestrodyn::types
