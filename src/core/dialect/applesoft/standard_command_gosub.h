// GOSUB: a call of a line that RETURN comes back from; typed at the prompt it calls into the stored program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandGOSUB : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "GOSUB <line>"; }
};

}  // namespace kestrodyn::applesoft
