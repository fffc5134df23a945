// NEXT: steps the loop of the named (or current) variable and goes back into its body while the limit is not
// passed, or ends it. The step is tested before the variable's 16-bit store, so a loop up to 32767 ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::appleinteger {

class StandardCommandVrimNEXT : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "NEXT"; }
};

}  // namespace kestrodyn::appleinteger
