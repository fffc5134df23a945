// MAKE and LOCAL: a name given a value among the current call's own names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::logo {

class StandardCommandMAKE : public dialect::Command {
 public:
  // Set on the object registered as "local"; both words store alike.
  bool Local = false;

  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "GRAPHICS"; }
};

}  // namespace kestrodyn::logo
