// @string.wrap and wrap: a text reflowed into lines of a width, counted in bytes of its UTF-8.
//
//   wrap("aaa bbb ccc", 7, 0);   // "aaa bbb\r\nccc"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// The words of the text (cut at runs of white space, line breaks included) joined by one blank, with "\r\n" in
// place of the blank before a word that does not fit the room left on its line. The first line has lineWidth -
// start bytes; a word longer than a line stands alone on one. A text without words gives the empty text.
std::string wrap(std::string_view text, int64_t lineWidth, int64_t start);

// @string.wrap{text, lineWidth[, start]}: the wrapped text, in both forms; another number of values gives nothing.
class PlusTextWrap final : public dialect::CoreFunction {
 public:
  PlusTextWrap();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::STRING, types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "WRAP{text,width,start}"; }
};

}  // namespace kestrodyn::plus
