// A shell command word that runs a statement of another module, with preset
// argument tokens in place of, or around, what the user typed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dialect/command.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::shell {

// The arguments a wrapper hands on: the user's list itself without presets;
// else the presets in order, a PARAMREF n standing for the user's n-th token
// (0: all of them). The list keeps the user's Open flag.
types::TokenList BuildArguments(const std::vector<types::TokenPtr>& presets, const types::TokenList& user);

class CommandWrapper : public dialect::Command {
 public:
  std::string WrappedName;
  std::shared_ptr<interfaces::Commander> WrappedCommand;
  std::vector<types::TokenPtr> WrappedParam;

  // The held statement's result, its error included.
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& ent,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef pos) override;
  std::string Syntax() override { return WrappedName; }
};

}  // namespace kestrodyn::shell
