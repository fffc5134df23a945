// A list's text as Logo's PRINT writes it: its elements joined by blanks, a nested list in its brackets, a quoted
// word between double quotes. Handed out piece by piece, so a long list is never held as one text unless the
// taker keeps it.
//
//   bool whole = PutListItems(list, [&](const std::string& piece) { return PutStr(piece); });  // false: stopped
//   Result<std::string> line = ListText(list, kMaxStringLength);   // "STRING TOO LONG" past the bound
#pragma once

#include <cstddef>
#include <string>

#include "base/error.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::dialect {

// Each piece to put, in order, until put gives false; false then. Lists nest no deeper than their bound, which
// bounds the recursion.
template <class Put>
bool PutListItems(const types::Token& list, Put&& put) {
  if (!list.List) return true;
  static const std::string kClose = "]";
  std::string piece;
  for (size_t k = 0; k < list.List->Content.size(); k++) {
    const types::Token& e = *list.List->Content[k];
    piece.clear();
    if (k > 0) piece += ' ';
    if (e.Type == types::TokenType::LIST) {
      piece += '[';
      if (!put(piece) || !PutListItems(e, put) || !put(kClose)) return false;
      continue;
    }
    if (e.Type == types::TokenType::STRING) {
      piece += '"';
      piece += e.Content;
      piece += '"';
    } else {
      piece += e.Content;
    }
    if (!put(piece)) return false;
  }
  return true;
}

// The whole text, or "STRING TOO LONG" as soon as it would pass maxBytes.
inline Result<std::string> ListText(const types::Token& list, size_t maxBytes) {
  std::string out;
  const bool whole = PutListItems(list, [&](const std::string& piece) {
    if (piece.size() > maxBytes - out.size()) return false;
    out += piece;
    return true;
  });
  if (!whole) return Error("STRING TOO LONG");
  return out;
}

}  // namespace kestrodyn::dialect
