// RETURN: back to the statement after the latest GOSUB, loops opened since then forgotten.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/applesoft/prepared_statement.h"
#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandRETURN : public dialect::Command, public PreparableCommand {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "RETURN"; }

  // Its form holds nothing: a stored RETURN runs as one whose arguments are ready.
  std::unique_ptr<PreparedArgs> Prepare(dialect::Dialect& d, const types::TokenList& tokens) override;
  std::pair<int64_t, Error> ExecutePrepared(interfaces::Interpretable& caller, const PreparedArgs& form,
                                            const types::TokenList& tokens, const std::shared_ptr<types::Algorithm>& scope,
                                            types::CodeRef LPC) override;

  // Set by a registration that wants nothing to happen without an open call (the shell's exit).
  bool SilentWithoutCall = false;
};

// Back to where the newest call was made, with the loops opened since then forgotten when trimloops is set; the
// call stack holds a frame.
Error ReturnFromCall(interfaces::Interpretable& caller, bool trimloops);

}  // namespace kestrodyn::applesoft
