// The assignment, with or without LET: a variable, an array element or a string position, stored in the slot's
// memory in the Integer BASIC layout. FOR and NEXT share its integer rules and its watch trace.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/applesoft/prepared_statement.h"
#include "core/dialect/assignment_parts.h"
#include "core/dialect/command.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {
class FunctionList;
}

namespace kestrodyn::types {
class VarManagerVRIM;
}

namespace kestrodyn::appleinteger {

// NAME = expression is prepared: its expression's form made once.
class StandardCommandVrimIMPLIEDASSIGN : public dialect::Command, public applesoft::PreparableCommand {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::unique_ptr<applesoft::PreparedArgs> Prepare(dialect::Dialect& d, const types::TokenList& tokens) override;
  std::pair<int64_t, Error> ExecutePrepared(interfaces::Interpretable& caller, const applesoft::PreparedArgs& form,
                                            const types::TokenList& tokens,
                                            const std::shared_ptr<types::Algorithm>& scope,
                                            types::CodeRef LPC) override;
  std::string Syntax() override { return "IMPLIEDASSIGN <type> <name>[(size)]"; }

  // The first "=" outside brackets and calls, or -1.
  static int FindAssignmentSymbol(const types::TokenList& tokens);

 private:
  // The value stored into the target the tokens name.
  std::pair<int64_t, Error> storeParts(interfaces::Interpretable& caller, const types::TokenList& tokens,
                                       const dialect::AssignmentParts& parts, types::CodeRef LPC);
};

// What an integer variable keeps of a value's text: a whole decimal number (anything else is 0), clamped to the
// 32-bit range, its low 16 bits read back signed.
int16_t IntegerOfText(std::string_view text);
// The 16 bits an integer variable keeps of a whole number.
int16_t IntegerOfWhole(int64_t v);

// Where the store keeps the 16 bits of the integer scalar (or element 0) of the name, lower case; -1 when it has
// no integer record of that name.
int64_t IntegerCell(types::VarManagerVRIM& store, const std::string& name);
int16_t ReadIntegerCell(types::VarManagerVRIM& store, int64_t at);
// The interpreter's variables when they are an Integer BASIC store, else none.
types::VarManagerVRIM* IntegerStore(interfaces::Interpretable& caller);
void WriteIntegerCell(types::VarManagerVRIM& store, int64_t at, int16_t v);

// Whether the target is a VARIABLE token spelling a function's name (ASC, with or without its "("): reading one
// is a SYNTAX ERROR, so an assignment or a loop refuses it the same way and no variable of that name is made.
bool NamesFunction(const interfaces::FunctionList& functions, const types::Token& target);

// "#line:NAME " before or after a store to a variable on the dialect's watch list, while a program runs.
void TraceWatched(interfaces::Interpretable& caller, const std::string& lowerName, int64_t line);

}  // namespace kestrodyn::appleinteger
