// IF condition THEN branch [ELSE branch], IF condition GOTO line: one branch statement run through the dispatcher; a
// false condition without ELSE skips the rest of the line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/applesoft/prepared_statement.h"
#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandIF : public dialect::Command, public PreparableCommand {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "IF"; }

  // The condition prepared and both branches split off, each a statement prepared in its turn.
  std::unique_ptr<PreparedArgs> Prepare(dialect::Dialect& d, const types::TokenList& tokens) override;
  std::pair<int64_t, Error> ExecutePrepared(interfaces::Interpretable& caller, const PreparedArgs& form,
                                            const types::TokenList& tokens, const std::shared_ptr<types::Algorithm>& scope,
                                            types::CodeRef LPC) override;
};

}  // namespace kestrodyn::applesoft
