// RENUMBER: new line numbers from a start at a step, with the lines that statements name following them; and the
// start and step that REORGANIZE reads the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"
#include "core/types/algorithm.h"

namespace kestrodyn::applesoft {

// A start and a step (defaults 1000 and 10 where a value is missing or no number). A start below 0 or past 63999
// and a step below 1 or past 63999 are "ILLEGAL QUANTITY ERROR"; an argument that cannot be evaluated gives its
// error.
struct Numbering {
  int64_t start = 1000;
  int64_t step = 10;
  // Whether this many lines keep their numbers within 63999.
  bool Fits(int64_t lines) const;
};
Result<Numbering> ReadNumbering(interfaces::Interpretable& caller, const types::TokenList& tokens);

// The program installed and its image and variables written afresh, in the layout of the caller's language; the
// image writer's error (a program past the memory it has keeps the lines that fit).
Error InstallProgram(interfaces::Interpretable& caller, const types::Algorithm& code);

class StandardCommandRENUMBER : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "RENUMBER"; }
};

}  // namespace kestrodyn::applesoft
