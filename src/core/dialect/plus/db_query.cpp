// A query of the application database and its statement id.
#include "core/dialect/plus/db_query.h"

#include "api/client.h"
#include "core/dialect/plus/plus_common.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "runestring/rune_string.h"

namespace kestrodyn::plus {

// Checks the named values, sends the query with the checksum of the running program's code, and
// hands the resulting id back twice, through the caller's variable and on the stack.
DBQuery::DBQuery(const char* code) : code_(code) {
  Name = "appdb.query{dbname}";
  Named(*this, {{"handle", types::NewToken(types::TokenType::NUMBER, "0")},
                {"query", types::NewToken(types::TokenType::STRING, "")},
                {"varname", types::NewToken(types::TokenType::STRING, "")}});
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error DBQuery::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // An expression ends here, before any request, so evaluating one uses up no statement id.
  if (Query) {
    PushNumber(*this, 0);
    return {};
  }
  interfaces::Interpretable* ent = GetEntity();
  auto dialect = ent ? ent->GetDialect() : nullptr;
  if (!dialect) return {};
  const int64_t handle = Value(*this, "handle")->AsInteger();
  const std::string query = Value(*this, "query")->Content;
  const std::string variable = Value(*this, "varname")->Content;
  // With both texts empty this check answers first. Both come before the request, so a missing
  // value sends nothing.
  if (variable.empty()) return Error("Needs varname");
  if (query.empty()) return Error("Needs query");
  const int id = std::get<0>(
      api::CONN()->AppDatabaseQuery(code_, static_cast<int>(handle), ent->GetCode().Checksum(), query));
  // The dialect's own tokens, so an array element names its subscript.
  types::TokenListPtr target = dialect->Tokenize(runestring::Cast(variable));
  // A failed request's -1 is assigned like any other id, without an error. When tokenizing gives
  // no list, the assignment is skipped but the id is still pushed.
  if (target) AssignTokens(*ent, *target, types::NewToken(types::TokenType::NUMBER, std::to_string(id)));
  PushNumber(*this, id);
  return {};
}

}  // namespace kestrodyn::plus
