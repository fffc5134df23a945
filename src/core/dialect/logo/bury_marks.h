// The buried marks that the BURY family sets and clears: on procedures, and on the value tokens of names.
#pragma once

#include "base/error.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::logo {

// The procedures named by the value of tokens: a command procedure of the name, else a reporter. The first
// evaluation error is returned and nothing changes.
Error MarkProcedures(interfaces::Interpretable& ent, const types::TokenList& tokens, bool buried);
// Every command procedure, and the names of the current call's own map (the global names at the prompt).
void MarkAll(interfaces::Interpretable& ent, bool buried);
// The names given by the value of tokens, wherever a look-up finds them. Errors as MarkProcedures.
Error MarkNames(interfaces::Interpretable& ent, const types::TokenList& tokens, bool buried);

}  // namespace kestrodyn::logo
