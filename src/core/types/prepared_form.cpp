// A prepared form made from a statement's tokens, and whether it still fits them.
#include "core/types/prepared_form.h"

#include "core/types/token_list.h"

namespace kestrodyn::types {

PreparedForm::PreparedForm(const TokenList& made, uint64_t maker) : tokens_(made.Content.ToVector()), maker_(maker) {}

bool PreparedForm::Fits(const TokenList& tl, uint64_t maker) const { return Fits(tl.Content, maker); }

}  // namespace kestrodyn::types
