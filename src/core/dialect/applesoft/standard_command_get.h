// GET: single key presses into variables, without echo; a numeric variable takes digit keys only. Each wait polls
// the keyboard register every 25 ms through the injectable clock and ends on the slot's interrupt or restart cell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandGET : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef LPC) override;
  std::string Syntax() override { return "GET <var>[,<var>,...]"; }
};

}  // namespace kestrodyn::applesoft
