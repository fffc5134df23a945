// WAIT address, mask [, pattern]: the statement runs again each turn until (cell XOR pattern) AND mask
// is not 0, so the slot is served while it waits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandWAIT : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "WAIT <addr>,<bits>"; }
};

}  // namespace kestrodyn::applesoft
