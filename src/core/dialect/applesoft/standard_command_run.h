// RUN: starts the stored program from its first line or a given line, or loads a program file and runs it, after
// putting the machine into a known state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandRUN : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "RUN"; }
};

// A file run typed at the prompt starts from a wiped machine: the slot's 128 K words zeroed, the profile reloaded,
// TXTTAB at $0801, fresh variables and run state.
void resetState(interfaces::Interpretable& caller);
// Machine code called from a program whose last line ends with CALL runs paced in real time, not charged as wait.
void configureCPUMode(interfaces::Interpretable& caller);

}  // namespace kestrodyn::applesoft
