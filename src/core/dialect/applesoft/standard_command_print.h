// PRINT and "?": expressions separated by ";" (nothing between) or "," (to the next tab stop), with TAB( and SPC(
// items; a line end unless the statement ends in a separator or a positioning item. Output is paced by SPEED=.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandPRINT : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef LPC) override;
  std::string Syntax() override { return "PRINT <expression> [<;|>, <expression>]"; }

  // A whole number is written with all its digits, not in the nine-digit form (Integer BASIC's PRINT).
  bool WholeDigits = false;

  // Character by character through the text output, with the pause the speed asks after each.
  static void PutStr(const std::string& text, interfaces::Interpretable& ent);
};

// The pause after each printed character at a speed of 1 to 256, in microseconds; 0 from 255 up.
int64_t PrintPause(int64_t speed);

}  // namespace kestrodyn::applesoft
