// REPEAT. It runs nothing itself: the copies wait in the pending buffer, which the direct runner empties one command
// a turn, so the commands after REPEAT on a typed line run before the first copy.
#include "core/dialect/logo/standard_command_repeat.h"

#include "core/dialect/logo/control_common.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandREPEAT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller,
                                                         const types::TokenList& tokens,
                                                         std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto [values, err] = Expect(caller, tokens, 2);
  if (err) return {0, err};
  if (values.Size() < 2) return {0, {}};
  const int at = FirstListAt(values.Content, 1);
  if (at < 0) return {0, Error("EXPECTED A LIST")};
  auto [count, cerr] = Evaluate(caller, std::span(values.Content).first(static_cast<size_t>(at)));
  if (cerr) return {0, cerr};
  caller.BufferCommands(values.Content[static_cast<size_t>(at)]->List, CountOf(*count));
  return {0, {}};
}

}  // namespace kestrodyn::logo
