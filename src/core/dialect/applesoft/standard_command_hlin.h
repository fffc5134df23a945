// HLIN x1, x2 AT y: a row of lo-res points in the current colour; it costs its length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandHLIN : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "HLIN x1,x2 AT y"; }
};

// HLIN with horizontal, VLIN without: the ends, the line across them, its cost set on cmd.
Error LoresLine(interfaces::Interpretable& caller, const types::TokenList& tokens, bool horizontal,
                dialect::Command& cmd);

}  // namespace kestrodyn::applesoft
