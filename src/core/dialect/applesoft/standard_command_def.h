// DEF FN: a one-parameter user function kept in the interpreter's function table under its name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandDEF : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef LPC) override;
  std::string Syntax() override { return "DEF"; }
};

}  // namespace kestrodyn::applesoft
