#include "core/types/prepared_form.h"

#include "core/types/token_list.h"

namespace kestrodyn::types {

PreparedForm::PreparedForm(const TokenList& made, uint64_t maker) : tokens_(made.Content), maker_(maker) {}

bool PreparedForm::Fits(const TokenList& tl, uint64_t maker) const {
  if (maker != maker_ || tl.Content.size() != tokens_.size()) return false;
  for (size_t i = 0; i < tokens_.size(); ++i)
    if (tl.Content[i].get() != tokens_[i].get()) return false;
  return true;
}

}  // namespace kestrodyn::types
