// Preset arguments: what the user typed, placed among a wrapper's own tokens.
#include "core/dialect/shell/wrapper.h"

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

}  // namespace kestrodyn::shell
