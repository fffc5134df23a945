// FOR: starts a loop over an integer variable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::appleinteger {

// Declares the command that takes the tokens after FOR, checks and evaluates them, and records the
// loop on the caller's loop stack; failures come back in the Error half of the pair.
class StandardCommandVrimFOR : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "FOR <variable> = <first> TO <last> [STEP <step>]"; }
};

}  // namespace kestrodyn::appleinteger
