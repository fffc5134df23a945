// What @system.ignoreaudio, @system.nobreak and @system.norestore share: a flag of the interpreter switched by the
// text "1" or "0" (anything else changes nothing), and 1 as the result.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

class FlagSwitch : public dialect::CoreFunction {
 public:
  using Setter = void (interfaces::Interpretable::*)(bool);
  // With invert, "1" clears the flag and "0" sets it.
  FlagSwitch(Setter set, bool invert);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "NOBREAK{TRUE|FALSE}"; }

 private:
  Setter set_;
  bool invert_;
};

}  // namespace kestrodyn::plus
