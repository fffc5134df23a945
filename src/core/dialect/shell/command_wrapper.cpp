// The statement wrapper.
#include "core/dialect/shell/command_wrapper.h"

#include "core/interfaces/commander.h"

namespace kestrodyn::shell {

// Merges the preset tokens in WrappedParam with the typed ones through BuildArguments, then
// returns the held statement's cost and error as they are. With no statement held, the result is 0
// and an error.
std::pair<int64_t, Error> CommandWrapper::Execute(const std::shared_ptr<interfaces::Producable>& env,
                                                  interfaces::Interpretable& ent, const types::TokenList& tokens,
                                                  std::shared_ptr<types::Algorithm> scope, types::CodeRef pos) {
  const types::TokenList args = BuildArguments(WrappedParam, tokens);
  if (!WrappedCommand) return {0, Error("NULL command error")};
  return WrappedCommand->Execute(env, ent, args, std::move(scope), pos);
}

}  // namespace kestrodyn::shell
