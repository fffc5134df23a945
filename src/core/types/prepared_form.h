// A language's ready-to-run form of a stored statement, kept in the statement's Prepared slot. It records the
// tokens it was made from, so a statement whose tokens were replaced, added or removed is prepared anew.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/types/token.h"
#include "core/types/token_vector.h"

namespace kestrodyn::types {

class TokenList;

class PreparedForm {
 public:
  PreparedForm(const TokenList& made, uint64_t maker);
  virtual ~PreparedForm() = default;
  PreparedForm(const PreparedForm&) = delete;
  PreparedForm& operator=(const PreparedForm&) = delete;

  // Made by this maker from the very tokens the list holds now.
  bool Fits(const TokenVector& tokens, uint64_t maker) const { return Fits(tokens.data(), tokens.size(), maker); }
  bool Fits(const std::vector<TokenPtr>& tokens, uint64_t maker) const {
    return Fits(tokens.data(), tokens.size(), maker);
  }
  bool Fits(const TokenPtr* now, size_t count, uint64_t maker) const {
    const size_t n = tokens_.size();
    if (maker != maker_ || count != n) return false;
    const TokenPtr* made = tokens_.data();
    if (n <= 4) {
      for (size_t i = 0; i < n; ++i)
        if (now[i].get() != made[i].get()) return false;
      return true;
    }
    // Longer lists compared whole, owners too, in one sweep: the same token under another owner only costs a form
    // made anew.
    return std::memcmp(static_cast<const void*>(now), static_cast<const void*>(made), n * sizeof(TokenPtr)) == 0;
  }
  bool Fits(const TokenList& tl, uint64_t maker) const;
  // The tokens it was made from: they stay alive as long as the form does.
  const std::vector<TokenPtr>& Tokens() const { return tokens_; }

 private:
  std::vector<TokenPtr> tokens_;
  uint64_t maker_;
};

}  // namespace kestrodyn::types
