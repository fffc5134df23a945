// HTAB n: the cursor to character column n (1 to 255) counted from the window's left edge; past the right
// edge it moves down a line for every 80 cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandHTAB : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "HTAB"; }
};

}  // namespace kestrodyn::applesoft
