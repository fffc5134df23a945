// CATCH sees only the errors of what runs within it: a procedure named in its list runs its body later, and so do
// the copies REPEAT queues.
#include "core/dialect/logo/standard_command_catch.h"

#include "core/dialect/logo/control_common.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandCATCH::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto [values, err] = Expect(caller, tokens, 2);
  if (err) return {0, err};
  if (values.Size() < 2) return {0, {}};
  const int at = FirstListAt(values.Content, 1);
  if (at < 0) return {0, Error("EXPECTED A LIST")};
  auto [tag, terr] = Evaluate(caller, std::span(values.Content).first(static_cast<size_t>(at)));
  if (terr) return {0, terr};
  Error thrown = RunList(caller, *values.Content[static_cast<size_t>(at)],
                         std::make_shared<types::Algorithm>(caller.GetDirectAlgorithm()));
  if (thrown && dialect::Lower(thrown.Text()) == dialect::Lower(tag->Content)) return {0, {}};
  return {0, thrown};
}

}  // namespace kestrodyn::logo
