// Where the statements of a Logo line begin: at every command word and procedure name, and at an extension
// command (family.name{...}) that stands where a statement can begin, after a command whose inputs are all taken.
// An extension command that a command, an operator or a reporter still asks a value of stays that value.
//
//   types::TokenListArray statements = SplitLogoStatements(dialect, *tokens, false);
//   if (OneLogoStatement(dialect, *tokens)) ...   // the same answer without cutting the line
#pragma once

#include <optional>
#include <string_view>

#include "core/types/token_list.h"
#include "core/types/token_list_array.h"

namespace kestrodyn::logo {

class DialectLogo;

// The values a primitive command takes as they are written one after another; with oneList, a list written as
// its first input stands for all of them (toot [440 100], pprop [bird colour red]).
struct CommandInputs {
  int values = 0;
  bool oneList = false;
};

// The inputs of the command word (lower case); none for a word that names no primitive command.
std::optional<CommandInputs> CommandInputsOf(std::string_view word);

// The line cut into its statements, the tokens before the first such start forming one of their own. While a
// procedure is being defined, a word that names nothing yet begins no statement: it may name the procedure being
// defined, or one defined later, and as a reporter it belongs to the statement before it.
types::TokenListArray SplitLogoStatements(const DialectLogo& d, const types::TokenList& tl, bool defining);

// Whether no statement begins after the line's first token, outside the definition of a procedure.
bool OneLogoStatement(const DialectLogo& d, const types::TokenList& tl);

}  // namespace kestrodyn::logo
