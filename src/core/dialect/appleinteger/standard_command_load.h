// LOAD of Integer BASIC: a program file found over the program file types, switching the slot to the file's
// language first; "!" takes the slot's feed buffer and "@" the clipboard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::appleinteger {

class StandardCommandLOAD : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "LOAD \"<filename>\""; }
};

// Writes the image of the interpreter's program into its memory and installs a new variable manager.
void fixMemoryPtrs(interfaces::Interpretable& ent);

}  // namespace kestrodyn::appleinteger
