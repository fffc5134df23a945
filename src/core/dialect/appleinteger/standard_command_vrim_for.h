// FOR: opens a counted loop over an integer variable on the interpreter's loop stack; the start is stored by the
// dialect's own assignment, as a typed one would be.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::appleinteger {

class StandardCommandVrimFOR : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "FOR VN == N1 TO N2 [STEP N3]"; }
};

// The most loops open at once: the loop-stack record a save state keeps below $FFFF holds 28.
inline constexpr int kMaxOpenLoops = 28;

}  // namespace kestrodyn::appleinteger
