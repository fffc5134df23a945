// LET and the implied assignment: a name, an optional index list, "=" and an expression, stored into the
// interpreter's variable store; a variable or array the statement names for the first time is made here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/applesoft/prepared_statement.h"
#include "core/dialect/command.h"
#include "core/types/token.h"
#include "core/types/token_list.h"
#include "core/types/variable_type.h"

namespace kestrodyn::applesoft {

class StandardCommandIMPLIEDASSIGN : public dialect::Command, public PreparableCommand {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef LPC) override;
  std::string Syntax() override { return "IMPLIEDASSIGN <type> <name>[(size)]"; }

  // The target, its subscripts and the expression found once; a value is stored straight at the address the
  // store found for the target, where it would be stored without an error.
  std::unique_ptr<PreparedArgs> Prepare(dialect::Dialect& d, const types::TokenList& tokens) override;
  std::pair<int64_t, Error> ExecutePrepared(interfaces::Interpretable& caller, const PreparedArgs& form,
                                            const types::TokenList& tokens, const std::shared_ptr<types::Algorithm>& scope,
                                            types::CodeRef LPC) override;
};

// The first "=" outside brackets and calls, or -1.
int FindAssignmentSymbol(const types::TokenList& tokens);

// Whether the value fits a variable of the kind; an integer's text becomes its floor.
Error ValidateType(types::VariableType kind, types::Token& value);

}  // namespace kestrodyn::applesoft
