// VTAB n: the cursor to character row n of the screen (1 to the screen's rows), counted from the top of the
// screen whatever the window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandVTAB : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "VTAB"; }
};

}  // namespace kestrodyn::applesoft
