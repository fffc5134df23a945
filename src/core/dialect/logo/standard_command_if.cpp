// IF works on its tokens unevaluated: the first list after the first token is the then-list, and only the tokens
// before it are the condition.
#include "core/dialect/logo/standard_command_if.h"

#include "core/dialect/logo/control_common.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandIF::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller,
                                                     const types::TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm> scope, types::CodeRef) {
  if (tokens.Size() < 2) return {0, {}};
  const int then = FirstListAt(tokens.Content, 1);
  if (then < 0) return {0, Error("NEED TRUE CONDITION")};
  const int otherwise = FirstListAt(tokens.Content, static_cast<size_t>(then) + 1);
  auto [cond, err] = Evaluate(caller, std::span(tokens.Content).first(static_cast<size_t>(then)));
  if (err) return {0, err};
  const int chosen = CountOf(*cond) != 0 ? then : otherwise;
  if (chosen < 0) return {0, {}};
  // The list runs in the scope of the IF, not a copy of the program: a procedure's body is not copied at each test.
  return {0, RunList(caller, *tokens.Content[static_cast<size_t>(chosen)], std::move(scope))};
}

}  // namespace kestrodyn::logo
