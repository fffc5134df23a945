// RETURN: back to the statement after the latest GOSUB, loops opened since then forgotten.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandRETURN : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "RETURN"; }

  // Set by a registration that wants nothing to happen without an open call (the shell's exit).
  bool SilentWithoutCall = false;
};

// Back to where the newest call was made, with the loops opened since then forgotten when trimloops is set; the
// call stack holds a frame.
Error ReturnFromCall(interfaces::Interpretable& caller, bool trimloops);

}  // namespace kestrodyn::applesoft
