// A shell command word that runs an extension command as a plain command.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "core/dialect/shell/wrapper.h"

namespace kestrodyn::interfaces {
class Functioner;
}

namespace kestrodyn::shell {

class PlusWrapper : public Wrapper<interfaces::Functioner> {
 public:
  // The tokens reach the extension command unevaluated; its error is the
  // command's error.
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& ent,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef pos) override;
};

}  // namespace kestrodyn::shell
