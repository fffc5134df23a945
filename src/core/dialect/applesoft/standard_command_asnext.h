// NEXT: steps the loop of the named (or innermost) variable and goes back into it while the limit is not passed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandASNEXT : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "NEXT"; }
};

}  // namespace kestrodyn::applesoft
