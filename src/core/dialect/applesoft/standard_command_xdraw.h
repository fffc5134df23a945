// XDRAW s AT x, y: shape s as DRAW places it, every point inverted, so a second XDRAW undoes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandXDRAW : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "XDRAW <shape> AT <x>, <y>"; }
};

}  // namespace kestrodyn::applesoft
