// HGR2: full-screen hi-res page 2, cleared, as the drawing page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

// Keeps no state of its own: a run acts on the interpreter passed as caller. Syntax gives the bare
// keyword, which matches an Execute that reads no arguments.
class StandardCommandHGR2 : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "HGR2"; }
};

}  // namespace kestrodyn::applesoft
