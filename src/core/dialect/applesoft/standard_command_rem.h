// REM: a comment. Before every run, comments that start with "!" name their line as a label (the lowest line
// wins when two name the same) and those that start with "#" name pragmas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandREM : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef LPC) override;
  void BeforeRun(interfaces::Interpretable& caller) override;
  std::string Syntax() override { return "REM comments"; }
};

}  // namespace kestrodyn::applesoft
