// @share.getremotes: the service's list of instances, assigned element by element through the slot's dialect.
#include "core/dialect/plus/plus_get_remotes.h"

#include <algorithm>

#include "api/client.h"
#include "core/dialect/plus/plus_common.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "fmt/kfmt.h"
#include "utils/number.h"

namespace kestrodyn::plus {

using types::TokenType;

// Asks the connected service for its instances and copies them into an array variable and a count
// variable of the calling program. The common step fills the named parameters first, and the
// variable names are taken from their text. A failed request is reported through the count
// variable and not as an error, so the program keeps running.
PlusGetRemotes::PlusGetRemotes() {
  Name = "GETREMOTES";
  Named(*this, {{"filter", types::NewToken(TokenType::STRING, "all")},
                {"listvar", types::NewToken(TokenType::STRING, "RM$")},
                {"countvar", types::NewToken(TokenType::STRING, "COUNT")},
                {"max", types::NewToken(TokenType::INTEGER, "20")}});
  Stack->Open = true;
}

Error PlusGetRemotes::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent || Query) return {};
  const std::string listVar = Value(*this, "listvar")->Content;
  const std::string countVar = Value(*this, "countvar")->Content;
  // A negative maximum lists nothing, as 0 does.
  const int64_t max = std::max<int64_t>(0, utils::StrToInt(Value(*this, "max")->Content));
  auto conn = api::CONN();
  // A missing connection becomes an error result here, so it takes the same path below as a
  // request that failed.
  Result<std::vector<api::RemoteInstance>> list =
      conn ? conn->GetRemoteInstances(Value(*this, "filter")->Content) : Error("Not connected");
  if (!list.Ok()) {
    AssignVariable(*ent, countVar, types::NewToken(TokenType::NUMBER, "-1"));
    return {};
  }
  // The smaller of the two limits wins: with max 20 and 3 instances, n is 3.
  const int64_t n = std::min<int64_t>(max, static_cast<int64_t>(list->size()));
  for (int64_t i = 1; i <= n; i++) {
    // The program's elements count from 1 and the vector from 0, so element 1 holds entry 0.
    const api::RemoteInstance& r = (*list)[static_cast<size_t>(i - 1)];
    // The target is built as the tokens of an array reference: for RM$ and i = 2 they are RM$, (,
    // 2 and ).
    types::TokenList element;
    element.Push(types::NewToken(TokenType::VARIABLE, listVar));
    element.Push(types::NewToken(TokenType::OBRACKET, "("));
    element.Push(types::NewToken(TokenType::NUMBER, std::to_string(i)));
    element.Push(types::NewToken(TokenType::CBRACKET, ")"));
    // A program prints these: the service's host text brings no control character of its own.
    AssignTokens(*ent, std::move(element),
                 types::NewToken(TokenType::STRING,
                                 kfmt::Sprintf("%s:%d:%d", PrintableServiceText(r.Host), r.Port, r.PID)));
    AssignVariable(*ent, countVar, types::NewToken(TokenType::NUMBER, std::to_string(i)));
  }
  return {};
}

}  // namespace kestrodyn::plus
