// The extension-command wrapper.
#include "core/dialect/shell/plus_wrapper.h"

#include "core/interfaces/functioner.h"

namespace kestrodyn::shell {

// Runs the held extension command on the typed tokens merged with the wrapper's presets, after
// handing it the calling interpreter and emptying its stack if it has one; the command's error is
// returned beside a constant 0.
std::pair<int64_t, Error> PlusWrapper::Execute(const std::shared_ptr<interfaces::Producable>&,
                                               interfaces::Interpretable& ent, const types::TokenList& tokens,
                                               std::shared_ptr<types::Algorithm>, types::CodeRef) {
  const types::TokenList args = BuildArguments(WrappedParam, tokens);
  if (!WrappedCommand) return {0, Error("NULL command error")};
  WrappedCommand->SetEntity(&ent);
  if (auto stack = WrappedCommand->GetStack()) stack->Clear();
  return {0, WrappedCommand->FunctionExecute(args)};
}

}  // namespace kestrodyn::shell
