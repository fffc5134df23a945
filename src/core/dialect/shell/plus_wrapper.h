// A shell command word that runs an extension command as a plain command.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dialect/command.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {
class Functioner;
}

namespace kestrodyn::shell {

class PlusWrapper : public dialect::Command {
 public:
  std::string WrappedName;
  std::shared_ptr<interfaces::Functioner> WrappedCommand;
  std::vector<types::TokenPtr> WrappedParam;

  // The tokens reach the extension command unevaluated; its error is the
  // command's error.
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& ent,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef pos) override;
  std::string Syntax() override { return WrappedName; }
};

}  // namespace kestrodyn::shell
