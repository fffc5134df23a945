// The Logo reader over runes already decoded, for callers that read many pieces of one text.
#pragma once

#include <string_view>

#include "core/dialect/logo/dialect_logo.h"
#include "core/types/token_list.h"

namespace kestrodyn::logo {

// Reads into line what d.Tokenize gives for the same runes; whatever line held before is dropped.
void ReadRunes(DialectLogo& d, std::u32string_view runes, types::TokenList& line);

}  // namespace kestrodyn::logo
