// DATA: constant items that READ takes in program order. The statement itself does nothing; before every run it
// puts the interpreter's data position on the first DATA statement of the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandDATA : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef LPC) override;
  void BeforeRun(interfaces::Interpretable& caller) override;
  std::string Syntax() override { return "DATA"; }
};

// The data position on the first DATA keyword of the stored program, line -1 when it has none.
void RewindData(interfaces::Interpretable& caller);

// The first DATA keyword of the stored program after the position (at it too when inclusive), with sub-index 0;
// line -1 when there is none. The program is walked as stored, whatever the run state.
types::CodeRef NextDataStatement(interfaces::Interpretable& caller, types::CodeRef from, bool inclusive);

}  // namespace kestrodyn::applesoft
