// NEXT: steps the loop of the named (or innermost) variable and goes back into it while the limit is not passed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/applesoft/prepared_statement.h"
#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandASNEXT : public dialect::Command, public PreparableCommand {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "NEXT"; }

  // The names taken from the tokens once; the variable is stepped and tested in its record, with the loop's
  // step and limit as numbers, where it is a five-byte number of the store.
  std::unique_ptr<PreparedArgs> Prepare(dialect::Dialect& d, const types::TokenList& tokens) override;
  std::pair<int64_t, Error> ExecutePrepared(interfaces::Interpretable& caller, const PreparedArgs& form,
                                            const types::TokenList& tokens, const std::shared_ptr<types::Algorithm>& scope,
                                            types::CodeRef LPC) override;
};

}  // namespace kestrodyn::applesoft
