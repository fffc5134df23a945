// What the shell's two command-word wrappers share: the name they show, the statement they hold and the preset
// argument tokens they hand on with, or in place of, what the user typed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/dialect/command.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::shell {

// The arguments a wrapper hands on: the user's list itself without presets;
// else the presets in order, a PARAMREF n standing for the user's n-th token
// (0: all of them). The list keeps the user's Open flag.
types::TokenList BuildArguments(const std::vector<types::TokenPtr>& presets, const types::TokenList& user);

template <class Held>
class Wrapper : public dialect::Command {
 public:
  std::string WrappedName;
  std::shared_ptr<Held> WrappedCommand;
  std::vector<types::TokenPtr> WrappedParam;

  std::string Syntax() override { return WrappedName; }
};

}  // namespace kestrodyn::shell
