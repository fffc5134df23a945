// A shell command word that runs a statement of another module, with preset
// argument tokens in place of, or around, what the user typed.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "core/dialect/shell/wrapper.h"

namespace kestrodyn::shell {

class CommandWrapper : public Wrapper<interfaces::Commander> {
 public:
  // The held statement's result, its error included.
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& ent,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef pos) override;
};

}  // namespace kestrodyn::shell
