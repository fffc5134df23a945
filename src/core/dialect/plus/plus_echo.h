// @system.echo: a text file shown on the slot's text screen page by page, at the pace of the slot's speed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// The wait after each character of the echo at speed s (1 to 256): none from 255 up, else
// 1,000,000 / (2 - 128 ln((256 - s) / 256)) microseconds, truncated.
int64_t EchoDelayMicros(int64_t speed);

// @system.echo{filename, pageclear}: the file's non-empty lines, each through the character output, with a
// "(press a key)" pause before the last row of every page; pageclear 1 clears the window first and at each page,
// 2 never pauses. A window less than a row high has no pages. A break, the catalog key or a restart ends it early.
// Ctrl-D is dropped, so a file cannot run DOS commands. Gives 1; 0, and no message, for a file that cannot be read.
// In an expression it does nothing and gives 1.
class PlusEcho final : public dialect::CoreFunction {
 public:
  PlusEcho();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "ECHO{filename,pageclear}"; }
};

}  // namespace kestrodyn::plus
