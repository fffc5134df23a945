// JSON text from outside (service replies, bug reports) into a document: parsed without recursion, and refused
// when it nests deeper than kMaxJSONDepth, so no text can exhaust the stack of the task that reads it.
#pragma once

#include <rapidjson/fwd.h>

#include <string_view>

namespace kestrodyn::filerecord {

inline constexpr int kMaxJSONDepth = 64;

// False for text that is not one JSON value or nests deeper than the bound; with stopAtEnd, text after the value
// is ignored. The document holds the value only when it gives true.
bool ParseBoundedJSON(std::string_view text, rapidjson::Document& doc, bool stopAtEnd = false);

}  // namespace kestrodyn::filerecord
