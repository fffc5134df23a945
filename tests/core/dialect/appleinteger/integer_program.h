// Programs for the image, save-state and LOAD tests, stored without the line parser: each line's text tokenized
// by the dialect and cut at ":".
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/interfaces/interpretable.h"
#include "core/types/algorithm.h"

namespace kestrodyn::appleinteger::testing {

inline types::Line IntegerLine(DialectAppleInteger& d, const std::string& text) {
  const auto tokens = d.Tokenize(runestring::Cast(text));
  types::Line line;
  for (auto& piece : d.SplitOnToken(*tokens, *types::NewToken(types::TokenType::SEPARATOR, ":"))) {
    piece.Open = false;
    line.Push(types::Statement(std::move(piece)));
  }
  return line;
}

inline types::Algorithm IntegerProgram(DialectAppleInteger& d, const std::vector<std::pair<int64_t, std::string>>& lines) {
  types::Algorithm code;
  for (const auto& [number, text] : lines) code.Put(number, IntegerLine(d, text));
  code.Changed = true;
  return code;
}

// The statements of a line, each as its token texts joined by blanks.
inline std::vector<std::string> StatementTexts(const types::Line& line) {
  std::vector<std::string> out;
  for (const auto& st : line) {
    std::string s;
    for (const auto& t : st.Content) s += (s.empty() ? "" : " ") + (t ? t->Content : std::string());
    out.push_back(s);
  }
  return out;
}

}  // namespace kestrodyn::appleinteger::testing
