// The shell's language switch: a child interpreter in the named language,
// with the shell waiting as its parent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::shell {

class StandardCommandDIALECT : public dialect::Command {
 public:
  // "SYNTAX ERROR" without a name, "INVALID DIALECT [name]" for a name no
  // language has: then no child is made and nothing changes.
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& ent,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef pos) override;
  std::string Syntax() override { return "DIALECT"; }
};

}  // namespace kestrodyn::shell
