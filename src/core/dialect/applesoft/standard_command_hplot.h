// HPLOT x, y TO x, y ...: a point, then lines from point to point, in the hi-res colour; a
// leading TO starts at the slot's last point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandHPLOT : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "HPLOT x, y"; }
};

}  // namespace kestrodyn::applesoft
