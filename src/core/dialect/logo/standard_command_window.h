// WINDOW: the turtle may move anywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::logo {

// Declares the command that lifts the turtle's bounds; it keeps no state of its own, since the
// mode lives in the turtle reached through the caller passed to Execute.
class StandardCommandWINDOW : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "RETURN"; }
};

}  // namespace kestrodyn::logo
