// SHOW: a value written as Logo source writes it, lists in brackets and WORD words after a quote, then a line end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::logo {

class StandardCommandSHOW : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& ent,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef position) override;
  std::string Syntax() override { return "SHOW"; }
};

// The text SHOW writes for a value, without the line end. Nesting of any depth is walked without recursion.
std::string ShowText(const types::Token& value);

}  // namespace kestrodyn::logo
