// NEXT: steps the loop of the named (or current) variable and goes back into its body while the limit is not
// passed, or ends it. The step is tested before the variable's 16-bit store, so a loop up to 32767 ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/applesoft/prepared_statement.h"
#include "core/dialect/command.h"

namespace kestrodyn::appleinteger {

// A NEXT is prepared: the names it lists read once.
class StandardCommandVrimNEXT : public dialect::Command, public applesoft::PreparableCommand {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::unique_ptr<applesoft::PreparedArgs> Prepare(dialect::Dialect& d, const types::TokenList& tokens) override;
  std::pair<int64_t, Error> ExecutePrepared(interfaces::Interpretable& caller, const applesoft::PreparedArgs& form,
                                            const types::TokenList& tokens,
                                            const std::shared_ptr<types::Algorithm>& scope,
                                            types::CodeRef LPC) override;
  std::string Syntax() override { return "NEXT"; }
};

}  // namespace kestrodyn::appleinteger
