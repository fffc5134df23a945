// Preset arguments and the statement wrapper.
#include "core/dialect/shell/command_wrapper.h"

#include "core/interfaces/commander.h"

namespace kestrodyn::shell {

types::TokenList BuildArguments(const std::vector<types::TokenPtr>& presets, const types::TokenList& user) {
  if (presets.empty()) return user;
  types::TokenList out;
  out.Open = user.Open;
  for (const auto& p : presets) {
    if (!p) continue;
    if (p->Type != types::TokenType::PARAMREF) {
      out.Push(p);
      continue;
    }
    const int64_t n = types::Token(*p).AsInteger();
    if (n == 0) {
      for (const auto& t : user.Content) out.Push(t);
    } else if (n >= 1 && n <= user.Size()) {
      out.Push(user.Content[static_cast<size_t>(n - 1)]);
    }
  }
  return out;
}

std::pair<int64_t, Error> CommandWrapper::Execute(const std::shared_ptr<interfaces::Producable>& env,
                                                  interfaces::Interpretable& ent, const types::TokenList& tokens,
                                                  std::shared_ptr<types::Algorithm> scope, types::CodeRef pos) {
  const types::TokenList args = BuildArguments(WrappedParam, tokens);
  if (!WrappedCommand) return {0, Error("NULL command error")};
  return WrappedCommand->Execute(env, ent, args, std::move(scope), pos);
}

}  // namespace kestrodyn::shell
